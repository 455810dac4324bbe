/*
 * Projects an investment benefit one policy year at a time, filling one illustration row from the
 * premium, the charges and the growth that TInvestmentSources supplies. The fund and the
 * guaranteed amount travel from year to year in TInvestmentFundState, while the fee build-up reads
 * the previous row. ProjectInvestmentYear therefore has to be called for rows 1 to P.Term in
 * order, with row 0 present as the opening position. Row 1 starts the fund and saves the premiums,
 * and the last row puts them back and triggers the reduction in yield. Table code RFTS skips the
 * fund and only gets its rates.
 */
#include "engine/fundprojection.h"

#include <cmath>

#include "engine/enginecodes.h"
#include "engine/enginetrace.h"
#include "engine/investmentcharges.h"
#include "engine/projectionhelpers.h"
#include "engine/riy.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

namespace {

// Unpacks a benefit into the arguments of the product model's functions. It keeps no state, so one
// instance is shared.
class TProductSources final : public TInvestmentSources {
public:
    double FundChargePerc(const TBenefit& m, std::int32_t Freq, double Premium, double FundSize,
                          std::uint32_t ExitTermMonths, std::uint32_t Month, double& Internal,
                          double& External) override {
        return CalcFundChargePerc(m.TableCode, m.FundingOption, m.Portfolio, m.ComVolIndicator, m.PackageCode, Freq,
                                  m.CoverTerm, m.ComUF, m.PercOfMaxCom, Premium, FundSize, ExitTermMonths, Month,
                                  Internal, External);
    }
    double InterestRate(const TBenefit& m, double FundChargePerc, double& IStar) override {
        return GetInterestRate(m.TableCode, m.FundingOption, m.PackageCode, m.Portfolio, FundChargePerc, m.CoverTerm,
                               IStar);
    }
    double SurrenderValue(const TBenefit& m, std::int32_t Month, std::int32_t Freq, double FundValue) override {
        return CalcSurrenderValue(m.TableCode, m.FundingOption, m.ComVolIndicator, m.PackageCode, m.CoverTerm, Month,
                                  Freq, m.PercOfMaxCom, m.ComUF, FundValue, m.TotBnfPrm, m.GrowthRate);
    }
    double ExitFeePercentage(const TBenefit& m, std::int32_t Month) override {
        // The cover term is held in years but passed in months, so 10 years go in as 120.
        return CalcExitFeePercentage(m.ComUF, m.PercOfMaxCom, m.CommissionTerm, m.CoverTerm * 12, Month);
    }
    double AdministrationCharge(const TBenefit& m) override {
        return GetAdministrationCharge(m.TableCode, m.FundingOption, m.ComVolIndicator, m.PackageCode, m.TotBnfPrm);
    }
    double CommissionMaximum(const TBenefit& m) override {
        return TPMDefinitionDSNImpl::BenefitCommissionMaximum(m.TableCode, m.MoneySource);
    }
    void SingleReductionInYield(TBenefit& m) override { TLumoraRIYCalc::CalcSingleRAReductionInYield(m); }
    void RecurringReductionInYield(TBenefit& m, const TIllustrativeValues& Row) override {
        TLumoraRIYCalc::CalcRecurringPremiumReductionInYield(m, Row);
    }
};

std::string Num(double v) { return FloatToStr(v); }


}  // namespace

TInvestmentSources& ProductInvestmentSources() {
    static TProductSources sources;
    return sources;
}

// The value at the start of the year of its premiums, each paid at the start of its month. A
// monthly rate of 0.01 gives about 11.37 premiums instead of 12; any frequency but 12 counts as
// one payment at the start.
double YearPremiumFactor(std::int32_t Freq, double IStar) {
    if (Freq != 12) return 1;
    // The closed form has no value at no growth; its limit is the twelve premiums.
    if (IStar == 0) return 12;
    return (1 - std::pow(1 + IStar, -12)) / (IStar / (1 + IStar));
}

// Takes a yearly rate, where YearPremiumFactor takes a monthly one, and first turns it into the
// equal monthly rate. A g of 0.03 gives about 0.00247 a month and a factor of about 11.84.
double GuaranteePremiumFactor(std::int32_t Freq, double g) {
    if (Freq != 12) return 1;
    if (g == 0) return 12;
    const double gm = std::pow(1 + g, 1.0 / 12) - 1;
    return (1 - std::pow(1 / (1 + gm), 12)) / (gm / (1 + gm));
}

// The sum of (1 + i) to the powers 0 to 11, about 12.68 at 0.01. No growth is handled apart
// because the formula would divide by zero.
double YearInterestSum(double i) { return i == 0 ? 12 : (std::pow(1 + i, 12) - 1) / i; }

