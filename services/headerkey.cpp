/*
 * Holds the new-business service settings for the whole process and derives the request header
 * value from the seed among them. The settings sit in one object behind a mutex. Key building
 * works on a copy, so hashing runs outside the lock and a changed seed takes effect with the next
 * call.
 */
#include "services/headerkey.h"

#include <openssl/evp.h>

#include <mutex>
#include <stdexcept>

#include "foundation/logger.h"

namespace vx {

namespace {

std::mutex gSettingsMutex;
// Returns the shared object itself, so a caller must hold gSettingsMutex for as long as it uses
// the reference.
TNewBusinessServiceSettings& Settings() {
    static TNewBusinessServiceSettings s = [] {
        TNewBusinessServiceSettings d;
        RegisterLogSecret(d.HeaderSeed);
        return d;
    }();
    return s;
}

std::string HexText(const unsigned char* d, unsigned n, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

std::string KeyDigest(const EVP_MD* md, std::string_view data, bool upper) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (EVP_Digest(data.data(), data.size(), out, &n, md, nullptr) != 1)
        throw std::runtime_error("The header key could not be computed.");
    return HexText(out, n, upper);
}

}  // namespace

TNewBusinessServiceSettings NewBusinessServiceSettings() {
    std::lock_guard<std::mutex> g(gSettingsMutex);
    return Settings();
}

void SetNewBusinessServiceSettings(const TNewBusinessServiceSettings& settings) {
    // Registered before the new seed is stored, so no other thread can pick up a seed the log does
    // not know as a secret.
    RegisterLogSecret(settings.HeaderSeed);
    std::lock_guard<std::mutex> g(gSettingsMutex);
    Settings() = settings;
}

std::string BuildServiceHeaderKey(std::string_view seed) {
    std::string s = "'";
    for (char c : seed) {
        // A seed of a'b becomes 'a''b' with the outer quotes.
        s += c;
        if (c == '\'') s += '\'';
    }
    s += '\'';
    const std::string md5 = KeyDigest(EVP_md5(), s, true);
    std::string lower = md5;
    for (char& c : lower)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    s = md5 + lower;
    s = KeyDigest(EVP_sha1(), s, false);
    return KeyDigest(EVP_sha256(), s, true);
}

std::string GetServiceHeaderKey() { return BuildServiceHeaderKey(NewBusinessServiceSettings().HeaderSeed); }

std::string ServiceHeaderValue() { return "'" + GetServiceHeaderKey() + "'"; }

}  // namespace vx
