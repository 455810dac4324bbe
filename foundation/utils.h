#pragma once
// Small free-standing helpers: named values on string lists, file size, GUID
// text, safe file names, tolerant numbers, e-mail and phone checks, version
// texts and Base64 conversions. All are safe to call from any thread.
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

// Named values, with the list's own NameValueSeparator.
std::string GetNamedValue(const TStringList& list, std::string_view name);  // empty when absent
// Replaces the first line with that name or appends one; an empty value keeps
// the line as "Name=" (unlike TStringList::SetValues, which deletes it).
void SetNamedValue(TStringList& list, std::string_view name, std::string_view value);
std::string GetIndexedValue(const TStringList& list, int index);

// Size in bytes; -1 for a missing file, a folder or a file that cannot be queried.
std::int64_t GetFileSizeOrMinusOne(const std::string& fileName);

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case);
// empty when the system gives no random bytes.
std::string NewGUIDString();

// Every control character (0-31) and each of " * / : < > ? \ | becomes "_".
std::string SafeFileName(std::string_view text);

// Drops the process-wide thousands separator, makes "." and "," the process-wide
// decimal separator, then converts with the process-wide format. Empty text is 0;
// text that does not convert gives def.
double StrToFloatTolerant(std::string_view text, double def);

// The trimmed text is an e-mail address (optionally "Display <address>") without blanks.
bool IsValidEmail(std::string_view text);
// The trimmed text is ten digits grouped 3-3-4 with the allowed separators.
bool IsValidPhoneNumber(std::string_view text);

// Version texts. The file version comes from the build ("major.minor.release.build").
std::string GetExeFileVersion();
// There is no windowing framework in the core: its fixed fall-back text.
std::string GetPlatformAppVersion();
// The two texts above, taken once; "9.9.9.9" when blank.
std::string GetCachedFileVersion();
std::string GetCachedPlatformVersion();
std::string GetAppVersion();
std::string GetPlatformTag();  // "Unkown64" on this platform
std::string GetAppVersionAndPlatform();

// Base64 conversions; empty input gives empty output.
std::string StringToBase64(std::string_view text);
std::string Base64ToString(std::string_view text);  // empty on malformed input
std::string FileToBase64(const std::string& fileName);  // empty when the file is missing
// The whole stream from position 0; empty when the stream is empty.
std::string StreamToBase64(std::istream& stream);
// A new stream holding the decoded bytes, positioned at 0 (empty for empty text).
std::stringstream Base64ToStream(std::string_view text);

}  // namespace vx
