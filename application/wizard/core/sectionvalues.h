#pragma once
// What the application form's pages share without a widget: the store keys and value
// forms under which every control's answer lives in the quote's FullApplication store,
// the wildcard name lists of app.ini, the one-letter answer codes of combo boxes and
// the completion percentage of a page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx {

// A control's answers are never saved when its tag is this.
inline constexpr int kNotSavedTag = 32768;
// Labels tagged so keep their colour when a panel is greyed.
inline constexpr int kKeepColourTag = 21930;
// Title labels that carry the chosen role player's name.
inline constexpr int kHeaderTag = 21947;
// The country list's entry for South Africa, where a country combo box resets to.
inline constexpr int kSouthAfricaCountryItem = 161;

namespace sectionvalues {

// "<row key>_<control name>": row "2" and "txtSection4AMainDuties" give
// "2_txtSection4AMainDuties".
std::string StoreKey(std::string_view rowKey, std::string_view controlName);

// A date as its day count in the process-wide number format ("0" for no date, as the
// stored files have it).
std::string DateText(TDateTime date);
// A stored date text that holds a date: not empty and not the day count 0 (a saved
// empty date reads "0" and must not count as answered).
bool DateTextAnswered(std::string_view text);
// The day count read tolerantly ("." or "," as the decimal point); 0 for empty or
// unreadable text.
TDateTime DateFromText(std::string_view text);

// A combo box's item index; "" when nothing is chosen.
std::string ComboText(int itemIndex);
// The item index of a strict integer text; def for anything else.
int ComboFromText(std::string_view text, int def = -1);

// "TRUE" when checked; "" when not (no line).
std::string CheckedText(bool checked);
// Only the exact "TRUE" checks.
bool CheckedFromText(std::string_view text);

// True when the upper-cased text contains "TRUE".
bool TrueFalse(std::string_view text);
// "TRUE" or "FALSE".
std::string TrueFalseText(bool value);

// A name matches a list when it is not empty and an entry matches: an entry with "*"
// matches every name containing the entry without its asterisks, trimmed; an entry of
// asterisks and blanks only matches nothing; any other entry matches the same name.
// Case counts.
bool FindNameInArray(std::string_view name, const std::vector<std::string>& list);
// The same for one entry.
bool NameMatchesEntry(std::string_view name, std::string_view entry);

// The answer code of a chosen item: its first character upper-cased, or the whole
// text upper-cased for smoking and drinking habits (hint holding "_SMOKING_HABIT" or
// "_DRINKIN_HABIT"); "" for no choice.
std::string ComboAnswer(int itemIndex, std::string_view itemText, std::string_view hint);
// The first item whose first character is the answer (exact); -1 when none, also for a
// longer answer.
int ComboIndexForAnswer(const std::vector<std::string>& items, std::string_view answer);

}  // namespace sectionvalues

// Completion of the application form's pages and sections, defined once: a page with
// no required items is complete (100); a percentage is never outside 0 to 100; a share
// without a base (no qualifying role player, 0 of 0) has no number (NaN), and no number
// never counts as complete.
namespace completion {

// 100 - unanswered / questions x 100, computed in double precision; 100 when there are
// no questions; clamped to 0..100.
float PagePercentage(int unanswered, int questions);
// part / whole x 100 clamped to 0..100; NaN when whole is 0.
float ShareOf(double part, double whole);
// A percentage with a number and at least 100.
bool CountsAsComplete(float percentage);

}  // namespace completion

// The completion of each section by key (1, 2, 4, 4.4, 5, 7, 8), as the missing share
// (100 - percentage).
class TSectionPercentages {
public:
    struct TEntry {
        float Key = 0;
        float Missing = 0;
    };
    // An existing key is overwritten, a new one appended. A percentage without a number
    // is kept as a missing share without a number.
    void SetSectionPercentage(float key, float percentage);
    void Clear() { entries_.clear(); }
    // At least one entry and every missing share exactly 0.
    bool AreAllSectionsComplete() const;
    const std::vector<TEntry>& Entries() const { return entries_; }
    // The missing share of a key; NaN when it has none.
    float MissingOf(float key) const;

private:
    std::vector<TEntry> entries_;
};

// The small rules of the hub.
namespace hubrules {

// A title with the role player's name: the text before an earlier " [" (the text before
// the first "[" less the character in front of it, trimmed), then "%s [%s]".
std::string HeaderWithName(std::string_view caption, std::string_view name);
// Coming back from acceptance with every role player accepted writes status 4, unless
// a submission has started or ended (5, 6, 7).
bool AcceptanceReturnSetsStatus4(std::uint8_t quoteStatus, bool allAccepted);
// Online appointments after submission (6 or 7), except a status-6 quote of
// estate-provider benefits only without blood test whose current life has interactive
// option 2.
bool AppointmentsGateOpen(std::uint8_t quoteStatus, bool onlyEstateProvider, bool bloodRequired,
                          int interactiveOption);
// The submission bubble's value for a status: 0 when every role player accepted (not
// at 5), 50 at 5, 100 at 6 or 7; -1 keeps the bubble as it is. The last rule that
// applies wins.
int SubmissionBubbleValue(std::uint8_t quoteStatus, bool allAccepted);
// The text of a percentage bubble: a value above 99 and below 100 shows 99; the rest is
// rounded to a whole number, halves to the even neighbour, followed by "%"; a value
// without a number has no text (its bubble is hidden).
std::string BubbleText(float value);
// Bubbles of 100 or more are grey, the others red.
bool BubbleIsGrey(float value);

}  // namespace hubrules

}  // namespace vx
