/*
 * Breaks stored text into lines and wraps a Base64 picture in an image element, giving no markup
 * for unsuitable input.
 */
#include "proposal/documents/fill/htmltext.h"

#include <algorithm>
#include <cctype>

namespace vx {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            // CR LF counts as one break, so its LF is skipped; otherwise an empty line would
            // follow.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string SignatureImageMarkup(std::string_view base64) {
    if (base64.empty()) return {};
    const bool clean = std::all_of(base64.begin(), base64.end(), [](char ch) {
        // The cast matters: isalnum is undefined for negative char values.
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '/' || ch == '=';
    });
    if (!clean) return {};
    return "<img width=\"250\" src=\"data:image/png;base64," + std::string(base64) + "\" />";
}

}  // namespace vx
