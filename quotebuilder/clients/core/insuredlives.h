#pragma once
// The insured-lives page without a widget: the rows of its list (one per life, matched
// by client id), the detail text of a life's benefit count, and the questions asked
// before a life is removed, in their order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::clients {

inline constexpr std::string_view kInsuredLivesHeader = "Insured lives";
inline constexpr std::string_view kNoLivesHintLeft = "Press the add ";
inline constexpr std::string_view kNoLivesHintRight = "button to add life assureds.";
inline constexpr std::string_view kPreparingBenefitScreen = "Preparing benefit screen...";
inline constexpr std::string_view kBusyLoadingData = "Busy loading data...";
inline constexpr std::string_view kLoadingClients = "Loading clients...";
inline constexpr std::string_view kLifeAlreadyLoaded =
    "The selected life assured is already loaded and cannot be added again.";
inline constexpr std::string_view kLifeAssuredHeader = "Life assured: ";
inline constexpr std::string_view kDeleteLifeQuestion = "Are you sure you want to delete the selected life assured? (%s)";
inline constexpr std::string_view kStudentPackageQuestion =
    "Policy Holder and Insured Life must be the same for Student Package.\rDo you want to continue removing the "
    "selected Insured Life";
inline constexpr std::string_view kSecondLifeQuestion =
    "Insured life is also used as a second life on a benefit. Do you still want to remove the selected insured life?";
inline constexpr std::string_view kPremiumWaiverQuestion =
    "Insured life is also used on a premium waiver ancillary benefit. Do you still want to remove the selected "
    "insured life?";
inline constexpr int kStudentPackage = 901;

// "1 Benefit", "3 Benefits", empty for none.
std::string BenefitCountDetail(int benefits);

struct TLifeListRow {
    std::int64_t CRMID = 0;    // the item's Tag
    std::string SeqNo;         // its TagString
    double SeqNoNumber = 0;    // its floating-point tag
    std::string Text, Detail;
};

// One row per life of the lives table, in table order; the quote's rows put back.
// Description gives a client's text (the client store's in the program).
std::vector<TLifeListRow> LifeListRows(TKDesignerQuoteDataEntity& quote,
                                       std::string (*Description)(std::int64_t crmId));
// Rows are matched by client id: an existing row takes the life's texts, a new life is
// appended; rows are never removed here.
void MergeLifeListRows(std::vector<TLifeListRow>& shown, const std::vector<TLifeListRow>& lives);

// What the removal checks ask about the current life.
struct TLifeRemovalFacts {
    std::int32_t PackageCode = 0;
    bool SameAsMainApplicant = false;
    bool SecondLifeOnABenefit = false;
    bool PremiumWaiverLife = false;
};
TLifeRemovalFacts ReadLifeRemovalFacts(TKDesignerQuoteDataEntity& quote);

struct TLifeRemovalQuestion {
    std::string Text;
    // A Yes to it removes the benefits that use the life as their sub life.
    bool RemovesSubLifeBenefits = false;
};
// The confirmations in their order; each must be answered Yes for the next, and the
// removal follows the last. A check whose condition does not hold asks nothing.
std::vector<TLifeRemovalQuestion> LifeRemovalQuestions(const TLifeRemovalFacts& facts, const std::string& itemText);

// Removes the life of that sequence number, first the benefits with it as their sub
// life when asked.
void RemoveInsuredLife(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, bool removeSubLifeBenefits);

}  // namespace vx::clients
