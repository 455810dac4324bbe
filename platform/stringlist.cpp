// TStringList: ordered lines with Name=Value access and the class library's
// comma/delimited text rules.
#include "platform/stringlist.h"

#include <algorithm>
#include <string>

#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

[[noreturn]] void IndexError(int index) {
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

// The cast keeps bytes from 0x80 up out of the blanks: where char is signed they would be negative
// and pass the test, and UTF-8 text would be split inside its characters.
inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Skips blanks and control characters, as the delimited-text reader does.
inline void SkipBlanks(std::string_view t, std::size_t& p) {
    while (p < t.size() && IsBlankChar(t[p])) ++p;
}

}  // namespace

void TStringList::SetStrings(int index, std::string_view s) {
    if (index < 0 || index >= Count()) IndexError(index);
    items_[static_cast<std::size_t>(index)].assign(s);
}

int TStringList::Add(std::string_view s) {
    items_.emplace_back(s);
    return Count() - 1;
}

void TStringList::Insert(int index, std::string_view s) {
    // Unlike Delete, this accepts index == Count(), which appends.
    if (index < 0 || index > Count()) IndexError(index);
    items_.emplace(items_.begin() + index, s);
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(std::string_view s) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameText(items_[i], s)) return static_cast<int>(i);
    return -1;
}

void TStringList::AddStrings(const TStringList& other) {
    // Copy first: other may be this list.
    const std::vector<std::string> lines = other.items_;
    items_.insert(items_.end(), lines.begin(), lines.end());
}

void TStringList::Assign(const TStringList& other) {
    if (this == &other) return;
    *this = other;
}

// Only the first separator counts, so "a=b=c" has the name "a" and the value "b=c". The index is
// checked by operator[], whose at() raises std::out_of_range and not the Exception of IndexError.
std::string TStringList::Names(int index) const {
    const std::string& s = (*this)[index];
    const std::size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = (*this)[index];
    const std::size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Lines without a separator are passed over, so an empty name matches only lines such as "=x".
// Among duplicate names the first line wins.
int TStringList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::string& s = items_[i];
        const std::size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && SameText(std::string_view(s).substr(0, p), name))
            return static_cast<int>(i);
    }
    return -1;
}

// An absent name and a name with nothing after its separator give the same result; IndexOfName
// tells them apart.
std::string TStringList::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// Acts on the first matching line only; later lines of the same name stay.
void TStringList::SetValues(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // The line is built whole before the list changes, so name and value may be views into the
    // line being replaced. The name takes the caller's spelling.
    std::string line(name);
    line += NameValueSeparator;
    line += value;
    if (i < 0)
        Add(line);
    else
        items_[static_cast<std::size_t>(i)] = std::move(line);
}

// A negative index stands for a new line: with value "x" it appends "=x", with an empty value it
// does nothing.
void TStringList::SetValueFromIndex(int index, std::string_view value) {
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) index = Add("");
    std::string line = Names(index);
    line += NameValueSeparator;
    line += value;
    SetStrings(index, line);
}

std::string TStringList::Text() const {
    std::size_t n = 0;
    for (const std::string& s : items_) n += s.size() + LineBreak.size();
    std::string out;
    out.reserve(n);
    for (const std::string& s : items_) {
        out += s;
        out += LineBreak;
    }
    return out;
}

// A break ends a line and does not start one, so "a\r\n" gives one line while "a\n\nb" gives
// three, the middle one empty. The text must not be a view into this list, whose lines are cleared
// first.
void TStringList::SetText(std::string_view text) {
    items_.clear();
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t start = p;
        while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
        items_.emplace_back(text.substr(start, p - start));
        // CR and then LF are consumed as one break; LF followed by CR counts as two.
        if (p < text.size() && text[p] == '\r') ++p;
        if (p < text.size() && text[p] == '\n') ++p;
    }
}

std::string TStringList::Join(char delimiter, char quote, bool strict) const {
    // Without the pair of quotes a list of one empty line would give the same text as an empty
    // list, and Split would read it back with no items.
    if (items_.size() == 1 && items_[0].empty()) return std::string(2, quote);
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += delimiter;
        const std::string& s = items_[i];
        // A NUL ends the scan, as in the class library.
        bool needsQuote = false;
        for (char c : s) {
            if (c == '\0') break;
            if (c == quote || c == delimiter || (!strict && IsBlankChar(c))) {
                needsQuote = true;
                break;
            }
        }
        if (!needsQuote) {
            out += s;
            continue;
        }
        out += quote;
        // Inner quotes are doubled for Split to undo: with '"' the item a"b becomes "a""b".
        for (char c : s) {
            out += c;
            if (c == quote) out += quote;
        }
        out += quote;
    }
    return out;
}

// Each pass reads one item and then at most one delimiter. When not strict, blanks alone also
// separate, so "a b,c" gives three items. As in SetText, the text must not point into this list.
void TStringList::Split(std::string_view t, char delimiter, char quote, bool strict) {
    items_.clear();
    t = t.substr(0, t.find('\0'));  // a NUL ends the text
    std::size_t p = 0;
    if (!strict) SkipBlanks(t, p);
    while (p < t.size()) {
        std::string item;
        // A quote is special only at the start of an item; in a"b it is plain text.
        if (t[p] == quote) {
            // Quoted item: doubled quotes stand for one; an unclosed item runs to the end.
            ++p;
            while (p < t.size()) {
                if (t[p] == quote) {
                    if (p + 1 < t.size() && t[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += t[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < t.size() && t[p] != delimiter && (strict || !IsBlankChar(t[p]))) ++p;
            item.assign(t.substr(start, p - start));
        }
        items_.push_back(std::move(item));
        if (!strict) SkipBlanks(t, p);
        if (p < t.size() && t[p] == delimiter) {
            // The loop ends before it could read an item after the last delimiter, so "a," gets
            // its empty second item here. In "a, " the delimiter is not the last character, and
            // without StrictDelimiter no item is added.
            if (p + 1 == t.size()) items_.emplace_back();  // trailing delimiter: one empty item
            ++p;
            if (!strict) SkipBlanks(t, p);
        }
    }
}

std::string TStringList::CommaText() const { return Join(',', '"', false); }

void TStringList::SetCommaText(std::string_view text) { Split(text, ',', '"', false); }

std::string TStringList::DelimitedText() const { return Join(Delimiter, QuoteChar, StrictDelimiter); }

void TStringList::SetDelimitedText(std::string_view text) {
    Split(text, Delimiter, QuoteChar, StrictDelimiter);
}

void TStringList::Sort() {
    // The stable sort keeps lines that differ only in case in their present order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

}  // namespace vx
