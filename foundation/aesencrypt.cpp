/*
 * Encrypts text to Base64 and back with one AES key held for the whole process. GeneratePassword
 * turns a pass phrase into a key text, InitializeAES puts that text's first 32 bytes in gKey, and
 * Crypt reads gKey on each pass. DecryptString and TryDecryptString undo EncryptString and differ
 * on unreadable bytes: the first replaces them, the second refuses the text. InitializeAES or
 * InitializeDefault must run before the first text is handled, because Crypt uses whatever gKey
 * holds.
 */
#include "foundation/aesencrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/logsecrets.h"
#include "platform/base64.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// The one default of the pass phrase setting (16 characters, as the other programs use).
constexpr std::string_view kDefaultStringPassPhrase = "Vx3#Lumora!2021q";

std::mutex gPassPhraseMutex;
std::string gPassPhrase(kDefaultStringPassPhrase);

// The process key. Written at start-up (and by tests), then only read.
std::array<unsigned char, 32> gKey{};

constexpr std::size_t kBlock = 16;

// Two digits for each byte, high half first: 0x3C gives "3c", or "3C" with upper.
std::string Hex(const unsigned char* data, unsigned int len, bool upper) {
    static constexpr char lo[] = "0123456789abcdef";
    static constexpr char up[] = "0123456789ABCDEF";
    const char* digits = upper ? up : lo;
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// The digest sets len, so MD5 gives 32 digits and SHA-1 gives 40. A failure throws, so no short or
// empty text can go on to become a key.
std::string DigestHex(const EVP_MD* md, std::string_view bytes, bool upper) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &len, md, nullptr) != 1)
        throw Exception("Message digest failed");
    return Hex(out, len, upper);
}

// The cipher, fetched once: an implicit fetch per call takes a provider lock that
// every logging thread would contend for.
const EVP_CIPHER* Aes256Ecb() {
    // The initialiser runs once even when several threads arrive together. The cipher is kept to
    // the end of the process, so callers must not free it.
    static const EVP_CIPHER* cipher = [] {
        const EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
        return c ? c : EVP_aes_256_ecb();
    }();
    return cipher;
}

