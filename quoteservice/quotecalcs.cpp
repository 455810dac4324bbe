// The quote service's last three pricing steps over the whole quote (every life
// priced, the quote totals, the summary checks) and the margins of a special quote's
// rider.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/commission.h"
#include "engine/discounts.h"
#include "engine/pmvalues.h"
#include "foundation/clock.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

// The riders whose margins a special quote halves once their premium is large enough.
constexpr std::array<std::string_view, 73> kHalvedMarginRiders{
    "BALD", "BALJ", "BALK", "BALO", "BALQ", "BALR", "BALS", "BALT", "BALV", "BALW", "BALX", "BALY", "BLAN",
    "BMFD", "BMFJ", "BMFK", "BMFN", "BMFO", "BMFQ", "BMFR", "BMFS", "BMFT", "BMFV", "BMFW", "BMFX", "BMFY",
    "BMTT", "BMTY", "BUPP", "DALE", "DALF", "DMFE", "DMFF", "DMIO", "DMTF", "FUPR", "HATG", "HAWG", "HMFG",
    "HMTG", "HMWG", "JALA", "JALC", "JALE", "JALF", "JALH", "JALN", "JALR", "JALV", "JALX", "JMFA", "JMFC",
    "JMFE", "JMFF", "JMFH", "JMFR", "JMFV", "JMFW", "JMFX", "JMTC", "JMTF", "OHSO", "TIRP", "BALN", "JALW",
    "HMFF", "HATF", "HMTF", "HAWF", "HMWF", "FUPC", "GMIT", "GMII"};

constexpr double kHalvedMarginPremium = 1000;

// Scans the whole list and compares without regard to case, so "jmfa" matches "JMFA". An unlisted
// code simply yields false.
bool HasHalvedMargins(std::string_view code) {
    return std::any_of(kHalvedMarginRiders.begin(), kHalvedMarginRiders.end(),
                       [&](std::string_view listed) { return SameText(listed, code); });
}

}  // namespace

// Walks the life roles and prices each through BenefitCalcsOfLife, adding up the commission the
// quote shows after each life. The walk ends at the first life that returns false.
bool TKLumoraQuoteService::BenefitCalcsOfLives(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    quote.SetCalculatedDate(DateOf(ClockNow()));
    TStageTimer timer;
    // Set before any work, so 8 is what the caller finds unless a step below puts another value
    // there. ErrorLevel is not cleared here.
    ErrorField = 8;
    return RunInFrame(TServiceOperation::BenefitCalcsOfLives, Silent, TFrameWalk::None, [&] {
        // Put back on success only: after a failure the life at fault stays current.
        TQuotePositionGuard places(quote);
        try {
            double total = 0;
            bool result = true;
            TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
            for (roles.First(); !roles.Eof(); roles.Next()) {
                if (!BenefitCalcsOfLife(ErrorField, ErrorLevel, Silent)) {
                    result = false;
                    // Leaving before roles.Next() keeps the failing life's role as the current
                    // row, which the Dismiss below then preserves.
                    break;
                }
                total += quote.TotalCommissionAsAndWhenAmount();
            }
            timer.Line("BenefitCalcsOfLives1");
            timer.Restart();
            // This also runs after a life returned false, and the total then covers only the lives
            // before it: with 100 and 50 priced and the third failing, 150 is stored. An exception
            // skips it and the old total stays.
            quote.SetTotalCommissionAsAndWhenAmount(total);
            if (quote.NumberOfBenefitsOnQuote() > 0) TPMValuesDSNImpl::CalcSumAtRiskAmounts(quote);
            timer.Line("CalcSumAtRiskAmounts1");
            if (result)
                places.Restore();
            else
                places.Dismiss();
            return result;
        } catch (...) {
            // Without this the guard's destructor would move the rows back while the exception
            // passes through.
            places.Dismiss();
            throw;
        }
    });
}

// Fills the totals of a quote whose lives are already priced. The steps hand each other nothing
// directly and their results go into the quote, so a step moved ahead of one it depends on would
// work with figures from an earlier run.
bool TKLumoraQuoteService::QuoteCalcs(bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    return RunInFrame(TServiceOperation::QuoteCalcs, Silent, TFrameWalk::None, [&] {
        // The current rows come back on every path, a failure's too.
        TQuotePositionGuard places(quote);
        const TPMValuesDSNImpl values(this);
        TPMValuesDSNImpl::CalcValueAddFee(quote);
        TPMValuesDSNImpl::CalcPolicyFee(quote);
        values.CalcContractualPremium(quote);
        values.CalcTotalContractualPremium(quote);
        values.CalcTotalSpecificInteractiveDiscount(quote);
        values.CalcTotalProductGuaranteeDiscount(quote);
        values.CalcTotalKSTIGuaranteedDiscount(quote);
        values.CalcTotalActiveDiscount(quote);
        values.CalcTotalAverageDiscount(quote);
        // Kept ahead of the special-offer total and the total over all benefits, so that both are
        // formed after this discount is in place.
        engine::CalcSpecialOfferDiscountForBigPremiums(quote);
        values.CalcTotalSpecialOfferDiscount(quote);
        values.CalcTotalDiscountOverAllBenefits(quote);
        // Too low a total keeps the totals beside the message about them.
        RunOwnCheck([&] { TPMValidationDSNImpl::ValidateTotalMonthlyContractualPremium(quote); });
        engine::CalcTotalCommission(quote);
        return true;
    });
}

// Both outputs are reset before the checks, so no level from an earlier call survives. Only the
// summary check receives ELevel; the child check reports by other means. The body itself always
// returns true, so a failed check does not show in that value.
bool TKLumoraQuoteService::FinalValidateAllBenefits(std::int16_t& ErrorField, std::string& ELevel, bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    ErrorField = 6;
    ELevel.clear();
    return RunInFrame(TServiceOperation::FinalValidateAllBenefits, Silent, TFrameWalk::FourTables, [&] {
        PMValidation->ValidateSummarySumAssured(quote, TPMValidationDSNImpl::SettingsLanguage(), ELevel);
        TPMValidationDSNImpl::ValidateChildMaxSumAssured(quote);
        return true;
    });
}

// Description is matched against the list of rider codes. A listed code with a premium of 1000
// gives 50, with 999.99 it gives 100, and an unlisted code gives 100 at any premium. Both
// percentages are written every time, so an earlier 50 returns to 100 once the premium drops.
void TKLumoraQuoteService::SpecialQuoteRiderBenefitUnderwritingAndProfitMargins(std::string_view Description) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        const double margin =
            HasHalvedMargins(Description) && quote.RiderMonthlyPremium() >= kHalvedMarginPremium ? 50 : 100;
        quote.SetRiderUnderwritingPercentage(margin);
        quote.SetRiderProfitMargin(margin);
        return true;
    });
}

}  // namespace vx
