/*
 * Escapes text for HTML in a single pass over its bytes, so an ampersand it has just written is
 * not escaped again; UTF-8 sequences pass through unchanged.
 */
#include "platform/htmlescape.h"

namespace vx {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace vx
