/*
 * Turns stored aliases and life names into the text shown on screen. Both functions return their
 * input unchanged when it does not have the exact form they look for.
 */
#include "app/mainwindow/core/shownvalues.h"

#include <cctype>
#include <filesystem>

#include "platform/datetime.h"

namespace vx::mainwindow {

namespace {

// Reads exactly n digits. value may hold a partial number when the result is false, so use it only
// after true.
bool DigitsAt(std::string_view s, std::size_t pos, std::size_t n, int& value) {
    if (pos + n > s.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::string ShownAlias(std::string_view storedAlias) {
    const std::string alias(storedAlias);
    // Only a whole path: an alias may hold a "/" of its own.
    if (alias.empty() || alias.front() != '/') return alias;
    const std::filesystem::path path(alias);
    // "/data/quotes/plan.VXP" shows as "plan". A path ending in a slash has no stem and is shown
    // whole.
    const std::string stem = path.stem().string();
    return stem.empty() ? alias : stem;
}

std::string ShownLifeName(std::string_view taggedName, const TFormatSettings& fs) {
    // "(yyyy/mm/dd)" closes the name: twelve characters.
    constexpr std::size_t kTail = 12;
    if (taggedName.size() < kTail) return std::string(taggedName);
    // For a name of 20 characters the tail starts at 8; within it the year is at 1 to 4, the month
    // at 6 and the day at 9. TryEncodeDate also refuses impossible days such as 31 February, and
    // the name then stays as stored.
    const std::size_t at = taggedName.size() - kTail;
    const std::string_view tail = taggedName.substr(at);
    int y = 0, m = 0, d = 0;
    TDateTime date = 0;
    if (tail.front() != '(' || tail.back() != ')' || tail[5] != '/' || tail[8] != '/' || !DigitsAt(tail, 1, 4, y) ||
        !DigitsAt(tail, 6, 2, m) || !DigitsAt(tail, 9, 2, d) || !TryEncodeDate(y, m, d, date))
        return std::string(taggedName);
    return std::string(taggedName.substr(0, at)) + "(" + DateToStr(date, fs) + ")";
}

}  // namespace vx::mainwindow
