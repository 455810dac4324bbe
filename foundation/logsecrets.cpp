#include "foundation/logsecrets.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/textfmt.h"

namespace vx {

namespace {

std::mutex gSecretsMutex;
std::vector<std::string> gSecrets;  // guarded by gSecretsMutex
std::atomic<bool> gHaveSecrets{false};

// Field names whose values are masked. Matched without case, as whole names (an
// underscore, hyphen or other non-alphanumeric character may precede them).
constexpr std::string_view kSecretNames[] = {
    "authorization", "password", "passwd", "pwd", "passphrase", "pass_phrase", "secret",
    "token", "apikey", "api_key", "api-key", "idnumber", "cellnumber",
};

bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// End of the value that starts at pos (unquoted), for a field called name.
std::size_t ValueEnd(std::string_view s, std::size_t pos, bool toEndOfLine) {
    std::size_t e = pos;
    if (toEndOfLine) {
        while (e < s.size() && s[e] != '\r' && s[e] != '\n' && s[e] != '"' && s[e] != '\'' && s[e] != '<') ++e;
        while (e > pos && IsSpace(s[e - 1])) --e;
        return e;
    }
    static constexpr std::string_view stops = "&,; \t\r\n\"'<>}])";
    while (e < s.size() && stops.find(s[e]) == std::string_view::npos) ++e;
    return e;
}

// Masks the values of named secret fields in place.
void RedactNamedFields(std::string& s) {
    const std::string lower = LowerCase(s);
    struct Span {
        std::size_t b, e;
    };
    std::vector<Span> spans;
    for (std::string_view name : kSecretNames) {
        for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
            if (at > 0 && IsAlnum(lower[at - 1])) continue;
            std::size_t p = at + name.size();
            const bool xml = at > 0 && (lower[at - 1] == '<' || lower[at - 1] == ':') && p < s.size() &&
                             (s[p] == '>' || IsSpace(s[p]));
            if (xml) {
                const std::size_t gt = s.find('>', p);
                if (gt == std::string::npos) continue;
                std::size_t b = gt + 1;
                std::size_t e = s.find('<', b);
                if (e == std::string::npos) e = s.size();
                if (e > b) spans.push_back({b, e});
                continue;
            }
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) ++p;
            while (p < s.size() && IsSpace(s[p])) ++p;
            if (p >= s.size() || (s[p] != '=' && s[p] != ':')) continue;
            ++p;
            while (p < s.size() && IsSpace(s[p])) ++p;
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                const char q = s[p];
                std::size_t b = p + 1, e = b;
                while (e < s.size() && s[e] != q) e += (s[e] == '\\' && e + 1 < s.size()) ? 2 : 1;
                if (e > s.size()) e = s.size();
                if (e > b) spans.push_back({b, e});
            } else {
                const std::size_t e = ValueEnd(s, p, name == "authorization");
                if (e > p) spans.push_back({p, e});
            }
        }
    }
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.b < b.b; });
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (const Span& sp : spans) {
        if (sp.b < pos) continue;  // overlaps one already masked
        out.append(s, pos, sp.b - pos);
        out += "***";
        pos = sp.e;
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

void RedactRegistered(std::string& s) {
    if (!gHaveSecrets.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(gSecretsMutex);
    for (const std::string& secret : gSecrets) {
        for (std::size_t at = s.find(secret); at != std::string::npos; at = s.find(secret, at + 3))
            s.replace(at, secret.size(), "***");
    }
}

}  // namespace

std::string RedactSecrets(std::string_view text) {
    std::string s(text);
    RedactRegistered(s);
    RedactNamedFields(s);
    return s;
}

void RegisterLogSecret(std::string_view secret) {
    if (secret.size() < 4) return;
    std::lock_guard<std::mutex> lock(gSecretsMutex);
    if (std::find(gSecrets.begin(), gSecrets.end(), secret) == gSecrets.end()) gSecrets.emplace_back(secret);
    gHaveSecrets.store(true, std::memory_order_release);
}

}  // namespace vx
