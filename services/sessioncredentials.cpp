/*
 * Keeps one user name and password pair for the whole process, behind a single lock. Readers get
 * copies, while setting or clearing overwrites the old strings before releasing them. An empty
 * user name means signed out, whatever the password holds.
 */
#include "services/sessioncredentials.h"

#include <openssl/crypto.h>

#include <mutex>

#include "platform/textfmt.h"

namespace vx {

namespace {

void Wipe(std::string& s) {
    // OPENSSL_cleanse is not optimised away, as a plain memset of memory about to be released may
    // be. It must run before clear(), while size() still covers the text.
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
    s.shrink_to_fit();
}

struct TCredentials {
    std::mutex lock;
    std::string user;
    std::string password;
    ~TCredentials() {
        Wipe(user);
        Wipe(password);
    }
};

TCredentials& Credentials() {
    static TCredentials c;
    return c;
}

}  // namespace

std::string SessionUserName() {
    TCredentials& c = Credentials();
    std::lock_guard<std::mutex> g(c.lock);
    return c.user;
}

std::string SessionPassword() {
    TCredentials& c = Credentials();
    std::lock_guard<std::mutex> g(c.lock);
    return c.password;
}

void SetSessionCredentials(std::string_view userName, std::string_view password) {
    // Both copies are made before the old pair is wiped, so a failed allocation leaves the stored
    // pair whole.
    std::string user = Trim(userName);
    std::string pass(password);  // as typed: blanks at its ends are part of it
    TCredentials& c = Credentials();
    std::lock_guard<std::mutex> g(c.lock);
    Wipe(c.user);
    Wipe(c.password);
    c.user = std::move(user);
    c.password = std::move(pass);
}

void ClearSessionCredentials() {
    TCredentials& c = Credentials();
    std::lock_guard<std::mutex> g(c.lock);
    Wipe(c.user);
    Wipe(c.password);
}

bool SessionSignedIn() {
    TCredentials& c = Credentials();
    std::lock_guard<std::mutex> g(c.lock);
    return !c.user.empty();
}

}  // namespace vx
