/*
 * Matches typed letters against the item texts: a run of one letter cycles on from the current
 * item, while anything else is searched from the top.
 */
#include "app/controls/core/typeahead.h"

#include <cctype>
#include <cstddef>

namespace vx::controls {
namespace {

// std::tolower is undefined for negative values other than EOF, hence the cast through unsigned
// char.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool BeginsWith(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

bool OneLetterRepeated(const std::string& typed) {
    if (typed.size() < 2) return false;
    for (char c : typed)
        if (Lower(c) != Lower(typed[0])) return false;
    return true;
}

}  // namespace

int TypeAheadItem(const std::vector<std::string>& items, const std::string& typed, int current) {
    const int n = static_cast<int>(items.size());
    if (typed.empty() || n == 0) return -1;
    if (OneLetterRepeated(typed)) {
        const std::string letter = typed.substr(0, 1);
        // With n = 4 and current = 3, from is 4 and the first i is 4 % 4 = 0. The current item is
        // tried last, so a sole match picks itself again.
        const int from = current >= 0 && current < n ? current + 1 : 0;
        for (int k = 0; k < n; ++k) {
            const int i = (from + k) % n;
            if (BeginsWith(items[static_cast<std::size_t>(i)], letter)) return i;
        }
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (BeginsWith(items[static_cast<std::size_t>(i)], typed)) return i;
    return -1;
}

}  // namespace vx::controls
