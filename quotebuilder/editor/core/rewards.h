#pragma once
// The rewards discount without a widget: the discount a life's rewards values earn on
// its interactive benefits and their riders, the lives the calculator lists with their
// working copies of those values, the texts of the rewards page and the calculator, the
// membership fees and the items of the calculator's sliders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
class TKDesignerQuoteDataEntity;
class TStringList;
}  // namespace vx

namespace vx::quoteeditor {

inline constexpr const char* kApplicationDatabase = "application.s3db";
inline constexpr const char* kProductDatabase = "derozi.db3";

// The sliders' queries.
inline constexpr const char* kMembershipItemsSQL =
    "select code, description from OVALIS_MEMBERSHIP order by case code when 'NM' then 0 when 'CM' then 1 when "
    "'NA' then 2 when 'NS' then 3 end";
inline constexpr const char* kPulsewiseItemsSQL =
    "SELECT GCDGVALUE as Code, GCDTXTENG as Description FROM FPDGENCDPF WHERE GCDCDETYP = 'HART' ORDER BY GCDGVALUE";
inline constexpr const char* kMovemintItemsSQL =
    "SELECT BANDID as Code, BANDENGDSC as DESCRIPTION FROM FPDBANDSPF WHERE BANDTYPE='MVNT' ORDER BY BANDID";
inline constexpr const char* kFitnessItemsSQL =
    "SELECT BANDID as Code, BANDENGDSC as DESCRIPTION FROM FPDBANDSPF WHERE BANDTYPE='FITL' ORDER BY BANDID";
inline constexpr const char* kMembershipFeesSQL = "select premium as code, description from OVALIS_NEW_OPTIONS";
// The status slider's query for a condition of StatusCondition.
std::string StatusItemsSQL(const std::string& Condition);
// A new membership offers only status "W"; other memberships the statuses below "V".
std::string StatusCondition(const std::string& Membership);

// The membership slider's item the family-size callout points at ("NA").
inline constexpr int kNewMembershipItem = 2;
inline constexpr const char* kNotMember = "NM";
inline constexpr const char* kNotApplicable = "Not applicable";

// Texts of the screens.
inline constexpr const char* kRewardsPageCaption = "Ovalis";
inline constexpr const char* kContractualPremiumCaption = "Contractual premium";
inline constexpr const char* kPremiumPayableCaption = "Premium payable";
inline constexpr const char* kDiscountCaption = "Discount";
inline constexpr const char* kPotentialSavingCaption = "Potential saving";
inline constexpr const char* kMonthlySubscription = "Monthly subscription";
inline constexpr const char* kInsuredLivesHeader = "Insured lives";
inline constexpr const char* kCalculatorNote = "Changes made will not be applied to insured lives of the quote";
inline constexpr const char* kRevertCaption = "Revert back to captured values of quote for insured life";
inline constexpr const char* kSimulatorButton = "Simulator";
inline constexpr const char* kOpeningSimulator = "Opening Ovalis simulator...";
inline constexpr const char* kSimulatorCaption = "Ovalis simulator";
inline constexpr const char* kSimulatorHeader = "Ovalis savings possible with Ovalis premier";
inline constexpr const char* kSimulatorNote = "Changes made won't be applied to insured lives of the quote";
inline constexpr const char* kFitnessAssessmentLevel = "Fitness assessment level";
inline constexpr const char* kSingle = "Single";
inline constexpr const char* kFamilyOfTwo = "Family of two";
inline constexpr const char* kFamilyOfThreeOrMore = "Family of three or more";
// The rewards page's footnote on what its premium leaves out: the quote's own fees.
std::string PremiumExcludesNote(double PolicyFee, double InteractiveFee);
// The page's invitation to try other values in the simulator.
inline constexpr const char* kSimulatorInvitation =
    "See the discount your clients could earn with other Ovalis values in the simulator.";

// The rewards values of a life, in the order of its list line's comma text.
struct TRewardsValues {
    std::string UsedTobacco, OvalisStatus, OvalisMembership, PulsewiseScore, Movemint, FitnessLevel, NewAppOption;
    bool operator==(const TRewardsValues&) const = default;
};
// The current life's values as the quote holds them.
TRewardsValues RewardsValuesOfCurrentLife(const TKDesignerQuoteDataEntity& Quote);
std::string RewardsValuesCommaText(const TRewardsValues& Values);
// False (Values untouched) unless the text holds exactly seven values.
bool RewardsValuesFromCommaText(const std::string& Text, TRewardsValues& Values);

// A fitness level band id as the rate takes it: a whole number, or 0 (logged) for
// anything else, so that a bad stored value never stops the page.
std::int32_t FitnessLevelNumber(const std::string& FitnessLevel);

// The discount of the current life with these values, money per month: the product
// model's rate for South Africa on every benefit of underwriting option "A" that may
// take discounts (monthly plus loading premium) and on every such benefit's riders that
// may (monthly premium), each amount rounded to cents. The benefit and rider tables
// are walked; the life stays current.
double LifeDiscountAmount(TKDesignerQuoteDataEntity& Quote, const std::string& PulsewiseScore,
                          const std::string& FitnessLevel, const std::string& Movemint,
                          const std::string& OvalisStatus);
// With AllLives the total over every life from first to last, each with its own
// captured values (the four value arguments are not used), the life table left on its
// last row; otherwise LifeDiscountAmount of the current life with the given values.
double GetDiscountAmount(TKDesignerQuoteDataEntity& Quote, bool AllLives, const std::string& PulsewiseScore,
                         const std::string& FitnessLevel, const std::string& Movemint,
                         const std::string& OvalisStatus);

// Sum of the total premiums of every benefit of every life; the current rows are put back.
double QuoteContractualPremium(TKDesignerQuoteDataEntity& Quote);
// Sum of the total premiums of the current life's benefits.
double LifeContractualPremium(TKDesignerQuoteDataEntity& Quote);

// The discount as a whole percentage of the contractual premium, 0 when that premium
// is 0 or less. The page rounds halves to even; the calculator half away from zero.
int PageDiscountPercentage(double Discount, double ContractualPremium);
int CalculatorDiscountPercentage(double Discount, double ContractualPremium);

// Money at the process-wide format, "%m".
std::string MoneyText(double Amount);
// "size=46" and "size=40" mark point sizes in these texts.
std::string LargeMoneyText(double Amount);  // <FONT size="46">%m</FONT>
std::string LumoraSavingsText(double Discount);
std::string DiscountPercentageText(int Percentage);
// At size 46 while the money text is shorter than 10 characters, else at size 40.
std::string PotentialSavingText(double Discount);

// The rewards page's figures.
struct TRewardsPageTexts {
    std::string ContractualPremium, LumoraSavings, PremiumPayable, Discount;
};
TRewardsPageTexts RewardsPageTexts(double ContractualPremium, double Discount);

// The calculator's figures for the selected life.
struct TCalculatorTexts {
    std::string LumoraSavings, PremiumPayable, Discount, PotentialSaving;
};
TCalculatorTexts CalculatorTexts(double ContractualPremium, double Discount);

// A membership fee line: description + " %m p/m" with the premium text read as a
// number, its zero cents left out.
std::string MembershipFeeText(const std::string& Description, const std::string& Premium);
// The three fee lines in query order, or three empty texts unless the table gives
// exactly three rows.
void GetOvalisMonthlyPremiums(std::string& S1, std::string& S2, std::string& S3);

// Empties List and fills it with code=description lines of the query's rows, both
// trimmed; empty on any error.
void LoadCodeDescriptionList(const std::string& SQL, const std::string& DatabaseName, TStringList& List);

// The index of the item whose name is Code; -1 when absent.
int ItemIndexOfCode(const TStringList& Items, const std::string& Code);
// The family-size button (1 to 3) a new-application option ticks: Single unless "2" or "3".
int NewAppOptionButton(const std::string& NewAppOption);

// A line of the calculator's lives list: a life with at least one benefit.
struct TRewardsLife {
    std::string Text;   // the client's description
    int Row = 0;        // the life's row number in the life table
    std::string Values; // its rewards values as comma text
};
// Every life with at least one benefit, in table order; the current rows are put back.
std::vector<TRewardsLife> RewardsLives(TKDesignerQuoteDataEntity& Quote);
// Makes the life of that row current; false when there is none.
bool SelectLifeRow(TKDesignerQuoteDataEntity& Quote, int Row);

}  // namespace vx::quoteeditor
