// Investment charges, rates and guarantees of the fund projections and investment
// elements.
#include "engine/investmentcharges.h"

#include <algorithm>
#include <cmath>

#include "engine/commission.h"
#include "engine/enginecodes.h"
#include "engine/projectionhelpers.h"
#include "foundation/codelists.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/services.h"

namespace vx::engine {

namespace {

double Round2(double x) { return RoundToDecimals(x, 2); }
double Round6(double x) { return RoundToDecimals(x, 6); }

// Writes at trace level 1 exactly; at another level the figure is not logged.
void TraceValue(std::string_view name, double value) {
    if (ProgramSettings().PMTraceLevel == 1) LogIfEnabled(std::string(name) + pmframe::AppNumberText(value));
}

}  // namespace

TLumoraUserDetails GetUserDetails(TKDesignerQuoteDataEntity& Quote) {
    TLumoraUserDetails d;
    d.IsLumoraGroupUser = Quote.SpecialOffer() == "M";
    d.BrokerCode = Quote.IntermediaryCode();
    d.BrokerageCode = Quote.BrokerageCode();
    return d;
}

std::int32_t CalcGuaranteeExtension(std::int32_t GuaranteeTerm, std::int32_t CoverTerm, std::string_view BnfType) {
    const std::int32_t e = 2 * GuaranteeTerm - 1;
    // The whole-life case leaves before the cap, so CoverTerm has no effect on it. A guarantee
    // term of 5 gives 9; a cover term of 7 holds that to 7, but for whole life it stays 9.
    if (IsWholeLifeTermType(BnfType)) return e;
    return e >= CoverTerm ? CoverTerm : e;
}

double CalcExitFeePercentage(double UFC, double PercOfMaxCom, std::int32_t CommDiscTerm,
                             std::int32_t InitialSavingsTerm, std::int32_t ElapsedMonths) {
    const double t = CalcExitFeeTerm(CommDiscTerm, InitialSavingsTerm);
    if (t <= 0) return 0;  // no exit-fee term: nothing left to charge
    // Share of the exit-fee term still to run: month 45 of 60 leaves 0.25. The division keeps its
    // fraction because t is a double.
    double r = (t - ElapsedMonths) / t;
    if (r <= 0) r = 0;
    // Both parts shrink with r. The first follows the commission, the second is due even when the
    // commission is 0. With r = 0.25, UFC = 1 and PercOfMaxCom = 1 this is (0.0375 + 0.01875) *
    // 100 = 5.625.
    return (r * 0.3 * UFC * PercOfMaxCom * 0.5 + r * 0.075) * 100;
}

// Finds the months E still to be charged for, values the advice charges over them (H1 to H3), adds
// a share of the fund (X) and a flat amount (W), caps the sum and takes it off FundValue. The
// intermediate rounding is part of the result, so moving or merging a rounding step can change the
// amount by cents.
double CalcSurrenderValue(std::string_view TableCode, std::string_view FundingOption,
                          std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t CoverTerm,
                          std::int32_t Month, std::int32_t Freq, double PercOfMaxCom, double ComUF, double FundValue,
                          double Premium, double GrowthRate) {
    const TSurrenderValueFactors F = GetSurrenderValueFactors(TableCode, FundingOption, PackageCode);
    double FA = 0, PA = 0;
    TPMDatabaseLookups::LookupFundAndPremiumAdvice(PackageCode, Freq, CoverTerm, TableCode, FundingOption,
                                                   ComVolIndicator, Premium, FA, PA);
    // The rate starts at F.x in month 1 and loses 0.01 a year: month 13 takes off 12 / 1200. The
    // floor keeps X from turning into a credit in late months.
    const double k = std::max(F.x - (Month - 1) / 1200.0, 0.0);
    const double X = Round2(FundValue * k);
    const double W = CoverTerm < 3 ? 400 : 200;
    // Growth has no weight in the first 12 months, neither in V nor in the denominator of E.
    const double G = Month >= 13 ? GrowthRate / 100 : 0;
    // A yearly rate on the fund: advice, plus a growth part for the years of cover beyond F.g. For
    // shorter covers the bracket is held at 0 and advice alone remains.
    const double V = Round6(PercOfMaxCom * ComUF * FA + std::max(CoverTerm - F.g, 0.0) * G * F.f);
    const double B = Round6(PercOfMaxCom * ComUF * PA);

    double E = 0;
    if (F.term < CoverTerm) {
        const double D = CoverTerm - F.term;
        double denominator = F.e * D * G + F.d;
        if (!IsSUGroupBenefitType(TableCode)) denominator += D * F.m + F.n * (F.p - std::fabs(G - F.q));
        // Stops a division by exactly zero, which would make E infinite or undefined and spoil the
        // amounts built on it.
        if (denominator == 0)
            throw ESurrenderValueFactors("The surrender-value factors of " + std::string(TableCode) +
                                         " give no remaining term in month " + std::to_string(Month));
        E = F.a + (F.b - Month) * F.c / denominator;
        // Once the formula runs out no months remain, and H1, H2 and H3 all become 0.
        if (E <= 0) E = 0;
    } else {
        // Covers up to F.term count plain months: a cover term of 10 in month 25 leaves 95.
        E = CoverTerm * 12.0 - Month;
    }
    E = RoundToDecimals(E, 0);

    // Brings the premium to one month. With a frequency other than 12, Premium is taken as a
    // yearly total, so 2400 becomes 200.
    const double Pm = Freq == 12 ? Premium : Premium / 12;
    // A yearly rate; the twelfth root taken below turns it into a monthly one. At 0.06 and E = 12
    // the annuity is about 11.63 instead of 12.
    const double j = F.minsvi;
    // The monthly annuity of E months; at a rate of 0 it is E itself.
    const double annuity = j == 0 ? E : (1 - std::pow(1 + j, -E / 12)) / (std::pow(1 + j, 1.0 / 12) - 1);
    const double H1 = Round2(Pm * B * annuity);
    const double H2 = Round2(FundValue * E * V / 12);
    // E * (E + 1) / 2 adds up the months that the coming premiums are charged for, 6 when E = 3 (3
    // + 2 + 1), and the power discounts the sum over half of the remaining months.
    const double H3 = Round2(Pm * 0.5 * E * (E + 1) * V / 12 * std::pow(1 + j, -E / 24));
    // For RFTA the charge H2 on the present fund is left out and X counts once; otherwise H2 is
    // added and X counts twice. In both cases the deduction stops at a share of the fund, each
    // with its own factor.
    const double deduction = TableCode == "RFTA" ? Round6(std::min(F.minpup * FundValue, H3 + H1 + X + W))
                                                 : Round6(std::min(F.minsuv * FundValue, H3 + H2 + H1 + 2 * X + W));
    const double result = Round2(std::max(FundValue - deduction, 0.0));
    TraceValue("Surrender Value = ", result);
    return result;
}

void GetInvestmentFundInfo(std::int32_t PackageCode, std::string_view FundingOption, std::string_view TableCode,
                           std::string_view PortfolioCode, double& GCharge, std::string& FundManager) {
    // Only the name is reset here. GCharge keeps the caller's value until the lookup, which is why
    // CalcFundChargePerc starts it at 0.
    FundManager.clear();
    TPMDatabaseLookups::LookupGaurChargeAndFundManager(TableCode, FundingOption, PortfolioCode, PackageCode, GCharge,
                                                       FundManager);
}

std::string GetFundManager(std::int32_t PackageCode, std::string_view FundingOption, std::string_view TableCode,
                           std::string_view PortfolioCode) {
    return TPMDatabaseLookups::LookupFundManager(TableCode, FundingOption, PortfolioCode, PackageCode);
}

double CalcFundChargePerc(std::string_view TableCode, std::string_view FundingOption, std::string_view PortfolioCode,
                          std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t Freq,
                          std::int32_t ComTerm, double UFC, double MaxCommission, double Premium, double FundSize,
                          std::uint32_t ExitTerm, std::uint32_t CurrentMnth, double& InternalFundAdminFeePerc,
                          double& ExternalFundAdminFeePerc) {
    InternalFundAdminFeePerc = 0;
    ExternalFundAdminFeePerc = 0;
    double PB = 0, PA = 0, FB = 0, FA = 0;
    TPMDatabaseLookups::LookupPremSzAMFPercBeforeAndAfterExitTerm(ComVolIndicator, FundingOption, TableCode,
                                                                  PackageCode, Premium, PB, PA);
    TPMDatabaseLookups::LookupAMFBeforeAndAfterExitTerm(ComVolIndicator, FundingOption, TableCode, PackageCode,
                                                        FundSize, FB, FA);
    // The client gets the lower of the fund-size fee and the premium-size fee: 1.5 and 1.2 give
    // 1.2.
    const double before = std::min(FB, PB);
    const double after = std::min(FA, PA);
    double GCharge = 0;
    std::string FundManager;
    GetInvestmentFundInfo(PackageCode, FundingOption, TableCode, PortfolioCode, GCharge, FundManager);
    double AVF = 0;
    // The month equal to ExitTerm still counts as before the exit. Afterwards AVF stays 0, which
    // removes the commission part of the charge.
    if (CurrentMnth > ExitTerm) {
        InternalFundAdminFeePerc = after;
    } else {
        InternalFundAdminFeePerc = before;
        AVF = GetAVFPercentage(PackageCode, TableCode, FundingOption, ComTerm) / 100;
    }
    ExternalFundAdminFeePerc = InternalFundAdminFeePerc;
    if (FundManager == "A")
        TPMDatabaseLookups::LookupFundAndPremiumAndDUDARebateFees(PackageCode, Freq, ComTerm, TableCode, FundingOption,
                                                                 ComVolIndicator, PortfolioCode, Premium);
    if (TableCode == "RFTS") return (InternalFundAdminFeePerc / 100 + GCharge) / 12;
    // The fee is a percentage and is divided by 100, while GCharge is added as it stands and so
    // has to be a fraction. After the exit term a fee of 1.2 and a GCharge of 0.003 give 0.015 /
    // 12 = 0.00125 a month.
    return (InternalFundAdminFeePerc / 100 + UFC * 0.05 * MaxCommission / 0.025 * AVF + GCharge) / 12;
}

double GetPortfolioMgmntFee(std::string_view BenefitCode, std::string_view FundingOption, std::int32_t PackageCode,
                            std::string_view PortfolioCode, std::int32_t term) {
    return TPMDatabaseLookups::LookupMangmentFee(PortfolioCode, BenefitCode, FundingOption, term, PackageCode);
}

double GetInterestRate(std::string_view BenefitCode, std::string_view FundingOption, std::int32_t PackageCode,
                       std::string_view PortfolioCode, double FundChargePerc, std::int32_t term, double& IStar) {
    const double fee = GetPortfolioMgmntFee(BenefitCode, FundingOption, PackageCode, PortfolioCode, term);
    // The yearly fee is spread evenly over 12 months and taken from the grown amount, not from the
    // rate. A fee of 1.2 gives 1.007974 * 0.999 - 1, about 0.006966.
    const double rate = std::pow(1.1, 1.0 / 12) * (1 - fee / 100 / 12) - 1;
    // FundChargePerc must be a monthly fraction, as CalcFundChargePerc returns it, not a
    // percentage. With 0.00125 the rate above drops to about 0.005707.
    IStar = (1 + rate) * (1 - FundChargePerc) - 1;
    return rate;
}

double GetAVFPercentage(std::int32_t PackageCode, std::string_view TableCode, std::string_view FundingOption,
                        std::int32_t term) {
    return TPMDatabaseLookups::LookupAVFPercentage(FundingOption, TableCode, PackageCode, term);
}

double GetCommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm) {
    return TPMDatabaseLookups::LookupCommutationFactor(PackageCode, OutstandingTerm);
}

