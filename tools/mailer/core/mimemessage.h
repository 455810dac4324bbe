#pragma once
// An e-mail as an RFC 5322 / MIME message of our own: plain text, or HTML with its
// attachments inline (multipart/related, each with a Content-ID). Every text part and
// attachment is Base64; header texts outside ASCII are RFC 2047 encoded words.
#include <string>
#include <vector>

namespace vx::mailer {

struct TMimeAttachment {
    std::string FileName;     // as the message names it
    std::string ContentType;  // e.g. "image/png"; empty: chosen from the file name
    bool Inline = false;      // shown in the body (HTML mails), not listed as a file
    std::string ContentID;    // without angle brackets; empty: none
    std::string Bytes;
};

struct TMimeMessage {
    std::string To;       // empty: no To header
    std::string Subject;  // empty: no Subject header
    bool HasSubject = false;
    std::string Body;     // UTF-8; any line-break form
    bool Html = false;
    std::vector<TMimeAttachment> Attachments;
    // Marks the message as a draft that mail clients open for editing (X-Unsent: 1).
    bool Draft = true;
};

// The whole message with CR LF lines. Date and Message-ID are taken now.
std::string BuildMimeMessage(const TMimeMessage& message);

// A content type from a file name's extension; application/octet-stream when unknown.
std::string ContentTypeForFile(const std::string& fileName);

// Header text made safe: line breaks become blanks; outside ASCII an encoded word.
std::string EncodeHeaderText(const std::string& text);

}  // namespace vx::mailer
