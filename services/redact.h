#pragma once
// Personal data kept out of the log lines of the service clients: identity numbers,
// names, cellphone numbers, e-mail addresses and user ids become "***". Passwords are
// never handed to these routines; the log masks other secrets on its own.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

// Whether a JSON member or query parameter of this name holds personal data (case,
// "-" and "_" ignored).
bool IsPersonalDataName(std::string_view name);

// JSON text with every personal member's value masked, indented by four blanks; text
// that is not JSON goes through the log's own masking.
std::string RedactJSONForLog(std::string_view text);
// The same, with the members of the given names masked too (the document of an upload).
std::string RedactJSONForLog(std::string_view text, std::initializer_list<std::string_view> alsoMasked);
// The flattened lines of a reply, from its masked JSON, as one text (CRLF lines).
std::string RedactedFlattenedLines(std::string_view json);
// An address with the values of personal query parameters masked.
std::string RedactURLForLog(std::string_view url);

}  // namespace vx
