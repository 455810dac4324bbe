#pragma once
// The mail description's lists and the result texts of the mail senders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/inifile.h"

namespace vx::mailer {

// Ends a numbered list; a missing key reads as this value too.
inline constexpr std::string_view kListEnd = "55AA";

// The values of <prefix>0, <prefix>1, ... of a section, up to the first that reads
// "55AA" (a gap in the numbering ends the list). No upper bound of its own.
std::vector<std::string> ReadNumberedList(const TMemIniFile& ini, std::string_view section, std::string_view prefix);
// [BODY] BODYn. With [MAIL] BODYENCODING=BASE64 each value is the Base64 form of its
// text, so that a body keeps its line breaks, blanks and any line reading "55AA".
std::vector<std::string> ReadBodyValues(const TMemIniFile& ini);
std::vector<std::string> ReadAttachments(const TMemIniFile& ini);  // [ATTACHMENTS] ATTACHMENTn

// Every part followed by a line feed and then a carriage return, also the last.
std::string JoinBody(const std::vector<std::string>& parts);
// The joined body with each line ended by a line feed alone (for command lines).
std::string BodyWithLineFeeds(std::string_view joined);

// The text of a Simple MAPI result code.
std::string MAPIErrorText(std::uint32_t code);

// The whole INI as the log shows it: LF CR, then each section as "[name]", its
// "key=value" lines and an empty line, joined by CR LF.
std::string IniLogText(const TMemIniFile& ini);

// Whether a value names an existing regular file (symbolic links followed); only
// such files are attached.
bool IsRegularFile(const std::string& path);

// Whether a recipient may be handed to the mail client: not empty, not starting with
// "-" (an option of the compose tool), and without "mailto:", "?" or "&", by which an
// address would become a mailto: link of its own with other recipients, attachments
// or fields than the description names.
bool RecipientAllowed(std::string_view to);

}  // namespace vx::mailer
