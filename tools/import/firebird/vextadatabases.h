#pragma once
// The older product's two Firebird databases under its folder, and the credentials the
// tools attach with: settings with one default each, kept here and never logged.
#include <string>
#include <string_view>

#include "tools/import/firebird/fbdatabase.h"

namespace vx {

inline constexpr std::string_view kVextaCRMDatabase = "DB\\CRM.fdb";
inline constexpr std::string_view kVextaApplicationDatabase = "DB\\Application.fdb";

struct TFirebirdCredentials {
    std::string UserName;
    std::string Password;
};

// The client database's credentials; the defaults are "hx4dp" and "zr8ek".
TFirebirdCredentials VextaCRMCredentials();
void SetVextaCRMCredentials(TFirebirdCredentials credentials);
// The quote database's credentials; the defaults are "qb7ur2x" and "tw9nk4v".
TFirebirdCredentials VextaApplicationCredentials();
void SetVextaApplicationCredentials(TFirebirdCredentials credentials);

// The connection to one of the databases above under the older product's folder, found
// without regard to letter case, with the given credentials and the UTF-8 character set.
TFirebirdConnectParams VextaDatabaseParams(const std::string& vextaPath, std::string_view database,
                                           const TFirebirdCredentials& credentials);

}  // namespace vx
