#pragma once
// The signed-in adviser's service user name and password, kept for the run and passed
// as the credentials of every REST call, download and acceptance request. One lock
// guards the pair; clearing wipes the password's memory.
#include <string>
#include <string_view>

namespace vx {

std::string SessionUserName();
std::string SessionPassword();
// Stores both, trimmed.
void SetSessionCredentials(std::string_view userName, std::string_view password);
// Signed out: both empty, the old password overwritten.
void ClearSessionCredentials();
bool SessionSignedIn();  // a user name is held

}  // namespace vx
