#pragma once
// The occupation of a client: the list offered (description and code, by country),
// the code of a typed text, the classes it gives and the education it fixes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::clients {

struct TOccupationItem {
    std::string Description;  // English, " | ", Afrikaans
    std::int32_t Code = -1;
};
using TOccList = std::vector<TOccupationItem>;

inline constexpr const char* kOccupationEmptyText = "Type here to search...";
inline constexpr const char* kOccupationListPrompt = "Type your search string here...";
inline constexpr const char* kLoadingOccupations = "Loading occupations...";
inline constexpr const char* kWorkSplitHeader = "Percentage of work spent on:";
inline constexpr const char* kOccupationReadError = "Error reading occupations from database. ";

std::string OccupationDescription(std::string_view english, std::string_view afrikaans);

struct TOccListLoad {
    TOccList List;      // the rows read before any failure
    std::string Error;  // the whole error text; empty on success
};
// The occupations of the current country (its own rows and those without a country),
// ordered by description.
TOccListLoad LoadOccupationList();

// The code of the first item whose description equals text exactly; -1 for an empty
// text or no such item.
std::int32_t MatchOccupationCode(const TOccList& list, std::string_view text);

// "Occupation class: X  Impairment class: Y", or empty (label hidden) when a class is
// blank or the code is negative.
std::string OccupationClassText(std::string_view occClass, std::string_view impClass, std::int32_t code);

struct TEducationLock {
    bool Locked = false;  // education row disabled
    int Position = -1;    // list position set while locked
};
TEducationLock EducationLockFor(std::int32_t code);

// The work-split percentages, in the order the class adjustment reads them.
struct TWorkSplit {
    double Admin = 0, Travel = 0, Supervision = 0, Labour = 0;
};

// The occupation class and impairment class of an occupation with a work split, by
// the rule the quote prices the life with; both empty when the occupation has none.
struct TOccClasses {
    std::string OccClass, ImpClass;
};
TOccClasses ClassesOf(std::int32_t code, const TWorkSplit& split);

// What applying a typed occupation does to the editor.
struct TOccupationApplied {
    std::int32_t Code = -1;
    bool ClearField = false;  // the text matched nothing
    bool ShowWorkSplit = false;
    // Set only when an occupation was found; the classes stay otherwise.
    std::optional<std::string> OccClass, ImpClass;
    std::string ClassLabel;                  // empty: hidden
    std::optional<TEducationLock> Education;  // unset: education untouched
};
// hideSplit: an applicant who is not also the life assured never shows the split.
// The four boxes are always reset to 0, so the class adjustment starts from an empty split.
TOccupationApplied ApplyOccupation(const TOccList& list, std::string_view text, bool hideSplit);

// Whether the work-split row shows for a stored occupation (alsoLifeAssured false for an
// applicant whose box is not ticked).
bool WorkSplitVisible(std::int32_t code, bool alsoLifeAssured);

}  // namespace vx::clients