// One cipher pass over whole blocks; OpenSSL's own padding is off because the
// format pads with zero bytes itself.
bool Crypt(std::string_view in, std::string& out, bool encrypt) {
    // With padding off the cipher cannot finish a partial block, so a length such as 17 is refused
    // here, before out is touched. From the next line on out is overwritten, so in must not be a
    // view of it.
    if (in.size() % kBlock != 0) return false;
    out.clear();
    if (in.empty()) return true;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    bool ok = EVP_CipherInit_ex(ctx, Aes256Ecb(), nullptr, gKey.data(), nullptr, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    if (ok) {
        out.resize(in.size());
        int n1 = 0, n2 = 0;
        auto* dst = reinterpret_cast<unsigned char*>(out.data());
        // Success needs the two steps together to give exactly as many bytes as went in; otherwise
        // out is emptied below, so no partial result gets out.
        ok = EVP_CipherUpdate(ctx, dst, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                              static_cast<int>(in.size())) == 1 &&
             EVP_CipherFinal_ex(ctx, dst + n1, &n2) == 1 && static_cast<std::size_t>(n1 + n2) == in.size();
    }
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) out.clear();
    return ok;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
inline std::size_t Utf8SeqLen(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned int cp;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and lead bytes above 0xF4 would pass
    // U+10FFFF, so the ranges leave them out.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 x 64 + 0x29 =
        // 0xE9, which is U+00E9.
        cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses characters written in more bytes than they need (E0 80 80 gives 0, below 0x800),
    // surrogates, and numbers past U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Bytes read as UTF-8: a byte that starts no valid sequence becomes U+FFFD, as a
// UTF-8 decoder would make it, so the result is always valid text.
std::string AsUtf8(std::string bytes) {
    // Looks for the first bad byte, so text that is already valid is handed back without building
    // a second string.
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = Utf8SeqLen(bytes, i);
        if (n == 0) break;
        i += n;
    }
    if (i == bytes.size()) return bytes;
    std::string out = bytes.substr(0, i);
    while (i < bytes.size()) {
        const std::size_t n = Utf8SeqLen(bytes, i);
        if (n == 0) {
            // One mark for each bad byte, moving on by one: a sequence cut off after E2 82 gives
            // two marks.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

// The empty text passes. A zero byte counts as a control character and fails, so padding must be
// cut before the call.
bool IsReadableText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
        if (c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = Utf8SeqLen(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string StringEncryptionPassPhrase() {
    std::lock_guard<std::mutex> lock(gPassPhraseMutex);
    return gPassPhrase;
}

// Changes the setting only; gKey stays as it is until InitializeDefault derives a new key.
void SetStringEncryptionPassPhrase(std::string passPhrase) {
    std::lock_guard<std::mutex> lock(gPassPhraseMutex);
    gPassPhrase = std::move(passPhrase);
}

std::string TAESEncrypt::GeneratePassword(std::string_view unencPassword) {
    const std::string d = DigestHex(EVP_md5(), unencPassword, false);
    const std::string t = UpperCase(d) + LowerCase(d);
    return DigestHex(EVP_sha1(), t, false);
}

void TAESEncrypt::InitializeAES(std::string_view passwordKey) {
    std::array<unsigned char, 32> key{};
    std::string copy(passwordKey);
    // Copies at most 32 bytes, so the last 8 of a 40-character key text play no part; a shorter
    // text leaves the rest of key at zero.
    std::copy_n(copy.begin(), std::min(copy.size(), key.size()), key.begin());
    OPENSSL_cleanse(copy.data(), copy.size());
    gKey = key;
    OPENSSL_cleanse(key.data(), key.size());
}

void TAESEncrypt::InitializeDefault() {
    std::string passPhrase = StringEncryptionPassPhrase();
    std::string keyText = GeneratePassword(passPhrase);
    // Both texts must be registered before the wipe below overwrites them.
    RegisterLogSecret(passPhrase);
    RegisterLogSecret(keyText);
    InitializeAES(keyText);
    OPENSSL_cleanse(passPhrase.data(), passPhrase.size());
    OPENSSL_cleanse(keyText.data(), keyText.size());
}

void TAESEncrypt::Finalize() { OPENSSL_cleanse(gKey.data(), gKey.size()); }

bool TAESEncrypt::EncryptBlocks(std::string_view plain, std::string& cipher) { return Crypt(plain, cipher, true); }

bool TAESEncrypt::DecryptBlocks(std::string_view cipher, std::string& plain) { return Crypt(cipher, plain, false); }

std::string TAESEncrypt::EncryptString(std::string_view inStr) {
    if (inStr.empty()) return {};
    std::string padded(inStr);
    // Rounds up to whole blocks: 17 bytes become 32, while 16 stay 16 with no block added. The
    // length is not stored, so zeros at the end of a text cannot be told from padding.
    padded.resize((padded.size() + kBlock - 1) / kBlock * kBlock, '\0');
    std::string cipher;
    if (!Crypt(padded, cipher, true)) return {};
    return EncodeBase64(cipher);
}

// A wrong key is not reported: the result is then garbled text. Use TryDecryptString where that
// matters.
std::string TAESEncrypt::DecryptString(std::string_view encStr) {
    if (encStr.empty()) return {};
    std::string cipher;
    if (!DecodeBase64(encStr, cipher) || cipher.empty()) return {};
    std::string plain;
    if (!Crypt(cipher, plain, false)) return {};
    return AsUtf8(std::move(plain));
}

bool TAESEncrypt::TryDecryptString(std::string_view encStr, std::string& plain) {
    plain.clear();
    std::string cipher;
    if (encStr.empty() || !DecodeBase64(encStr, cipher) || cipher.empty()) return false;
    std::string bytes;
    if (!Crypt(cipher, bytes, false)) return false;
    // The padding goes first, since IsReadableText would refuse its zero bytes.
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    bytes.resize(end);
    if (!IsReadableText(bytes)) return false;
    plain = std::move(bytes);
    return true;
}

void TAESEncrypt::DecryptValueNamePair(TStringList& str, bool isEncrypted) {
    if (!isEncrypted) return;
    for (int i = 0; i < str.Count(); ++i) {
        if (Trim(str.Names(i)).empty()) continue;
        const std::string value = str.ValueFromIndex(i);
        if (Trim(value).empty()) continue;
        // DecryptString leaves the padding zeros on, hence the Trim around it.
        str.SetValueFromIndex(i, Trim(DecryptString(value)));
    }
}

void TAESEncrypt::DecryptValueNamePair(const TStringList& src, TStringList& dst, bool isEncrypted) {
    if (!isEncrypted) {
        dst.SetText(src.Text());
        return;
    }
    // src and dst must be different lists, because dst is emptied before src is read.
    dst.Clear();
    for (int i = 0; i < src.Count(); ++i) {
        const std::string name = src.Names(i);
        const std::string value = src.ValueFromIndex(i);
        if (Trim(name).empty() || Trim(value).empty()) continue;
        // The line is built with src's separator and the name untrimmed. A value that does not
        // decode still gives a line, with nothing after the separator.
        dst.Add(name + std::string(1, src.NameValueSeparator) + Trim(DecryptString(value)));
    }
}

}  // namespace vx
