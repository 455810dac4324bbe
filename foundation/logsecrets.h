#pragma once
// Secrets kept out of the log: RedactSecrets masks them in every logged message.
#include <string>
#include <string_view>

namespace vx {

// Masks credentials before text reaches the log: values of authorisation headers and
// of password, pass phrase, secret, token (and any name ending in it: accessToken,
// id_token), API-key, identity-number and cell-number fields (in "name=value",
// "name: value", JSON and XML forms), and every registered
// secret value, become "***". LogMessage applies it to every message; online calls may
// apply it earlier to the requests and responses they log.
std::string RedactSecrets(std::string_view text);
// The same, in place: a text without secrets is left untouched and nothing is allocated.
void RedactSecretsInPlace(std::string& text);
// Whether a field or scheme name that the masking looks for starts anywhere in text: a
// text without one is changed only by the registered secrets.
bool MayHoldNamedSecret(std::string_view text);
// Masks the registered secret values only.
void RedactRegisteredSecretsInPlace(std::string& text);
// Adds a secret value (pass phrase, key text, database password) that is masked
// wherever it appears in a log message. Values shorter than 4 characters are ignored.
void RegisterLogSecret(std::string_view secret);

}  // namespace vx
