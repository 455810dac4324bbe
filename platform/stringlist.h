#pragma once
// An ordered list of lines, most often Name=Value lines, with the class library's
// rules for names, values, comma text and delimited text.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class TStringList {
public:
    TStringList() = default;

    // Separator between name and value (default "="), delimiter and quote character
    // of DelimitedText (default "," and '"'), and whether only the delimiter splits.
    char NameValueSeparator = '=';
    char Delimiter = ',';
    char QuoteChar = '"';
    bool StrictDelimiter = false;
    // Line break written by Text (read accepts CR, LF and CRLF).
    std::string LineBreak = "\r\n";

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::string& Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, std::string_view s);
    int Add(std::string_view s);
    void Insert(int index, std::string_view s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    int IndexOf(std::string_view s) const;  // case-insensitive (ASCII), -1 when absent
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);  // lines and settings
    const std::vector<std::string>& Items() const { return items_; }

    // Name=Value access. Names compare without case (ASCII).
    std::string Names(int index) const;           // text before the first separator; empty when none
    std::string ValueFromIndex(int index) const;  // text after the first separator
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;  // empty when absent
    // The class library's Values[] write: replaces the value, appends a line when the
    // name is new, and deletes the line when value is empty.
    void SetValues(std::string_view name, std::string_view value);
    void SetValueFromIndex(int index, std::string_view value);

    // Text: lines joined by LineBreak, each followed by it. Setting splits at CR, LF, CRLF.
    std::string Text() const;
    void SetText(std::string_view text);

    // CommaText: items quoted when they hold a blank, control character, comma or
    // quote (quotes doubled), joined by ","; reading splits at commas and at blanks
    // outside quotes. It always uses "," and '"' and ignores StrictDelimiter, as the
    // class library does.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    // DelimitedText: as CommaText with Delimiter and QuoteChar; with StrictDelimiter
    // only the delimiter splits and blanks need no quotes.
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    void Sort();  // case-insensitive

private:
    std::string Join(char delimiter, char quote, bool strict) const;
    void Split(std::string_view text, char delimiter, char quote, bool strict);
    std::vector<std::string> items_;
};

}  // namespace vx
