#pragma once
// Reads a MIME message back for the tests: headers, parts by boundary, Base64 bodies.
#include <map>
#include <string>
#include <vector>

#include "platform/base64.h"
#include "platform/textfmt.h"

namespace vx::mailer::testing {

struct TPart {
    std::map<std::string, std::string> Headers;  // names upper-cased, folded lines joined
    std::string Body;                            // decoded when Base64
    std::vector<TPart> Parts;                    // of a multipart
    std::string Header(const std::string& name) const {
        auto it = Headers.find(UpperCase(name));
        return it == Headers.end() ? std::string() : it->second;
    }
};

// A quoted value is read as a mail reader reads it: a backslash takes the next
// character as it stands, the first bare quote ends it.
inline std::string ParameterOf(const std::string& header, const std::string& name) {
    const auto at = header.find(name + "=");
    if (at == std::string::npos) return {};
    std::string v = header.substr(at + name.size() + 1);
    if (v.empty() || v[0] != '"') return v.substr(0, v.find(';'));
    std::string out;
    for (std::size_t i = 1; i < v.size() && v[i] != '"'; ++i) out += v[i] == '\\' && i + 1 < v.size() ? v[++i] : v[i];
    return out;
}

inline TPart ParseMime(const std::string& text) {
    TPart part;
    const auto split = text.find("\r\n\r\n");
    const std::string head = text.substr(0, split);
    std::string body = split == std::string::npos ? std::string() : text.substr(split + 4);
    std::string last;
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        pos = end + 2;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            part.Headers[last] += line.substr(1);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        last = UpperCase(line.substr(0, colon));
        part.Headers[last] = Trim(line.substr(colon + 1));
    }
    const std::string type = part.Header("Content-Type");
    if (type.rfind("multipart/", 0) == 0) {
        const std::string delim = "--" + ParameterOf(type, "boundary");
        std::size_t p = body.find(delim);
        while (p != std::string::npos) {
            p += delim.size();
            if (body.compare(p, 2, "--") == 0) break;
            p += 2;  // CR LF after the delimiter
            const std::size_t next = body.find("\r\n" + delim, p);
            part.Parts.push_back(ParseMime(body.substr(p, next == std::string::npos ? std::string::npos : next - p)));
            p = next == std::string::npos ? next : next + 2;
        }
    } else if (part.Header("Content-Transfer-Encoding") == "base64") {
        part.Body = DecodeBase64(body);
    } else {
        part.Body = body;
    }
    return part;
}

}  // namespace vx::mailer::testing
