/*
 * Setting a code turns it into a fresh random salt and a digest, held in one process-wide record
 * behind a lock. Checking an entry copies that record, digests the upper-cased entry with the same
 * salt and compares the two digests, so the code's text is not needed again.
 */
#include "app/overlays/core/accesscode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <mutex>
#include <stdexcept>

#include "platform/textfmt.h"

namespace vx::overlays {
namespace {

constexpr std::string_view kDefaultAccessCode = "VX7K2#Q9M";
static_assert(kDefaultAccessCode.size() == 9);

using TDigest = std::array<unsigned char, 32>;

struct TKeptCode {
    std::array<unsigned char, 16> Salt{};
    TDigest Digest{};
};

// The salt goes in before the text, so equal codes under different salts give different digests.
// Freeing a null context does nothing, so a failed allocation also ends in the throw.
TDigest Digest(const std::array<unsigned char, 16>& salt, std::string_view text) {
    TDigest out{};
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, salt.data(), salt.size()) == 1 &&
                    EVP_DigestUpdate(ctx, text.data(), text.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, out.data(), &len) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok || len != out.size()) throw std::runtime_error("The access code could not be digested");
    return out;
}

TKeptCode Keep(std::string_view code) {
    TKeptCode kept;
    if (RAND_bytes(kept.Salt.data(), static_cast<int>(kept.Salt.size())) != 1)
        throw std::runtime_error("No random salt for the access code");
    kept.Digest = Digest(kept.Salt, code);
    return kept;
}

std::mutex& CodeLock() {
    static std::mutex lock;
    return lock;
}

// Made from the default on first use. Callers hold CodeLock for as long as they use the reference.
TKeptCode& KeptCode() {
    static TKeptCode kept = Keep(kDefaultAccessCode);
    return kept;
}

}  // namespace

void SetExtraConfigAccessCode(std::string_view code) {
    // Made before locking, so a throw leaves the earlier code in force. The code is kept as given
    // while entries are upper-cased, so one with lower-case letters would match nothing.
    TKeptCode kept = Keep(code.empty() ? kDefaultAccessCode : code);
    std::lock_guard<std::mutex> guard(CodeLock());
    KeptCode() = kept;
}

bool AccessCodeEntryIsBlank(std::string_view entry) { return Trim(entry).empty(); }

bool AccessCodeMatches(std::string_view entry) {
    TKeptCode kept;
    {
        std::lock_guard<std::mutex> guard(CodeLock());
        // One copy under the lock keeps salt and digest from the same setting; the digesting then
        // runs unlocked.
        kept = KeptCode();
    }
    std::string upper = UpperCase(entry);
    const TDigest typed = Digest(kept.Salt, upper);
    ForgetEntry(upper);
    return CRYPTO_memcmp(typed.data(), kept.Digest.data(), typed.size()) == 0;
}

void ForgetEntry(std::string& entry) {
    OPENSSL_cleanse(entry.data(), entry.size());
    entry.clear();
}

}  // namespace vx::overlays
