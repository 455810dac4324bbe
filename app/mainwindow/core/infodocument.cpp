/*
 * Reads a text document whole, settles its encoding, cuts it into lines and returns them with a
 * loaded flag or a warning. ReadDocumentLines checks the path, the open and the read in that order
 * and returns at the first failure, with Loaded still false and Lines empty. JoinDocumentLines
 * goes the other way, but writes line feeds whatever line ends the document had.
 */
#include "app/mainwindow/core/infodocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "foundation/initialize.h"
#include "platform/textencoding.h"

namespace vx::mainwindow {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string CannotRead(const std::string& fileName, int error) {
    return std::string(kDocumentNotLoaded) + " Cannot read file \"" + fileName + "\". " + std::strerror(error);
}

// Splits at CR LF, LF or CR; a last line without its end still counts.
std::vector<std::string> SplitDocumentLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of a CR LF pair: "a\r\nb" gives "a" and "b", where otherwise
        // an empty line would stand between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

TDocumentLines ReadDocumentLines(const std::string& fileName, bool replaceCompanyPlaceholders) {
    TDocumentLines result;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        result.Warning = kDocumentNotLoaded;
        return result;
    }
    std::unique_ptr<std::FILE, TFileCloser> f(std::fopen(fileName.c_str(), "rb"));
    if (!f) {
        result.Warning = CannotRead(fileName, errno);
        return result;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        // A short read means either the end or an error; ferror below tells them apart.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) {
        // errno may still be 0 after a failed read, so EIO then supplies the reason.
        result.Warning = CannotRead(fileName, errno ? errno : EIO);
        return result;
    }
    // A byte-order mark is not looked for: valid UTF-8 is taken as it is.
    const std::string text = IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
    result.Lines = SplitDocumentLines(text);
    if (replaceCompanyPlaceholders)
        for (std::string& line : result.Lines) line = ReplaceCompanyPlaceholders(line);
    result.Loaded = true;
    return result;
}

std::string JoinDocumentLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace vx::mainwindow