void ProjectInvestmentYear(const TInvestmentProjection& P, std::int32_t Row, TDateTime ProjectionDate,
                           std::vector<TBenefit>& Benefits, std::vector<TIllustrativeValues>& Rows,
                           TInvestmentFundState& S, double& MatValue, TInvestmentSources& Src) {
    // Slot 1 is the main benefit, so Benefits needs at least two elements.
    TBenefit& main = Benefits[1];
    // This table code writes no illustration row and leaves the fund state and MatValue alone. Its
    // interest rate is set every year, the rest in the last year only.
    if (main.TableCode == "RFTS") {
        double iStar = 0;
        main.InterestRate = Src.InterestRate(main, 0, iStar);
        if (Row == P.Term) {
            main.AVAPerc = Src.CommissionMaximum(main);
            // The charge becomes a fraction here, 1.5 giving 0.015, and both percentages are on
            // the benefit before it is handed to the reduction in yield.
            main.AMAPerc = Src.AdministrationCharge(main) / 100;
            Src.SingleReductionInYield(main);
        }
        return;
    }

    if (Row == 1) {
        S.Fund = 0;
        S.SavedPremiums.clear();
        // Slot 0 is saved too, so that the positions match those of Benefits when the premiums are
        // put back.
        for (const TBenefit& b : Benefits) S.SavedPremiums.push_back(b.TotBnfPrm);
    }
    TIllustrativeValues& v = Rows[Row];
    const TIllustrativeValues& prev = Rows[Row - 1];
    const std::uint32_t month = static_cast<std::uint32_t>(Row) * 12;

    v.Premium = main.TotBnfPrm;
    // The premium is passed as a monthly amount: 1200 once a year and 100 twelve times a year both
    // give 100. S.Fund is still last year's closing fund.
    v.FundChargePerc = Src.FundChargePerc(main, P.Freq, v.Premium * P.Freq / 12, S.Fund, P.ExitTermMonths, month,
                                          v.InternalFundAdminFeePerc, v.ExternalFundAdminFeePerc);
    double iStar = 0;
    // Two rates come back: iStar drives the fund, while i is used for the fee build-up.
    const double i = Src.InterestRate(main, v.FundChargePerc, iStar);
    main.InterestRate = i;

    const double ffh = YearPremiumFactor(P.Freq, iStar);
    const bool guaranteed = P.GuaranteeRate != kNoGuaranteeRate;
    // The factor is worked out only with a guarantee, so the no-guarantee mark is never used as a
    // rate.
    const double gff = guaranteed ? GuaranteePremiumFactor(P.Freq, P.GuaranteeRate) : 0;
    const double growth = std::pow(1 + iStar, 12);
    if (P.Freq == 12)
        VX_ENGINE_TRACE("IStar (Monthly fund performance adjusted for fund charge) = " + Num(iStar) +
                        "; FFH (Discounting factor) =" + Num(ffh) + " * Power(1 + IStar, 12) = " + Num(S.Fund));
    VX_ENGINE_TRACE("HFundAcc (Normal Fund Value at end of prev year) =" + Num(S.Fund));

    const double aip = v.Premium * (1 - P.AllocationCharge);
    // The premiums are valued at the start of the year, so they grow with the opening fund. From
    // 1000, with 95 invested monthly at 0.01, (1000 + 95 * 11.37) * 1.1268 gives about 2344.
    S.Fund = (S.Fund + aip * ffh) * growth;
    VX_ENGINE_TRACE("actual amount that will be invested (AIP):= IllustrativeValues[yr].Premium * (1-Alloc(" +
                    Num(P.AllocationCharge) + "))=" + Num(aip));
    VX_ENGINE_TRACE(
        "HFundAcc (Normal Fund Value at end of year):= (HFundAcc (Normal Fund Value at end of prev year)+ AIP * FFH (=" +
        Num(ffh) + ") * Power(1 + IStar, 12) = " + Num(S.Fund));
    // The guarantee builds on the full premium, without the allocation charge taken from aip. At a
    // rate of 0, monthly premiums of 100 add 1200 a year.
    if (guaranteed) S.Guaranteed = (S.Guaranteed + main.TotBnfPrm * gff) * (1 + P.GuaranteeRate);

    v.Year = std::to_string(CalendarYear(ProjectionDate));
    v.Duration = Row;
    v.TableCode = main.TableCode;
    // Only the row is rounded. S.Fund goes on at full precision, while next year's fee is worked
    // out from this rounded figure.
    v.HighRate = RoundToDecimals(S.Fund, 2);
    // Without a guarantee the last row keeps the cover it had.
    if (guaranteed && main.CoverTerm == Row && Row > 9) v.SumAssured = S.Guaranteed;

    // The low value is asked for with a fund of 0, the high value with the projected fund.
    v.CashLow = Src.SurrenderValue(main, static_cast<std::int32_t>(month), P.Freq, 0);
    v.CashHigh = Src.SurrenderValue(main, static_cast<std::int32_t>(month), P.Freq, S.Fund);
    v.ExitFeePerc = Src.ExitFeePercentage(main, static_cast<std::int32_t>(month)) / 100;
    v.AIPAmount = aip;

    const double sStar = YearInterestSum(i);
    const double yearGrowth = std::pow(1 + i, 12);
    VX_ENGINE_TRACE("Get fund charge percentage for this month (Yr*12) = " + Num(v.FundChargePerc));
    VX_ENGINE_TRACE("Get Interest Rate for this year = " + Num(i));
    VX_ENGINE_TRACE("SStar = (Power(1 + InterestRate, 12) - 1) / InterestRate = " + Num(sStar));
    VX_ENGINE_TRACE("IllustrativeValues[yr].AIPAmount = " + Num(aip));
    VX_ENGINE_TRACE("freq = " + std::to_string(P.Freq));
    // Turns a yearly percentage into a monthly fraction: 0.6 becomes 0.0005.
    const double feeShare = v.InternalFundAdminFeePerc / 1200;
    if (P.Freq == 12) {
        // Last year's fees grow for twelve months and this year's are added. With i at 0, earlier
        // fees of 10, a fund of 1000, 95 invested, a premium of 100 and a share of 0.0005, that is
        // 10 + 0.0005 * (1095 + 500) * 12 = 19.57.
        v.AccumulatedFeeAmount = prev.AccumulatedFeeAmount * yearGrowth +
                                 feeShare * ((prev.HighRate + v.AIPAmount) * (1 + i) + 5 * v.Premium) * sStar;
        VX_ENGINE_TRACE("[yr] = " + std::to_string(Row) +
                        "IllustrativeValues[yr].AccumulatedFeeAmount:= IllustrativeValues[yr-1].AccumulatedFeeAmount (=" +
                        Num(prev.AccumulatedFeeAmount) +
                        ")*  Power(1 + InterestRate, 12)) + ((IllustrativeValues[yr].InternalFundAdminFeePerc / 100 / 12) * "
                        "((IllustrativeValues[yr-1].HighRate (=" +
                        Num(prev.HighRate) +
                        ") + IllustrativeValues[yr].AIPAmount) * (1 + InterestRate)+ (5 * IllustrativeValues[yr].Premium)) "
                        "* SStar) = " +
                        Num(v.AccumulatedFeeAmount));
    } else {
        // The same build-up without the five premiums: the figures above would give 10 + 0.0005 *
        // 1095 * 12 = 16.57.
        v.AccumulatedFeeAmount =
            prev.AccumulatedFeeAmount * yearGrowth + feeShare * (prev.HighRate + v.AIPAmount) * (1 + i) * sStar;
    }
    VX_ENGINE_TRACE("IllustrativeValues[yr].AccumulatedFeeAmount:= " + Num(v.AccumulatedFeeAmount));
    VX_ENGINE_TRACE("IllustrativeValues[yr-1].AccumulatedFeeAmount " + Num(prev.AccumulatedFeeAmount));
    VX_ENGINE_TRACE("IllustrativeValues[yr].InternalFundAdminFeePerc" + Num(v.InternalFundAdminFeePerc));
    VX_ENGINE_TRACE("IllustrativeValues[yr-1].HighRate " + Num(prev.HighRate));
    if (P.Freq != 12) {
        VX_ENGINE_TRACE("IllustrativeValues[yr].AIPAmount = " + Num(aip));
        VX_ENGINE_TRACE("Get Interest Rate for this year = " + Num(i));
        VX_ENGINE_TRACE("SStar = (Power(1 + InterestRate, 12) - 1) / InterestRate = " + Num(sStar));
        VX_ENGINE_TRACE("[yr] = " + std::to_string(Row) +
                        "IllustrativeValues[yr].AccumulatedFeeAmount:= IllustrativeValues[yr-1].AccumulatedFeeAmount *  "
                        "Power(1 + InterestRate, 12)) + ((IllustrativeValues[yr].InternalFundAdminFeePerc / 100 / 12) * "
                        "((IllustrativeValues[yr-1].HighRate + IllustrativeValues[yr].AIPAmount) * ((1 + InterestRate)) "
                        "* SStar) = " +
                        Num(v.AccumulatedFeeAmount));
    }
    v.LoyaltyBonusPayable = v.AccumulatedFeeAmount * 0.75;
    // Rewritten every year, so the last call decides; a projection ending before row 10 leaves 0.
    MatValue = Row < 10 ? 0 : S.Guaranteed;

    // The premiums saved in row 1 return before the reduction in yield is worked out, undoing any
    // change made to them between the years. A run that stops before P.Term does not get them
    // back.
    if (Row == P.Term) {
        for (std::size_t j = 0; j < Benefits.size() && j < S.SavedPremiums.size(); ++j)
            Benefits[j].TotBnfPrm = S.SavedPremiums[j];
        Src.RecurringReductionInYield(main, v);
    }
}

}  // namespace vx::engine
