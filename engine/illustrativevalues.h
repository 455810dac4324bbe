#pragma once
// The pieces of the proposal's illustration that stand without the quote: the growth
// schedule of a growing cover, the choice of the projected years a benefit shows, and
// the retirement booster a benefit or rider builds up with the booster table made
// from it. CalcIllustrativeValues (pmvalues.h) puts them together.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/premiums.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TMemTable;
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

// The cover of each year of a schedule growing at 7.5 % a year whose total over Term
// years is InsuredAmount: the first year InsuredAmount / ((1.075^Term - 1) / 0.075),
// each next one the last x 1.075, all to the cent. Empty for a term below 1.
std::vector<double> GrowthScheduleAmounts(double InsuredAmount, std::int32_t Term);

// Appends one illustration row per year of the schedule: the description as table
// code, the year number, duration year - 1, the year's cover and nothing else.
void AppendGrowthSchedule(TMemTable& MList, const std::string& Description, double InsuredAmount,
                          std::int32_t Term, const std::string& BenefitSeqNo, const std::string& LifeSeqNo);

// A projected year a benefit shows. An education benefit shows its claim in place
// of the first rider's cover.
struct TShownYear {
    TIllustrativeValues Year;
    std::optional<double> FirstRiderCover;
};

// One projected year as an illustration row; the rider covers show 0 for a rider
// without a table code (unless the first is given), the exit fee in percent.
void AppendIllustrationRow(TMemTable& MList, const TShownYear& Shown, const std::string& BenefitSeqNo,
                           const std::string& LifeSeqNo);

// What the choice of a benefit's shown years depends on.
struct TIllustrationRowChoice {
    std::string Description;   // BenefitDescription
    std::string TermType;      // BenefitTermType
    std::string TermTypeTemp;  // BenefitTermTypeTemp
    std::string GrowthType;
    std::int32_t PaymentTerm = 0;
    std::int32_t StepTerm = 0;
    bool SpecialQuote = false;
    std::int32_t SpecialQuoteDuration = 0;  // 0: none set
    double ExitTerm = 0;                    // of the projected main element
};

// The rows a benefit shows, taken from its projected years 1..last (element 0 is not
// shown). Years is adjusted in place where a year's cover is respread (an income
// benefit's escalation over its payment term).
std::vector<TShownYear> ChooseIllustrationYears(std::vector<TIllustrativeValues>& Years,
                                                         const TIllustrationRowChoice& Choice);

// One row of the booster table: values[0] = 0, values[y] the booster after year y.
struct TBoosterValues {
    std::string TableCode;
    std::string BenefitLevel;  // "M" the benefit, "S" a rider
    std::vector<double> values;
};

// How one benefit or rider accumulates its booster over the years of an illustration.
struct TBoosterRun {
    std::size_t Entry = 1;   // the element of each year's BoosterPremiums: 1 the benefit, 2.. its riders
    std::int32_t N = 0;      // years of the row
    std::int32_t H = 0;      // horizon
    std::int32_t Term = 0;   // BenefitTerm or RiderTerm
    bool WholeLife = false;  // of the benefit's or rider's term type
    std::int32_t Freq = 12;
    bool IsRider = false;    // a rider has no closing rule for the last year with years still to run
    std::function<double(std::int32_t Year, const TIllustrativeValues& Record)> Rate;
};

// Accumulates Row.values (sized N + 1) over the years 1..N of Years and returns the
// booster of the last year that closes it, 0 when none does.
double AccumulateBooster(TBoosterValues& Row, const std::vector<TIllustrativeValues>& Years, const TBoosterRun& Run);

// The yearly booster rates. Offer: year 1 falls within the special offer.
double BenefitBoosterRate(bool Offer, bool IsLinkedBenefit, bool LongevityDisability, bool LongevityIsPDIO,
                          std::int32_t Age);
double RiderBoosterRate(bool Offer, bool IsLinkedOrLongevity, bool LongevityDisability, std::int32_t Age);

// Lengthens every row shorter than ColMax + 1 to that length, its last value moved to
// values[ColMax].
void AlignBoosterColumns(std::vector<TBoosterValues>& Rows, std::int32_t ColMax);

// Appends one booster-table row per booster row: years 1 to 5, 10, 15 and 20 in COL1 ..
// COL8 and the final value in the column its year falls into, all whole numbers.
// Without a recurring retirement annuity each row runs at least to the horizon H and
// its length sets ColMax. ColNumber is the last final column written (left alone
// without rows).
void WriteBoosterTable(TMemTable& BoosterDAO, const std::vector<TBoosterValues>& Rows, bool HasRFTA,
                       std::int32_t H, std::int32_t& ColMax, std::int32_t& ColNumber);

// The steps of an illustration a test may put in place of the engine's own; an empty
// member takes the engine's.
struct TIllustrationSteps {
    // The office premiums of the repriced benefit set ("BNFPRMS").
    std::function<void(const TPremiumRequest& Rq, double& TotalPremium, TBenefitArray& Benefits,
                       const TLifeAssuredArray& Lives)>
        Price;
    // The benefit set's projection into Years (sized by the caller); ROPValue out.
    std::function<void(TKDesignerQuoteDataEntity& Quote, std::string_view Request, double PercOfMaxCom, double ComUf,
                       TBenefitArray& Benefits, const TLifeAssuredArray& Lives,
                       std::vector<TIllustrativeValues>& Years, double& ROPValue)>
        Project;
    std::function<bool(std::string_view TableCode, std::string_view FundingOption, std::string_view GrowthType,
                       std::int32_t PackageCode, double GrowthPercentage)>
        QualifiesForBooster;
    std::function<TDateTime()> SpecialOfferExpiryDate;
};

}  // namespace vx::engine
