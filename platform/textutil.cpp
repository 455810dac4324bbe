// ASCII text helpers declared in textfmt.h.
#include <cstring>

#include "platform/textfmt.h"

namespace vx {

namespace {
// Covers every byte from 0 to 32, so tabs, line ends and NUL go with the space. The unsigned
// parameter keeps UTF-8 bytes of 128 and up from comparing as negative and being trimmed.
inline bool IsBlank(unsigned char c) { return c <= ' '; }
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

namespace {
// "É" is the bytes C3 89: C3 masks to C0 and counts as a character, 89 masks to 80 and is passed
// over.
inline bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t CharLength(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!Continues(c)) ++n;
    return n;
}

// Stops at the lead byte after the last wanted character, so that character keeps its continuation
// bytes: "Éa" with count 1 ends at byte 2. A count beyond the text returns all of it.
std::string LeftChars(std::string_view text, std::size_t count) {
    std::size_t chars = 0, end = 0;
    for (; end < text.size(); ++end) {
        if (Continues(text[end])) continue;
        if (chars == count) break;
        ++chars;
    }
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && IsBlank(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(b, e - b));
}

std::string TrimLeft(std::string_view t) {
    std::size_t b = 0;
    while (b < t.size() && IsBlank(static_cast<unsigned char>(t[b]))) ++b;
    return std::string(t.substr(b));
}

std::string TrimRight(std::string_view t) {
    std::size_t e = t.size();
    while (e > 0 && IsBlank(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(0, e));
}

std::string UpperCase(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = Upper(c);
    return r;
}

std::string LowerCase(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = Lower(c);
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Folding to lower case puts "_" (95) before the letters; comparing unsigned puts
        // non-ASCII bytes after all ASCII.
        const unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        const unsigned char y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, bool ignoreCase) {
    // An empty from would match without moving i, and the loop would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // The scan goes on behind the match in the source, so inserted text is never searched
        // again: "aa" to "b" in "aaa" gives "ba".
        if (i + from.size() <= text.size() &&
            (ignoreCase ? SameText(text.substr(i, from.size()), from) : text.substr(i, from.size()) == from)) {
            out.append(to);
            i += from.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Must fold with the same Lower as SameText, or names that compare equal would land in different
// buckets of a map.
std::size_t CaseInsensitiveHash::operator()(std::string_view s) const noexcept {
    std::size_t h = 1469598103934665603ull;  // FNV-1a over folded bytes
    for (char c : s) {
        h ^= static_cast<unsigned char>(Lower(c));
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace vx
