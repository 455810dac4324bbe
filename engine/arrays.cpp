/*
 * Copies the quote's current benefit with its riders, and its lives, into the flat arrays that
 * pricing works on. The quote model's loaders read the fields of the current row, and
 * product-model answers reach them through hooks filled in here. A load therefore moves the
 * quote's tables row by row, and a guard object puts them back at the end. The main benefit is
 * loaded before its riders, because their loading and sums assured draw on it. The loading helpers
 * are thin: they add at most a product lookup to shared formulas.
 */
#include "engine/arrays.h"

#include <algorithm>
#include <initializer_list>

#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/engineload.h"
#include "quotemodel/quotedataentity.h"

namespace vx::engine {

namespace {


// An unknown column or an empty table gives empty text, so callers can compare the result without
// checking first.
std::string ColumnText(const TDataSet& rows, const char* column) {
    const int i = rows.FieldIndex(column);
    return i >= 0 && !rows.IsEmpty() ? rows.Fields(i).AsString() : std::string();
}

// The hooks hold the quote by reference and must not outlive it.
TEngineLoadHooks BenefitHooks(TKDesignerQuoteDataEntity& quote) {
    TEngineLoadHooks hooks;
    hooks.LoadingFactor = [](const std::string& tableCode, const std::string& fundingOption, int packageCode) {
        return TPMDatabaseLookups::LookupLoadingFactor(tableCode, fundingOption, packageCode);
    };
    hooks.PricingTerm = [](const TBenefit& b) {
        return TPMDatabaseLookups::LookupPricingTerm(b.TableCode, b.FundingOption, b.PackageCode);
    };
    hooks.MoneyFromTransferringFund = [&quote](const TKDesignerQuoteDataEntity&) {
        return quote.BenefitMoneyFromTransferringFund();
    };
    return hooks;
}

// The rider sum assured: a paired longevity rider takes the amount of the rider its
// pair names; another longevity rider the main element's; then the rider's own
// amount; a waiver-like type none; else the main benefit's entered amount capped at
// the product's maximum.
double RiderSumAssured(const TKDesignerQuoteDataEntity& q, const TBenefit& rider, const TBenefit& main,
                       const std::string& longevityCode, double linkedAmount) {
    // The linked amount is gathered by the caller beforehand, since the rider it comes from may
    // stand before or after this one in the table. It is 0 when the benefit has no such rider.
    if (!longevityCode.empty() && rider.TableCode == longevityCode) return linkedAmount;
    if (TPMExceptionRulesDSN::IsLongevityRider(rider.TableCode)) return main.SumAssured;
    const double own = q.RiderInsuredAmount();
    if (own != 0) return own;
    // The rider's own amount is 0 here, so these types end with a sum assured of 0 and don't fall
    // through to the main benefit's amount.
    if (IsOneOf(rider.BnfType, {"DW", "WD", "GV", "GT", "GS", "GB", "WR"})) return own;
    // An entered main amount of 500000 with a product maximum of 300000 gives 300000. The maximum
    // is looked up by the rider's code but the main benefit's funding option and package.
    return std::min(q.BenefitInsuredAmount(),
                    TPMDatabaseLookups::LookupMaxSumAssured(rider.TableCode, main.FundingOption, main.PackageCode));
}

// Puts the rider table back on its row.
class TRiderPlace {
public:
    explicit TRiderPlace(TBaseDataEntity& riders) : riders_(riders), place_(riders.GetBookmark()) {}
    ~TRiderPlace() {
        // An exception leaving a destructor would end the program, so a failed return to the row
        // is swallowed.
        try {
            riders_.GotoBookmark(place_);
        } catch (...) {
        }
    }
    TRiderPlace(const TRiderPlace&) = delete;
    TRiderPlace& operator=(const TRiderPlace&) = delete;

private:
    TBaseDataEntity& riders_;
    TBookmark place_;
};

}  // namespace

std::string GetBenefitLevel(std::string_view TableCode) { return TPMDatabaseLookups::LookupBenefitLevel(TableCode); }

double CalcFixedLoading(double OccupationLoading, double AvocationLoading, double MedicalLoading,
                        std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode) {
    const double factor = TPMDatabaseLookups::LookupLoadingFactor(TableCode, FundingOption, PackageCode);
    return CombinedFixedLoading(OccupationLoading, AvocationLoading, MedicalLoading, factor);
}

// Avocation comes first here, while CalcFixedLoading takes occupation first; swapped arguments
// would compile unnoticed. Percentages of 25, 50 and 25 give 1.0.
double CalcPercentageLoading(double AvocationPercentage, double OccupationPercentage, double MedicalPercentage) {
    return CombinedPercentageLoading(AvocationPercentage, OccupationPercentage, MedicalPercentage);
}

void LoadBenefitArray(TBenefitArray& Benefits, TKDesignerQuoteDataEntity& Quote) {
    auto* riderTable = Quote.Table(TQuoteTable::RiderBenefits);
    TMemTable& riders = riderTable->ClientDataSet();
    // Two slots more than the riders: 0 stays unused and 1 is the main benefit. Three rider rows
    // give five elements, with riders from 2 to 4.
    Benefits.assign(static_cast<std::size_t>(riders.RecordCount()) + 2, TBenefit{});

    const TEngineLoadHooks hooks = BenefitHooks(Quote);
    // This reference stays valid because the array is not resized again below.
    TBenefit& main = Benefits[1];
    main = LoadMainBenefit(Quote, hooks);
    main.IsCorvaneInteractive = Quote.IsCurrentBenefitCorvaneInteractive();

    TRiderPlace place(*riderTable);
    const std::string benefitSeq = Quote.BenefitSeqNo();
    auto ofThisBenefit = [&] { return ColumnText(riders, "benefit_seq_no") == benefitSeq; };

    // Finds the paired longevity rider and the code its pair names. The first match wins, so at
    // most one pair is handled per benefit.
    std::string longevityCode, linkedCode;
    for (riders.First(); !riders.Eof(); riders.Next()) {
        if (!ofThisBenefit()) continue;
        const std::string code = Quote.RiderBenefitDescription();
        if (TPMExceptionRulesDSN::IsLongevityDisabilityRiderToRider(code)) {
            longevityCode = code;
            linkedCode = GetLongevityBenefitLink(code);
            break;
        }
    }
    double linkedAmount = 0;
    if (!longevityCode.empty()) {
        for (riders.First(); !riders.Eof(); riders.Next()) {
            if (ofThisBenefit() && Quote.RiderBenefitDescription() == linkedCode) {
                linkedAmount = Quote.RiderInsuredAmount();
                break;
            }
        }
    }

    // The slot advances with the table row, also for a row of another benefit, whose element keeps
    // its default values.
    std::size_t i = 2;
    for (riders.First(); !riders.Eof() && i < Benefits.size(); riders.Next(), ++i) {
        if (!ofThisBenefit()) continue;
        // Level "S" makes a level 2 rider; any other answer, also an empty one, makes level 3.
        const int level = GetBenefitLevel(Quote.RiderBenefitDescription()) == "S" ? 2 : 3;
        TBenefit& rider = Benefits[i];
        rider = LoadRiderBenefit(Quote, main, level, hooks);
        // Replaces whatever sum the loader set. It reads the current rider row, so it has to run
        // before the table moves on.
        rider.SumAssured = RiderSumAssured(Quote, rider, main, longevityCode, linkedAmount);
    }
}

void LoadLifeAssuredArray(TLifeAssuredArray& Lives, TKDesignerQuoteDataEntity& Quote) {
    auto* roleTable = Quote.Table(TQuoteTable::LifeRole);
    TMemTable& roles = roleTable->ClientDataSet();
    Lives.assign(static_cast<std::size_t>(roles.RecordCount()) + 1, TLifeAssured{});

    TEngineLoadHooks hooks;
    hooks.SmokerCode = [](const std::string& usedTobacco) { return TPMDefinitionDSNImpl::getPMSmokerCode(usedTobacco); };
    hooks.BodyMassIndex = [](double weight, double height) { return TPMValuesDSNImpl::CalcBMI(weight, height); };
    // Reads the income ratio from the captured quote, so the life being loaded must be the current
    // one.
    hooks.IncomeRatio = [&Quote](const TKDesignerQuoteDataEntity&) { return TPMValuesDSNImpl().CalcLAIncomeRatio(Quote); };

    TQuotePositionGuard guard(Quote);
    std::size_t k = 1;
    // Moving to a role row makes its life current, which is what the loader and the discount flag
    // read. Row and slot advance together from 1.
    for (roles.First(); !roles.Eof() && k < Lives.size(); roles.Next(), ++k) {
        Lives[k] = LoadLifeAssured(Quote, hooks);
        Lives[k].IsInteractiveDiscount = Quote.IsLifeInteractiveDiscount();
    }
}

}  // namespace vx::engine