double CalcInvestmentAllocationCharge(std::string_view TableCode, std::string_view MoneySource,
                                      TDateTime InceptionDate, TDateTime PaymentDate, double UpFrontCommission,
                                      double MaxCommission, double Premium) {
    // Dates, premium and money source play no part here. An up-front commission of 40 and a
    // maximum of 3 give 0.6 * 0.03 * 0.057 = 0.001026.
    if (TableCode != "RFTS") return (1 - UpFrontCommission / 100) * (MaxCommission / 100) * 0.057;
    const double a =
        ProductDefinitionsService().BenefitCommissionMaximum(std::string(TableCode), std::string(MoneySource)) / 100;
    const double i = GetSinglePremiumInterimInterestRate();
    const double c = CheckAMAPremiumRange(Premium) / 100;
    // Truncation drops the time of day, so whole days are counted, and the order of the two dates
    // does not matter.
    const double d = std::fabs(std::trunc(PaymentDate) - std::trunc(InceptionDate));
    const double vat = TPMDefinitionDSNImpl::GetVAT();
    // VAT is added to the commission but not to c. Interest for the days between the dates offsets
    // the charges: charges of 0.03 stay 0.03 on day 0, but at i = 0.05 and 73 days they fall to
    // about 0.0205. A long gap can make the result negative.
    return 1 - (1 - (MaxCommission / 100 * a * (1 + vat) + c)) * std::pow(1 + i, d / 365);
}

double CalcInvestmentGauranteeRate(std::string_view TableCode, std::string_view FundingOption,
                                   std::string_view PortfolioCode, std::string_view ComVolIndicator,
                                   std::int32_t PackageCode, std::int32_t Freq, std::int32_t term,
                                   double MaxCommission, double Premium) {
    const double FA = TPMDatabaseLookups::LookupFundAdviceForInvestmentGauranteeRate(
        PackageCode, Freq, term, TableCode, FundingOption, ComVolIndicator, Premium);
    const double GR =
        TPMDatabaseLookups::LookupGaurRateForInvestmentGauranteeRate(TableCode, FundingOption, PortfolioCode, PackageCode);
    // The lookup marks a missing rate with -999, compared with a tolerance because it is a double.
    // The marker goes back on the percentage scale, so callers must test for it before calculating
    // with the result.
    if (std::fabs(GR + 999) < 1e-9) return -99900;
    // The part of the fund advice not taken as commission raises the rate: GR = 5, FA = 2 and
    // MaxCommission = 25 give (0.05 + 0.75 * 0.02) * 100 = 6.5.
    return RoundToDecimals((GR / 100 + (1 - MaxCommission / 100) * FA / 100) * 100, 4);
}

}  // namespace vx::engine
