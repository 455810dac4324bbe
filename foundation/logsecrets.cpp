#include "foundation/logsecrets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base64.h"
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
// Of those, the ones that also mask every name ending in them (accessToken, id_token).
bool MasksNamesEndingInIt(std::string_view name) { return name == "token"; }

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

struct TSecretSpan {
    std::size_t b, e;
};

bool IsBase64Char(char c) { return IsAlnum(c) || c == '+' || c == '/' || c == '='; }

// The end of one OAuth parameter list (name=value, name="value" or name=\"value\" as
// JSON text escapes it, separated by commas) starting at p; p when there is none.
std::size_t OAuthParametersEnd(std::string_view s, std::size_t p) {
    std::size_t end = p;
    for (;;) {
        std::size_t q = end;
        while (q < s.size() && IsSpace(s[q])) ++q;
        if (q < s.size() && s[q] == ',' && end > p) ++q;
        while (q < s.size() && IsSpace(s[q])) ++q;
        const std::size_t name = q;
        while (q < s.size() && (IsAlnum(s[q]) || s[q] == '_')) ++q;
        if (q == name || q >= s.size() || s[q] != '=') return end;
        ++q;
        if (s.compare(q, 2, "\\\"") == 0) {
            const std::size_t close = s.find("\\\"", q + 2);
            if (close == std::string_view::npos) return s.size();
            q = close + 2;
        } else if (q < s.size() && s[q] == '"') {
            const std::size_t close = s.find('"', q + 1);
            if (close == std::string_view::npos) return s.size();
            q = close + 1;
        } else {
            while (q < s.size() && s[q] != ',' && s[q] != '"' && s[q] != '\\' && !IsSpace(s[q]) && s[q] != '\r' &&
                   s[q] != '\n')
                ++q;
        }
        end = q;
    }
}

// The credentials of "Basic <Base64 of user:password>" and "OAuth <parameters>"
// wherever they stand (an echoed header inside a reply, say), not only after a name.
void FindAuthSchemeValues(std::string_view s, const std::string& lower, std::vector<TSecretSpan>& spans) {
    for (std::string_view scheme : {std::string_view("basic"), std::string_view("oauth")}) {
        for (std::size_t at = lower.find(scheme); at != std::string::npos; at = lower.find(scheme, at + 1)) {
            if (at > 0 && IsAlnum(lower[at - 1])) continue;
            std::size_t p = at + scheme.size();
            if (p >= s.size() || !IsSpace(s[p])) continue;
            while (p < s.size() && IsSpace(s[p])) ++p;
            std::size_t e = p;
            if (scheme == "basic") {
                while (e < s.size() && IsBase64Char(s[e])) ++e;
                // Only a token that is the Base64 of "user:password": "Basic cover" stays.
                std::string plain;
                if (e - p < 8 || (e - p) % 4 != 0 || !DecodeBase64(s.substr(p, e - p), plain) ||
                    plain.find(':') == std::string::npos)
                    continue;
            } else {
                e = OAuthParametersEnd(s, p);
                if (e == p)
                    while (e < s.size() && (IsBase64Char(s[e]) || s[e] == '-' || s[e] == '_' || s[e] == '.')) ++e;
                if (e - p < 8) continue;
            }
            spans.push_back({p, e});
        }
    }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool StartsWithLower(std::string_view s, std::size_t at, std::string_view name) {
    if (s.size() - at < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(s[at + i]) != name[i]) return false;
    return true;
}

// The letters a looked-for name starts with, in either case.
constexpr auto kNameStarts = [] {
    std::array<bool, 256> starts{};
    for (std::string_view name : kSecretNames) {
        starts[static_cast<unsigned char>(name[0])] = true;
        starts[static_cast<unsigned char>(name[0] - 32)] = true;
    }
    for (char c : {'b', 'B', 'o', 'O'}) starts[static_cast<unsigned char>(c)] = true;  // basic, oauth
    return starts;
}();

// Whether a field name or scheme name starts anywhere a word may start: the only places
// the masking below looks at. Most lines (trace lines of numbers) have none, and are
// then left as they are without the lower-case copy and the searches.
bool MayHoldNamedSecretImpl(std::string_view s) {
    bool afterAlnum = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (kNameStarts[static_cast<unsigned char>(c)]) {
            const char l = LowerAscii(c);
            if (l == 't' && StartsWithLower(s, i, "token")) return true;
            if (!afterAlnum) {
                for (std::string_view name : kSecretNames)
                    if (name[0] == l && StartsWithLower(s, i, name)) return true;
                if ((l == 'b' && StartsWithLower(s, i, "basic")) || (l == 'o' && StartsWithLower(s, i, "oauth")))
                    return true;
            }
        }
        afterAlnum = IsAlnum(c);
    }
    return false;
}

// Masks the values of named secret fields and of authorisation schemes in place.
void RedactNamedFields(std::string& s) {
    if (!MayHoldNamedSecretImpl(s)) return;
    const std::string lower = LowerCase(s);
    using Span = TSecretSpan;
    std::vector<Span> spans;
    FindAuthSchemeValues(s, lower, spans);
    for (std::string_view name : kSecretNames) {
        for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
            if (at > 0 && IsAlnum(lower[at - 1]) && !MasksNamesEndingInIt(name)) continue;
            // Where the whole name starts, for an element such as <ns:id_token>.
            std::size_t start = at;
            while (start > 0 && (IsAlnum(lower[start - 1]) || lower[start - 1] == '_' || lower[start - 1] == '-'))
                --start;
            std::size_t p = at + name.size();
            const bool xml = start > 0 && (lower[start - 1] == '<' || lower[start - 1] == ':') && p < s.size() &&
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
    RedactSecretsInPlace(s);
    return s;
}

void RedactSecretsInPlace(std::string& text) {
    RedactRegistered(text);
    RedactNamedFields(text);
}

bool MayHoldNamedSecret(std::string_view text) { return MayHoldNamedSecretImpl(text); }

void RedactRegisteredSecretsInPlace(std::string& text) { RedactRegistered(text); }

void RegisterLogSecret(std::string_view secret) {
    if (secret.size() < 4) return;
    std::lock_guard<std::mutex> lock(gSecretsMutex);
    if (std::find(gSecrets.begin(), gSecrets.end(), secret) == gSecrets.end()) gSecrets.emplace_back(secret);
    gHaveSecrets.store(true, std::memory_order_release);
}

}  // namespace vx
