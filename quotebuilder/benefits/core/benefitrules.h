#pragma once
// The benefit detail frames without a widget: the commission rows and the upfront rule,
// the description wrap, the rider grid's rows, the funeral members with their
// relationship choices, and the loading edits' quote columns.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::benefits {

// ---- Commission ----

inline constexpr std::string_view kAllPercentagesHeader = "All percentages of benefit commissions";
inline constexpr std::string_view kAllBenefitCommissions = "All benefit commissions";

// The spin boxes' tags: the quote property each stands for.
enum TCommissionTag { ctMaximum = 0, ctUpfront = 1, ctAsAndWhen = 2 };

struct TCommissionValues {
    double Maximum = 0, Upfront = 0, AsAndWhen = 0;
    double ByTag(int tag) const { return tag == ctMaximum ? Maximum : tag == ctUpfront ? Upfront : AsAndWhen; }
};
struct TCommissionRow {
    int LifeRecNo = 0, BenefitRecNo = 0;
    std::string Text;
    TCommissionValues Values;
};
struct TCommissionLife {
    std::string Header;
    std::vector<TCommissionRow> Benefits;
};

// The description broken after the last blank, hyphen or tab within each line's first
// width characters (never inside quotes; a longer word stays whole), lines joined by CR LF.
std::string WrapText(std::string_view text, std::size_t width = 35);
// Every life with at least one benefit, its benefits in order; positions put back.
std::vector<TCommissionLife> CommissionLives(TKDesignerQuoteDataEntity& quote);
// The upfront rule on values as they stand after a write of tag.
TCommissionValues ApplyCommissionRule(TCommissionValues v, int tag, double value);
// Writes value for tag into that life's benefit (by record numbers), with the upfront
// rule; then every benefit's calculated values and the totals are cleared. The stored
// figures; positions put back.
TCommissionValues WriteCommission(TKDesignerQuoteDataEntity& quote, int lifeRecNo, int benefitRecNo, int tag,
                                  double value);

// ---- Riders ----

inline constexpr std::string_view kRiderHeaders[8] = {"Description", "Term", "Waiting period",
                                                      "Benefit payment term", "Benefit amount", "Insured life",
                                                      "Times salary", "RiderRecNo"};
inline constexpr int kRiderColumnWidths[8] = {250, 68, 80, 90, 120, 200, 0, 0};
inline constexpr std::string_view kUpdateTotalOptionText =
    "Automatic application of available option amount on every anniversary of this benefit?";

struct TRiderGridRow {
    std::string Cells[8];
};
// The sources of the two texts that come from the quote service, for the current rider.
struct TRiderTexts {
    virtual ~TRiderTexts() = default;
    virtual std::string Name(const std::string& riderCode) = 0;
    virtual std::string Term() = 0;
};
// One row per rider of the current benefit; the rider position put back.
std::vector<TRiderGridRow> RiderGridRows(TKDesignerQuoteDataEntity& quote, TRiderTexts& texts);
// "%n" of the amount; empty for an empty field.
std::string RiderAmountText(TKDesignerQuoteDataEntity& quote);

// ---- Funeral members ----

inline constexpr std::string_view kMaxChildrenReached = "Maximum number of children reached. Could not add child.";
inline constexpr std::string_view kMaxFamilyReached =
    "Maximum number of extended family members reached. Could not add extended family member.).";
inline constexpr std::string_view kSelectMemberToDelete = "Please select a extended family or child to delete!";
inline constexpr std::string_view kRemoveMemberQuestion = "Do you want to remove the selected extended family? (%s)";
inline constexpr std::string_view kExtendedAmountLabel = "Extended family Benefit amount";
inline constexpr std::string_view kFuneralHeaders[3] = {"Name", "Date of birth", "Relationship"};
inline constexpr int kFuneralColumnWidths[5] = {220, 100, 300, 0, 0};
// After the two hidden keys, the cover a child is given for its age: no field takes it.
inline constexpr int kFuneralCoverColumn = 5;
inline constexpr std::string_view kFuneralCoverHeader = "Cover";
inline constexpr int kFuneralCoverWidth = 100;

// A picked life's place under the funeral benefit, by its age next birthday.
struct TMemberKind {
    std::string MemberCode, CodeType;
};
TMemberKind MemberKindForAge(int ageNextBirthday);

struct TRelationshipChoice {
    std::string Code, Description;
};
// The code type of a relationship code (empty when none has it).
std::string RelationshipCodeType(const std::string& relationship);
// The relationship choices of a code type, in code order.
std::vector<TRelationshipChoice> RelationshipChoices(const std::string& codeType);
// "code=description" lines of the choices, and the code of a line.
std::string ChoiceLine(const TRelationshipChoice& c);
std::string ChoiceLineCode(std::string_view line);

struct TFuneralMemberRow {
    std::string Name, DateOfBirth, LifeNo, LinkedBenefitNo, Relationship, CodeType;
    std::string Cover;  // a child's amount by age, as text; empty for the others
};
// The members of the current benefit (every linked row but the main life's "WDFB"); a
// member without a relationship gets its code type from its client type (child "CHLD",
// else "FAML") so that it is offered choices. Positions put back.
std::vector<TFuneralMemberRow> FuneralMemberRows(TKDesignerQuoteDataEntity& quote);
// The member row of one life and linked benefit (for a member just added).
TFuneralMemberRow FuneralMemberRow(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo,
                                   const std::string& linkedBenefitNo, const std::string& codeType,
                                   const std::string& relationship);
// Every member has a relationship.
bool VerifyExtendedFamily(TKDesignerQuoteDataEntity& quote);
// Stores the relationship of the member of that life; positions put back.
void SetMemberRelationship(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo, const std::string& code);

// ---- Loadings ----

// The six loading edits of a life, in their order: occupation, avocation, medical
// fixed; then the same in percent.
inline constexpr int kLoadingEdits = 6;
std::vector<double> MainLifeLoadings(const TKDesignerQuoteDataEntity& quote);
void WriteMainLifeLoadings(TKDesignerQuoteDataEntity& quote, const std::vector<double>& v);
std::vector<double> SubLifeLoadings(const TKDesignerQuoteDataEntity& quote);
void WriteSubLifeLoadings(TKDesignerQuoteDataEntity& quote, const std::vector<double>& v);
// The rider edits' style names, each a column of the rider table, in the edits' order.
inline constexpr std::string_view kRiderLoadingStyles[kLoadingEdits] = {
    "rideroccupationloading",     "rideravocationloading",     "ridermedicalloading",
    "rideroccupationloadingperc", "rideravocationloadingperc", "ridermedicalloadingperc"};
// The rider column a style name stands for; empty for any other.
std::string RiderLoadingColumn(std::string_view styleName);
// The current rider's value of that style (0 for any other style name).
double RiderLoadingValue(TKDesignerQuoteDataEntity& quote, std::string_view styleName);
// Writes the value into the column of the style and clears the rider's loading premium.
void WriteRiderLoading(TKDesignerQuoteDataEntity& quote, std::string_view styleName, double value);
// Clears the current benefit's loading premium (change tracking of a loading edit).
void ClearBenefitLoadingPremium(TKDesignerQuoteDataEntity& quote);

}  // namespace vx::benefits
