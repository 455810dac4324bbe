/*
 * Reads the lists of a mail description and converts between the text forms the senders and the
 * log need. Body and attachments are both numbered lists read by ReadNumberedList, with the body
 * optionally decoded from Base64. JoinBody makes one text of the body values, which
 * BodyWithLineFeeds then adapts for a command line. The remaining functions give result texts, a
 * printable form of the INI, and the checks on attachments and recipients. The functions share no
 * state.
 */
#include "tools/mailer/core/mailtext.h"

#include <sys/stat.h>

#include "platform/base64.h"
#include "platform/textfmt.h"

namespace vx::mailer {

// The default passed to ReadString is the end mark itself, so a missing key and an explicit "55AA"
// stop the loop alike. With ATTACHMENT0, ATTACHMENT1 and ATTACHMENT3 present, two values are
// returned.
std::vector<std::string> ReadNumberedList(const TMemIniFile& ini, std::string_view section, std::string_view prefix) {
    std::vector<std::string> values;
    for (std::uint64_t i = 0;; ++i) {
        std::string v = ini.ReadString(section, std::string(prefix) + std::to_string(i), kListEnd);
        if (v == kListEnd) break;
        values.push_back(std::move(v));
    }
    return values;
}

std::vector<std::string> ReadBodyValues(const TMemIniFile& ini) {
    std::vector<std::string> values = ReadNumberedList(ini, "BODY", "BODY");
    // Decoding comes after the list has been read, so the end mark is compared with the encoded
    // values only. A body line "55AA" is stored as "NTVBQQ==" and does not end the list.
    if (SameText(Trim(ini.ReadString("MAIL", "BODYENCODING", "")), "BASE64")) {
        for (auto& v : values) {
            std::string bytes;
            if (DecodeBase64(v, bytes)) v = std::move(bytes);  // a value that is not Base64 stays as it is
        }
    }
    return values;
}

std::vector<std::string> ReadAttachments(const TMemIniFile& ini) {
    return ReadNumberedList(ini, "ATTACHMENTS", "ATTACHMENT");
}

// The parts "a" and "b" give "a\n\rb\n\r"; no parts give an empty string, which the compose path
// uses to leave out the body.
std::string JoinBody(const std::vector<std::string>& parts) {
    std::string body;
    for (const auto& p : parts) {
        body += p;
        body += "\n\r";
    }
    return body;
}

std::string BodyWithLineFeeds(std::string_view joined) {
    std::string out;
    out.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        const char c = joined[i];
        const char next = i + 1 < joined.size() ? joined[i + 1] : '\0';
        // A pair in either order is one line break, and the extra step of i skips its second half.
        // "a\n\rb\r\nc\rd" becomes "a\nb\nc\nd", and "\n\r\n\r" stays two breaks.
        if ((c == '\n' && next == '\r') || (c == '\r' && next == '\n')) {
            out += '\n';
            ++i;
        } else if (c == '\r') {
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

// The code is the index into the table, so entries must keep their places. Codes 0 and 7 have no
// text and, like those past 26, give the number: 110 reads "Unknown Error Code: 110".
std::string MAPIErrorText(std::uint32_t code) {
    static const char* const texts[] = {
        nullptr,                       // 0
        "User cancelled request",      // 1
        "General MAPI failure",        // 2
        "Logon failure",               // 3
        "Disk full",                   // 4
        "Insufficient memory",         // 5
        "Access denied",               // 6
        nullptr,                       // 7
        "Too many sessions",           // 8
        "Too many files open",         // 9
        "Too many recipients",         // 10
        "Attachment not found",        // 11
        "Failed to open attachment",   // 12
        "Failed to write attachment",  // 13
        "Unknown recipient",           // 14
        "Invalid recipient type",      // 15
        "No messages",                 // 16
        "Invalid message",             // 17
        "Text too large.",             // 18
        "Invalid session",             // 19
        "Type not supported",          // 20
        "Ambiguous recipient",         // 21
        "Message in use",              // 22
        "Network failure",             // 23
        "Invalid edit fields",         // 24
        "Invalid recipients",          // 25
        "Not supported",               // 26
    };
    if (code < std::size(texts) && texts[code]) return texts[code];
    return "Unknown Error Code: " + std::to_string(code);
}

std::string IniLogText(const TMemIniFile& ini) {
    std::string text = "\n\r";
    bool first = true;
    for (const auto& section : ini.ReadSections()) {
        // The extra CR LF goes before each section but the first, which puts an empty line between
        // sections and none after the last.
        if (!first) text += "\r\n";
        first = false;
        text += "[" + section + "]";
        const TStringList lines = ini.ReadSectionValues(section);
        for (int i = 0; i < lines.Count(); ++i) text += "\r\n" + lines[i];
        text += "\r\n";
    }
    return text;
}

// A failed stat counts as false. True does not mean that the file can be read, so callers still
// have to handle a failing read.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vx::mailer

namespace vx::mailer {

// The empty test must come before to[0]. "mailto:" is searched in lower case and at any position,
// so "MailTo:" in the middle of the text is refused too.
bool RecipientAllowed(std::string_view to) {
    if (to.empty() || to[0] == '-') return false;
    if (to.find('?') != std::string_view::npos || to.find('&') != std::string_view::npos) return false;
    return LowerCase(to).find("mailto:") == std::string::npos;
}

}  // namespace vx::mailer
