#pragma once
// Section 4 (underwriting) of the application form without a widget: its pages and
// every control on them as one declarative table (name, kind, text, hint, maximum
// length, typing filter, items), the family-history rows, the pages' navigation, and
// the rules the frame applies: field checks, the practice telephone, its change log in
// the acceptance log, the method choice and the smoking and weight-change rules.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::section4form {

enum class TPage : std::uint8_t { P4A, P4B, P4C, Method, P4E, P4F, P4G, P4H, FastTrack };
inline constexpr int kPageCount = 9;

struct TPageSpec {
    TPage Page;
    const char* TabItem;
    // The scroll box holding the page's controls (the hub marks the required ones there).
    const char* ScrollBox;
    const char* Title;
};
const TPageSpec& PageSpec(TPage page);
std::span<const TPageSpec> Pages();

enum class TKind : std::uint8_t {
    Edit,     // free text
    Digits,   // digits only
    Letters,  // the 26 letters in both cases and the blank
    Combo,
    Check,
    Radio,
    Note,  // a line of text, no answer
};

struct TControlSpec {
    TPage Page;
    TKind Kind;
    const char* Name;
    // The question, caption or note.
    const char* Text;
    // Reported when a required answer is missing; a family row's condition code.
    const char* Hint = "";
    int MaxLength = 0;
    const char* Prompt = "";
    // A combo's items separated by "|".
    const char* Items = "";
    // The named layout the control sits in, when it has one.
    const char* Container = "";
    // A radio button's group.
    const char* Group = "";
};

// Every control of the pages 4A to 4H (4G's questions excepted) in screen order.
std::span<const TControlSpec> Controls();
// The control of that name; nullptr when the table has none.
const TControlSpec* FindControl(std::string_view name);
std::vector<std::string> Items(const TControlSpec& spec);
// The characters a Letters edit takes.
inline constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char* kDigits = "0123456789";

// A row of the family-history table on page 4E.
struct TFamilyRow {
    const char* Check;
    const char* Code;
    // The row's text; empty for the three "Other" rows, which have a detail edit.
    const char* Text;
    const char* Count;
    const char* Age = "";
    const char* Detail = "";
};
std::span<const TFamilyRow> FamilyRows();
inline constexpr const char* kFamilyOtherHeading = "Other (Please indicate below.)";
// The row an edit or check box belongs to; nullptr for any other control.
const TFamilyRow* FamilyRowOf(std::string_view control);

// ---- rules

// A refused value's message when the adviser leaves the edit; nothing when it passes
// or the edit has no check. Values read as whole numbers, unreadable text as -1.
std::optional<std::string> FieldCheck(std::string_view control, std::string_view text);
// Each check on its own, as the frame keeps them (the messages name bounds the checks
// do not reach: an age of 60 and a count of 20 are refused).
bool YearsPass(std::string_view text);
bool CancerAgePasses(std::string_view text);
bool FamilyCountPasses(std::string_view text);
bool WeightChangePasses(std::string_view text);

// The practice telephone passes with 5 characters or more, although its message asks
// for 10 digits.
bool IsPracticeTelephoneValid(std::string_view text);
inline constexpr const char* kTelephoneMessage = "Practice telephone number - must be 10 digits.";

// The acceptance log (Base64 of its lines) after a telephone change: when the stored
// number differs from the typed one (trimmed), a change line is appended, a header line
// goes in where the lines added now begin, and two "-" lines close it. Nothing changes
// when the numbers agree (the log comes back as it was).
struct TTelephoneChange {
    std::string Log;  // Base64
    bool Changed = false;
};
TTelephoneChange LogPracticeTelephoneChange(const std::string& logBase64, const std::string& stored,
                                            const std::string& typed, const std::string& intermediaryCode,
                                            const std::string& brokerageCode, const std::string& now,
                                            const std::string& lifeDescription);

// ---- navigation

// Each life's section 4 opens on its first page, whichever page the life before ended on.
inline constexpr TPage kOpeningPage = TPage::P4A;

// Where a page's Back leads, and whether the page's own checks must pass first. Back only
// ever checks the page being left, never one the adviser may not have seen: 4H goes back
// to the medical history without 4F's telephone check.
struct TBack {
    TPage To;
    bool ChecksLeftPage;
};
// Nothing for 4A (its button goes home) and the fast-track page (its own frame).
std::optional<TBack> Back(TPage from);

// Section 4 asks for a method unless an option-policy plan needs no underwriting.
bool IsUnderwritingMethodRequired(bool optionPolicyPlan, const std::string& isAmountToBeUnderwritten);
inline constexpr const char* kNoMethodMessage = "Please select a underwriting method.";

// Loading 4E: a life who used tobacco keeps the combo open and loses a loaded "Have not
// smoked"; any other life is set to "Have not smoked" and the combo is closed.
bool UsedTobacco(const std::string& lifeAssuredUsedTobacco);
// While editing, only the exact answer "Yes" turns "Have not smoked" into "1-10 per day".
bool SmokingChoiceRefused(const std::string& lifeAssuredUsedTobacco, int chosenItem);

// The heights of the weight-change layouts: "No" (item 0) folds them, any other state
// (no choice too) opens them.
struct TWeightChangeHeights {
    double Kilograms;
    double Reasons;
};
TWeightChangeHeights WeightChangeHeights(int weightChangeItem);

inline constexpr const char* kWeightRangeMessage = "Please enter a valid weight between 25 and 250.";
inline constexpr const char* kHeightRangeMessage = "Please enter a valid height between 60 and 260.";

}  // namespace vx::section4form
