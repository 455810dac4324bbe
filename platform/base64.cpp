// Base64 through OpenSSL's block codec. EVP_DecodeBlock rejects characters
// outside the alphabet and writes a zero byte for every "=", so the input is
// filtered and checked first and the fill bytes are cut off afterwards.
#include "platform/base64.h"

#include <openssl/evp.h>

#include <climits>

namespace vx {

namespace {

inline bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::string out;
    out.resize(4 * ((bytes.size() + 2) / 3) + 1);  // +1 for the NUL OpenSSL writes
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    // EVP_EncodeBlock takes an int length: encode in chunks of whole 3-byte groups.
    constexpr std::size_t kChunk = 3u * (1u << 28);
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
        const std::size_t n = bytes.size() - pos < kChunk ? bytes.size() - pos : kChunk;
        written += static_cast<std::size_t>(EVP_EncodeBlock(dst + written, src + pos, static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    std::string clean;
    clean.reserve(text.size());
    std::size_t fill = 0;
    for (char c : text) {
        if (c == '=') {
            ++fill;
            clean += c;
        } else if (InAlphabet(c)) {
            if (fill > 0) return false;  // data after the fill
            clean += c;
        }
    }
    if (clean.empty()) return true;
    if (clean.size() % 4 != 0 || fill > 2) return false;
    if (clean.size() > static_cast<std::size_t>(INT_MAX)) return false;
    std::string out;
    out.resize(clean.size() / 4 * 3);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return false;
    out.resize(static_cast<std::size_t>(n) - fill);
    bytes = std::move(out);
    return true;
}

std::string DecodeBase64(std::string_view text) {
    std::string bytes;
    if (!DecodeBase64(text, bytes)) return {};
    return bytes;
}

}  // namespace vx
