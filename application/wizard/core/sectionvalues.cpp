/*
 * Converts control answers to and from their stored text, matches control names against wildcard
 * lists and works out completion and hub status. The text helpers mostly come in pairs, one
 * writing a form that the other reads back. Completion flows from PagePercentage or ShareOf into
 * percentages, which TSectionPercentages keeps as missing shares. NaN stands for "no number" along
 * that path and has to be tested for explicitly. Apart from the entries of TSectionPercentages,
 * nothing here keeps state.
 */
#include "application/wizard/core/sectionvalues.h"

#include <algorithm>
#include <cmath>

#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx {
namespace sectionvalues {

std::string StoreKey(std::string_view rowKey, std::string_view controlName) {
    std::string key(rowKey);
    key += '_';
    key += controlName;
    return key;
}

// The decimal sign follows the format in force at the time of writing; DateFromText accepts either
// sign, so a later change of format does not lose the date.
std::string DateText(TDateTime date) { return FloatToStr(date, FormatSettings()); }

TDateTime DateFromText(std::string_view text) { return StrToFloatTolerant(text, 0); }

bool DateTextAnswered(std::string_view text) { return !Trim(text).empty() && DateFromText(text) != 0; }

std::string ComboText(int itemIndex) { return itemIndex < 0 ? std::string() : std::to_string(itemIndex); }

int ComboFromText(std::string_view text, int def) {
    int v = 0;
    // The number is not compared with any item count, so a stored index can lie beyond the items
    // of a shortened list.
    return !text.empty() && TryStrToInt(text, v) ? v : def;
}

std::string CheckedText(bool checked) { return checked ? "TRUE" : ""; }

bool CheckedFromText(std::string_view text) { return text == "TRUE"; }

// Looser than CheckedFromText: "true" passes here but does not check a box there.
bool TrueFalse(std::string_view text) { return UpperCase(text).find("TRUE") != std::string::npos; }

std::string TrueFalseText(bool value) { return value ? "TRUE" : "FALSE"; }

// The place of the asterisk has no meaning: "txtSection4*" also matches
// "2_txtSection4AMainDuties", and "a*b" looks for "ab".
bool NameMatchesEntry(std::string_view name, std::string_view entry) {
    if (name.empty()) return false;
    if (entry.find('*') == std::string_view::npos) return name == entry;
    std::string part;
    for (char c : entry)
        if (c != '*') part += c;
    part = Trim(part);
    // The empty test is needed because a search for an empty text succeeds in every name.
    return !part.empty() && name.find(part) != std::string_view::npos;
}

bool FindNameInArray(std::string_view name, const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return NameMatchesEntry(name, e); });
}

std::string ComboAnswer(int itemIndex, std::string_view itemText, std::string_view hint) {
    if (itemIndex < 0) return {};
    if (hint.find("_SMOKING_HABIT") != std::string_view::npos || hint.find("_DRINKIN_HABIT") != std::string_view::npos)
        return UpperCase(itemText);
    // "Yes" is stored as "Y". ComboIndexForAnswer compares without changing case, so an item is
    // found again by this code only if it starts with a capital.
    return itemText.empty() ? std::string() : UpperCase(itemText.substr(0, 1));
}

int ComboIndexForAnswer(const std::vector<std::string>& items, std::string_view answer) {
    if (answer.size() != 1) return -1;
    // When two items share a first letter the earlier one wins, so the order of items matters.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].empty() && items[i][0] == answer[0]) return static_cast<int>(i);
    return -1;
}

}  // namespace sectionvalues

namespace completion {

namespace {
float Clamped(double v) { return static_cast<float>(std::clamp(v, 0.0, 100.0)); }
}  // namespace

float PagePercentage(int unanswered, int questions) {
    if (questions <= 0) return 100;
    // With 1 of 4 questions unanswered this is 100 - 25 = 75.
    return Clamped(100.0 - static_cast<double>(unanswered) / static_cast<double>(questions) * 100.0);
}

float ShareOf(double part, double whole) {
    if (whole == 0 || std::isnan(part) || std::isnan(whole)) return std::nanf("");
    return Clamped(part / whole * 100.0);
}

bool CountsAsComplete(float percentage) { return !std::isnan(percentage) && percentage >= 100; }

}  // namespace completion

void TSectionPercentages::SetSectionPercentage(float key, float percentage) {
    // 75 percent is kept as 25 missing, so a finished section adds 0 to the sum in
    // AreAllSectionsComplete.
    const float missing = std::isnan(percentage) ? std::nanf("") : 100 - percentage;
    // Keys are compared exactly; a key such as 4.4 is found again because the parameter narrows it
    // to the same float each time.
    for (TEntry& e : entries_)
        if (e.Key == key) {
            e.Missing = missing;
            return;
        }
    entries_.push_back({key, missing});
}

bool TSectionPercentages::AreAllSectionsComplete() const {
    // Without this an empty list would sum to 0 and count as complete.
    if (entries_.empty()) return false;
    double sum = 0;
    for (const TEntry& e : entries_) {
        if (std::isnan(e.Missing)) return false;
        sum += e.Missing;
    }
    // Testing the sum stands for testing each share as long as none is negative, which holds for
    // percentages of at most 100.
    return sum == 0;
}

float TSectionPercentages::MissingOf(float key) const {
    for (const TEntry& e : entries_)
        if (e.Key == key) return e.Missing;
    return std::nanf("");
}

namespace hubrules {

std::string HeaderWithName(std::string_view caption, std::string_view name) {
    std::string base(caption);
    const std::size_t bracket = base.find('[');
    // Dropping the earlier bracket lets a name be replaced instead of piling up: "Title [A]" with
    // "B" gives "Title [B]". A bracket at position 0 leaves an empty base and avoids a count of
    // -1.
    if (bracket != std::string::npos) base = Trim(base.substr(0, bracket == 0 ? 0 : bracket - 1));
    return Format("%s [%s]", {base, std::string(name)});
}

bool AcceptanceReturnSetsStatus4(std::uint8_t quoteStatus, bool allAccepted) {
    return quoteStatus != 5 && quoteStatus != 6 && quoteStatus != 7 && allAccepted;
}

bool AppointmentsGateOpen(std::uint8_t quoteStatus, bool onlyEstateProvider, bool bloodRequired,
                          int interactiveOption) {
    if (quoteStatus != 6 && quoteStatus != 7) return false;
    return !(quoteStatus == 6 && onlyEstateProvider && !bloodRequired && interactiveOption == 2);
}

int SubmissionBubbleValue(std::uint8_t quoteStatus, bool allAccepted) {
    // The order of the tests decides: an accepted quote at status 6 gets 0 first and then 100.
    int value = -1;
    if (quoteStatus != 5 && allAccepted) value = 0;
    if (quoteStatus == 5) value = 50;
    if (quoteStatus == 6 || quoteStatus == 7) value = 100;
    return value;
}

std::string BubbleText(float value) {
    if (std::isnan(value)) return {};
    double v = value;
    // Without this 99.6 would round to "100%" although the section is unfinished and its bubble
    // still red.
    if (v > 99 && v < 100) v = 99;
    return std::to_string(static_cast<long long>(std::nearbyint(v))) + "%";
}

bool BubbleIsGrey(float value) { return value >= 100; }

}  // namespace hubrules

}  // namespace vx
