/*
 * Builds the complete text of an e-mail from a TMimeMessage. BuildMimeMessage writes the headers
 * and then either a single text part or a multipart body with the text first and one part for each
 * attachment. Body and attachments go through Base64, while values placed in headers lose their
 * line breaks or are encoded, so that a value cannot begin a header line of its own. The helpers
 * hold no state, but the date and the random tokens make each result different.
 */
#include "tools/mailer/core/mimemessage.h"

#include <ctime>

#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx::mailer {

namespace {

// Each CR or LF becomes one blank, so the length stays the same.
std::string NoLineBreaks(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// Base64 in lines of 76 characters.
std::string Base64Lines(const std::string& bytes) {
    // 200 Base64 characters give lines of 76, 76 and 48. As 76 is a multiple of 4, no group of
    // four is split between lines. Each line, also the last, ends with CR LF, which lets a
    // boundary follow directly.
    const std::string b = EncodeBase64(bytes);
    std::string out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < b.size(); i += 76) out += b.substr(i, 76) + "\r\n";
    return out;
}

// Every line break form becomes CR LF; the body's own "LF CR" pairs count as one break.
std::string CanonicalLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 20);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // "a\n\rb\n" becomes "a\r\nb\r\n". Without the skip of the second half, the pairs JoinBody
        // writes would show as double line breaks.
        if (c == '\n' || c == '\r') {
            out += "\r\n";
            if ((c == '\n' && next == '\r') || (c == '\r' && next == '\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Quotes and backslashes get a backslash in front, so a quote inside the name does not end the
// parameter early.
std::string QuotedParameter(const std::string& value) {
    std::string q = "\"";
    for (char c : NoLineBreaks(value)) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::string PercentEncoded(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 is an index from 0 to 15; a negative char
    // would point outside the table. The bytes C3 A9 become "%C3%A9".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// filename="..." for ASCII names, else the RFC 2231 form.
std::string FileNameParameter(const std::string& name) {
    if (IsAscii(name)) return "filename=" + QuotedParameter(name);
    return "filename*=UTF-8''" + PercentEncoded(name);
}

// Strips braces and dashes from a new GUID, which leaves characters that suit both a Message-ID
// and a boundary. The fallback keeps the token from being empty.
std::string RandomToken() {
    std::string g = NewGUIDString();
    std::string t;
    for (char c : g)
        if (c != '{' && c != '}' && c != '-') t += c;
    return t.empty() ? std::string("0000") : t;
}

// Local time followed by its numeric offset from UTC, as the Date header requires.
std::string DateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    // The C locale gives English day and month names.
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &local);
    return buf;
}

// Starts with its own headers and the blank line that ends them. The result can therefore finish
// the header block of a message without attachments or stand as the first part of a multipart one.
std::string TextPart(const TMimeMessage& m) {
    return std::string("Content-Type: ") + (m.Html ? "text/html" : "text/plain") +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(CanonicalLines(m.Body));
}

std::string AttachmentPart(const TMimeAttachment& a) {
    // A type set by the caller wins; only an empty one is looked up from the file name. Type and
    // Content-ID may come from a file name, hence the removal of line breaks.
    const std::string type = a.ContentType.empty() ? ContentTypeForFile(a.FileName) : a.ContentType;
    std::string part = "Content-Type: " + NoLineBreaks(type) + "\r\n";
    part += std::string("Content-Disposition: ") + (a.Inline ? "inline" : "attachment") + "; " +
            FileNameParameter(a.FileName) + "\r\n";
    if (!a.ContentID.empty()) part += "Content-ID: <" + NoLineBreaks(a.ContentID) + ">\r\n";
    part += "Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(a.Bytes);
    return part;
}

}  // namespace

// ASCII text is returned as it is, apart from line breaks. Other text is cut into several encoded
// words joined by CR LF and a blank, a folded header line; mail readers drop that white space
// between neighbouring encoded words.
std::string EncodeHeaderText(const std::string& text) {
    const std::string flat = NoLineBreaks(text);
    if (IsAscii(flat)) return flat;
    // Encoded words of at most 45 bytes each, cut between letters, never inside one.
    std::string out;
    std::size_t i = 0;
    while (i < flat.size()) {
        // 45 bytes give 60 Base64 characters, and with the 12 of the frame a word has 72, under
        // the limit of 75. Bytes of the form 10xxxxxx continue a UTF-8 letter: if the byte at i +
        // 45 is the second of a two-byte letter, the cut moves back to i + 44 and the letter opens
        // the next word.
        std::size_t end = std::min(flat.size(), i + 45);
        while (end < flat.size() && end > i && (static_cast<unsigned char>(flat[end]) & 0xC0) == 0x80) --end;
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + EncodeBase64(flat.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

// Only the part after the last dot counts, in lower case: "Report.PDF" gives "application/pdf". A
// name without a dot has an empty extension, which matches no entry.
std::string ContentTypeForFile(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : LowerCase(fileName.substr(dot + 1));
    static const struct {
        const char* ext;
        const char* type;
    } types[] = {{"pdf", "application/pdf"}, {"txt", "text/plain"},  {"htm", "text/html"},
                 {"html", "text/html"},      {"png", "image/png"},   {"jpg", "image/jpeg"},
                 {"jpeg", "image/jpeg"},     {"gif", "image/gif"},   {"xml", "application/xml"},
                 {"zip", "application/zip"}, {"csv", "text/csv"}};
    for (const auto& t : types)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

std::string BuildMimeMessage(const TMimeMessage& m) {
    std::string head;
    if (!m.To.empty()) head += "To: " + NoLineBreaks(m.To) + "\r\n";
    if (m.HasSubject && !m.Subject.empty()) head += "Subject: " + EncodeHeaderText(m.Subject) + "\r\n";
    head += "Date: " + DateHeader() + "\r\n";
    head += "Message-ID: <" + RandomToken() + "@vextor.localhost>\r\n";
    if (m.Draft) head += "X-Unsent: 1\r\n";
    head += "MIME-Version: 1.0\r\n";
    // head has no closing blank line yet; TextPart adds its own headers and then that line.
    if (m.Attachments.empty()) return head + TextPart(m);

    // Base64 lines contain neither "-" nor "_", so no line of a part's content can be mistaken for
    // this boundary.
    const std::string boundary = "=_vextor_" + RandomToken();
    std::string msg = head;
    // multipart/related ties the pictures to the HTML that refers to them by Content-ID;
    // multipart/mixed lists the files beside the text.
    if (m.Html)
        msg += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + boundary + "\"\r\n\r\n";
    else
        msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    msg += "--" + boundary + "\r\n" + TextPart(m);
    for (const auto& a : m.Attachments) msg += "--" + boundary + "\r\n" + AttachmentPart(a);
    // The two dashes after the boundary mark the end of the last part.
    msg += "--" + boundary + "--\r\n";
    return msg;
}

}  // namespace vx::mailer
