/*
 * Keeps two pairs of Firebird credentials for the whole process and builds connection parameters
 * from a pair. The getters and setters share one settings object and its mutex: a getter returns a
 * copy made under the lock, so a later set does not change what a caller already holds.
 * VextaDatabaseParams reads none of that state and works from the path and credentials it is
 * given.
 */
#include "tools/import/firebird/vextadatabases.h"

#include <mutex>

namespace vx {

namespace {

struct TVextaCredentialSettings {
    std::mutex mutex;
    TFirebirdCredentials crm{"hx4dp", "zr8ek"};
    TFirebirdCredentials application{"qb7ur2x", "tw9nk4v"};
};

TVextaCredentialSettings& CredentialSettings() {
    // Allocated on the first call and not deleted, so static destructors that run at exit can
    // still use it.
    static TVextaCredentialSettings* settings = new TVextaCredentialSettings;
    return *settings;
}

}  // namespace

TFirebirdCredentials VextaCRMCredentials() {
    TVextaCredentialSettings& s = CredentialSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.crm;
}

void SetVextaCRMCredentials(TFirebirdCredentials credentials) {
    TVextaCredentialSettings& s = CredentialSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.crm = std::move(credentials);
}

TFirebirdCredentials VextaApplicationCredentials() {
    TVextaCredentialSettings& s = CredentialSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.application;
}

void SetVextaApplicationCredentials(TFirebirdCredentials credentials) {
    TVextaCredentialSettings& s = CredentialSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.application = std::move(credentials);
}

TFirebirdConnectParams VextaDatabaseParams(const std::string& vextaPath, std::string_view database,
                                           const TFirebirdCredentials& credentials) {
    TFirebirdConnectParams p;
    p.Database = FindPathIgnoringCase(vextaPath, database);
    p.UserName = credentials.UserName;
    p.Password = credentials.Password;
    p.CharacterSet = "UTF8";
    return p;
}

}  // namespace vx
