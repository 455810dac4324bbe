// Gross investment rates, rewards percentages, the as-and-when table, the allocation
// split of a single premium and the quote charges.
#include "engine/grossrates.h"

#include <algorithm>
#include <cmath>

#include "engine/enginecodes.h"
#include "engine/projectionhelpers.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/memtable.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/services.h"

namespace vx::engine {

namespace {

// Applied as the last step to the finished rates, so fees and bonus are added to unrounded
// figures: 11.0605 becomes 11.1.
double Round1(double x) { return RoundToDecimals(x, 1); }

bool IsSUGroupCode(std::string_view code) { return code == "IMVS" || code == "SU"; }
bool IsUAGroupCode(std::string_view code) { return code == "RFTA" || code == "RFTS" || code == "UA"; }

// Whole days between two dates, in either order.
double DaysBetween(TDateTime a, TDateTime b) { return std::fabs(std::trunc(b) - std::trunc(a)); }

// Fund manager "A" adds a bonus to the gross rates.
double FundManagerBonus(std::string_view FundManager) { return FundManager == "A" ? 0.75 : 0; }

// The commission indicator of the current benefit's rates: "X" for the SU group, else
// "C" for money from a transferring fund, else "V".
std::string CommissionIndicator(TKDesignerQuoteDataEntity& quote, bool xForRFTA) {
    // The flag decides whether "RFTA" counts as "X". CalcCharges sets it and CalcGrossRate does
    // not, so the same benefit can carry different indicators in the two.
    const std::string code = quote.BenefitDescription();
    if (IsSUGroupCode(code) || (xForRFTA && code == "RFTA")) return "X";
    return quote.BenefitMoneyFromTransferringFund() ? "C" : "V";
}

// The monthly premiums of the current benefit's riders, waivers or the others.
double RiderPremiums(TKDesignerQuoteDataEntity& quote, bool waivers) {
    // Made before First(), because the loop moves the rider table away from the record the caller
    // was on.
    TQuotePositionGuard places(quote);
    double total = 0;
    TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // The comparison picks one side: true adds up the waivers, false the other riders, so the two
    // calls together count each rider once. No riders give 0.
    for (riders.First(); !riders.Eof(); riders.Next())
        if (IsWaiverType(quote.RiderTermType()) == waivers) total += quote.RiderMonthlyPremium();
    return total;
}

}  // namespace

double TGrossRateSource::CumulativeROPPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                 std::string_view OvalisStatus, std::int32_t PackageCode) {
    // The funding option comes before the table code here, while the functions below take the
    // table code first. Both are string views, so swapped arguments would still compile.
    return TPMDatabaseLookups::LookupCumulativeROPPercentage(FundingOption, TableCode, OvalisStatus, PackageCode);
}

double TGrossRateSource::OvalisDiscountPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                  std::string_view OvalisStatus, std::int32_t PackageCode) {
    return TPMDatabaseLookups::LookupOvalisDiscountPercentage(FundingOption, TableCode, OvalisStatus, PackageCode);
}

TGrossRateValues TGrossRateSource::GrossRateValues(std::string_view TableCode, std::string_view FundingOption,
                                                   std::string_view PortfolioCode, std::int32_t PackageCode,
                                                   std::int32_t Term) {
    // Starts from a fresh record, so nothing of an earlier lookup is left in it. The callers use
    // LOALow and LOAHigh as fractions, but Fee and Charge as percentages.
    TGrossRateValues v;
    TPMDatabaseLookups::LookupGrossRateValues(v.LOALow, v.LOAHigh, v.Portfolio, v.Fee, v.MFee, v.FundManager,
                                              v.Charge, TableCode, FundingOption, PortfolioCode, PackageCode, Term);
    return v;
}

// LOARate is expected in per cent here: CalcGrossRate multiplies the looked-up fraction by 100
// before it asks.
double TGrossRateSource::ARate(std::string_view TableCode, std::string_view FundingOption, std::string_view Indicator,
                               double Commission, double LOARate, double Upfront, double Premium,
                               std::int32_t PackageCode, std::int32_t Term) {
    return TPMDatabaseLookups::LookupARate(TableCode, FundingOption, Indicator, Commission, LOARate, Upfront, Premium,
                                           PackageCode, Term);
}

double TGrossRateSource::BenefitCommissionMaximum(std::string_view TableCode, std::string_view MoneySource) {
    return ProductDefinitionsService().BenefitCommissionMaximum(std::string(TableCode), std::string(MoneySource));
}

// Used as a yearly fraction in 1 + i, as VAT is in 1 + vat. AMAPremiumCharge and
// BenefitCommissionMaximum are percentages that the callers divide by 100, and a replacement
// source has to keep to the same units.
double TGrossRateSource::SinglePremiumInterimInterestRate() { return GetSinglePremiumInterimInterestRate(); }

double TGrossRateSource::AMAPremiumCharge(double Premium) { return CheckAMAPremiumRange(Premium); }

double TGrossRateSource::VAT() { return TPMDefinitionDSNImpl::GetVAT(); }

// One shared object, built on the first call. It has to be a reference to the base class so that a
// caller can pass a source with rates of its own.
TGrossRateSource& ProductModelGrossRates() {
    static TGrossRateSource source;
    return source;
}

void CalcCumulativeROPPercentage(std::string_view TableCode, std::string_view FundingOption,
                                 std::string_view OvalisStatus, std::int32_t PackageCode, std::int32_t term,
                                 double ROP1, double& Percentage, double& CumulativePercentage, double& ROP2,
                                 TGrossRateSource& Source) {
    const double p = Source.CumulativeROPPercentage(FundingOption, TableCode, OvalisStatus, PackageCode);
    Percentage = p;
    // Five times the percentage for each year, up to ten years. With p 0.5, a term of 4 gives 10
    // and a term of 15 gives 25, so a ROP1 of 1,000 becomes 1,100 or 1,250.
    CumulativePercentage = std::min(term, 10) * 5 * p;
    ROP2 = ROP1 * (1 + CumulativePercentage / 100);
}

void GetOvalisPercentage(std::string_view TableCode, std::string_view FundingOption, std::string_view OvalisStatus,
                         std::int32_t PackageCode, double& Percentage, TGrossRateSource& Source) {
    Percentage = Source.OvalisDiscountPercentage(FundingOption, TableCode, OvalisStatus, PackageCode);
}

void GetOvalisStatusAndDisountPercentage(TMemTable& AOvalisTable) {
    // Goes straight to the product model, as the as-and-when table below does; a source passed to
    // the other functions has no effect on either.
    TPMDatabaseLookups::LookupOvalisStatusAndDisountPercentage(AOvalisTable);
}

void GetAsAndWhenCommissionPercentage(TMemTable& APercentageTable, TDateTime ARateDate) {
    TPMDatabaseLookups::LookupAsAndWhenCommissionPercentage(APercentageTable, ARateDate);
}

void CalcAllocationChargeAndInterest(std::string_view TableCode, std::string_view MoneySource,
                                     TDateTime InceptionDate, TDateTime PaymentDate, double UpFrontCommission,
                                     double MaxCommission, double Premium, double& AdminAllocationCharge,
                                     double& AdviceAllocationCharge, double& InterimInterest,
                                     TGrossRateSource& Source) {
    // Other benefits pay one administration charge, lowered by the part of the commission taken
    // upfront, and ask nothing of the source. Upfront 50, maximum 100 and a premium of 1,000 give
    // 0.5 * 1 * 0.057 * 1,000 = 28.50.
    if (TableCode != "RFTS") {
        AdminAllocationCharge = (1 - UpFrontCommission / 100) * (MaxCommission / 100) * 0.057 * Premium;
        AdviceAllocationCharge = 0;
        InterimInterest = 0;
        return;
    }
    const double a = Source.BenefitCommissionMaximum(TableCode, MoneySource) / 100;
    const double i = Source.SinglePremiumInterimInterestRate();
    const double c = Source.AMAPremiumCharge(Premium) / 100;
    const double d = DaysBetween(InceptionDate, PaymentDate);
    const double vat = Source.VAT();
    // The share of the maximum commission that was chosen, with VAT on top: 50 per cent of a 4 per
    // cent maximum at a VAT of 0.15 is 0.5 * 0.04 * 1.15 = 0.023.
    const double advice = MaxCommission / 100 * a * (1 + vat);
    AdminAllocationCharge = Premium * c;
    AdviceAllocationCharge = Premium * advice;
    // Interest runs on what both charges leave. With advice 0.023 and c 0.01, a premium of 100,000
    // leaves 96,700, and 365 days at 0.07 earn 6,769.
    InterimInterest = Premium * (1 - (advice + c)) * (std::pow(1 + i, d / 365) - 1);
}

void CalcSingleGrossRate(std::string_view TableCode, std::string_view FundingOption, std::string_view BnfType,
                         std::string_view PortfolioCode, std::string_view ComVolIndicator, std::string_view BrokerCode,
                         std::int32_t PackageCode, std::int32_t term, std::int32_t LifeANB, double MaxCommission,
                         double Prem, TDateTime InceptionDate, TDateTime PaymentDate,
                         std::string_view transFerringFund, double& GrossRateH, double& GrossRateL, double& MFee,
                         TGrossRateSource& Source) {
    (void)BnfType, (void)ComVolIndicator, (void)BrokerCode, (void)LifeANB;
    // Refused before any lookup, with the outputs still untouched; a term of 0 would divide by
    // zero in the spread below.
    if (term < 1) throw EGrossRateInput("No gross rate for a term of " + std::to_string(term) + " years");
    const TGrossRateValues v = Source.GrossRateValues(TableCode, FundingOption, PortfolioCode, PackageCode, term);
    const double a = Source.BenefitCommissionMaximum(TableCode, transFerringFund);
    const double i = Source.SinglePremiumInterimInterestRate();
    const double c = Source.AMAPremiumCharge(Prem);
    const double d = DaysBetween(InceptionDate, PaymentDate);
    const double vat = Source.VAT();
    // The share of the premium invested, grown with the interim interest to payment.
    const double m = (1 - (MaxCommission / 100 * a / 100 * (1 + vat) + c / 100)) * std::pow(1 + i, d / 365);
    // Written as a negation so that a result that is not a number is refused too. The root below
    // needs a positive share.
    if (!(m > 0)) throw EGrossRateInput("No gross rate: the charges take the whole premium");
    const double bonus = FundManagerBonus(v.FundManager);
    // Charges are spread over ten years at most, so a term of 15 has the same spread as a term of
    // 10.
    const double o = std::min(term, 10);
    // The yearly factor that earns the charges back over o years: m 0.95 over ten years gives
    // about 1.00514.
    const double spread = std::pow(1 / m, 1 / o);
    // The growth factor in per cent, less the 100 of the capital itself. With that spread, LOAHigh
    // 0.09, fee and charge of 1.5 together and no bonus, it is 109.56 + 1.5 - 100, rounded to
    // 11.1.
    GrossRateH = Round1(v.Fee + v.Charge + spread * (v.LOAHigh + 1) * 100 + bonus - 100);
    GrossRateL = Round1(v.Fee + v.Charge + spread * (v.LOALow + 1) * 100 + bonus - 100);
    MFee = v.MFee;
}

// The highest band bound not above the commission. Together with UpperCommissionBand it encloses
// the value: 60 lies between 50 and 75, and from 100 on both give 100.
double LowerCommissionBand(double Commission) {
    if (Commission < 25) return 0;
    if (Commission < 50) return 25;
    if (Commission < 75) return 50;
    if (Commission < 100) return 75;
    return 100;
}

// A value right on a bound belongs to the band above it: 25 gives 50 here and 25 as the lower
// bound, so interpolation starts exactly at the rate for 25.
double UpperCommissionBand(double Commission) {
    if (Commission < 25) return 25;
    if (Commission < 50) return 50;
    if (Commission < 75) return 75;
    return 100;
}

// Below 50 both premium bounds are 50, and from 2,500 on both are 2,500, so the rate stays flat
// outside the table instead of being extended.
double LowerPremiumBand(double Premium) {
    if (Premium < 200) return 50;
    if (Premium < 250) return 200;
    if (Premium < 500) return 250;
    if (Premium < 1000) return 500;
    if (Premium < 2500) return 1000;
    return 2500;
}

double UpperPremiumBand(double Premium) {
    if (Premium < 50) return 50;
    if (Premium < 200) return 200;
    if (Premium < 250) return 250;
    if (Premium < 500) return 500;
    if (Premium < 1000) return 1000;
    return 2500;
}

std::string GrossRateGrowthIndicator(std::string_view GrowthType, double GrowthPercentage) {
    // This growth type ignores the percentage.
    if (GrowthType == "PVPI") return "2";
    constexpr double tolerance = 1e-9;
    // The tolerance keeps a percentage that has picked up a tiny calculation error in its band, at
    // zero as well as at the upper bounds.
    if (GrowthPercentage < -tolerance) return "";
    const struct {
        double Upper;
        const char* Indicator;
    } bands[] = {{2, "1"}, {6, "2"}, {8, "3"}, {12.5, "4"}, {17.5, "5"}, {20, "6"}};
    // The first band that reaches the value wins, so the bounds have to stay in rising order: 6
    // gives "2" and 6.5 gives "3". Above 20 there is no indicator, as below zero.
    for (const auto& b : bands)
        if (GrowthPercentage <= b.Upper + tolerance) return b.Indicator;
    return "";
}

double InterpolateGrossRate(const std::function<double(double Commission, double Upfront, double Premium)>& Rate,
                            double Upfront, double MaxCommission, double Premium) {
    // Linear along one axis between the band's bounds; the lower bound's value when the
    // band has no width.
    auto along = [](double x, double lo, double hi, const std::function<double(double)>& f) {
        const double low = f(lo);
        // Equal bounds would divide by zero, and leaving here also spares the second lookup.
        // Otherwise a premium of 300 between 250 at 10 and 500 at 11 gives 10 + 50 / 250 * 1 =
        // 10.2.
        if (!(hi > lo)) return low;
        return low + (x - lo) / (hi - lo) * (f(hi) - low);
    };
    const double c0 = LowerCommissionBand(MaxCommission), c1 = UpperCommissionBand(MaxCommission);
    const double u0 = LowerCommissionBand(Upfront), u1 = UpperCommissionBand(Upfront);
    const double p0 = LowerPremiumBand(Premium), p1 = UpperPremiumBand(Premium);
    // Interpolates along the commission first, then the upfront share, then the premium. With
    // width on all three axes, Rate is asked for the eight corners around the point.
    return along(Premium, p0, p1, [&](double p) {
        return along(Upfront, u0, u1, [&](double u) {
            return along(MaxCommission, c0, c1, [&](double c) { return Rate(c, u, p); });
        });
    });
}

void CalcGrossRate(TKDesignerQuoteDataEntity& FQuote, double& GrossRateH, double& GrossRateL,
                   double& GrossRateBoosterH, double& GrossRateBoosterL, double& GrossRateAdjH, double& GrossRateAdjL,
                   double& MFee, TAnyDBTable& IllusValues, double BoosterValue, TGrossRateSource& Source) {
    (void)GrossRateAdjH, (void)GrossRateAdjL;
    const std::string tableCode = FQuote.BenefitDescription();
    const std::string fundingOption = FQuote.BenefitFundingOption();
    const std::string portfolio = FQuote.BenefitPortfolio();
    const std::string growthType = FQuote.BenefitGrowthType();
    const std::int32_t term = FQuote.BenefitTerm();
    const double maxCommission = FQuote.BenefitCommissionMaximum();
    const double growth = FQuote.BenefitGrowthPercentage();
    const double upfront = FQuote.BenefitCommissionUpfront();
    const std::int32_t package = FQuote.PackageCode();
    // Waiver premiums are taken out before the premium picks a band; the other riders stay in.
    double premium = FQuote.BenefitTotalPremium() - RiderPremiums(FQuote, true);
    const std::string indicator = CommissionIndicator(FQuote, false);

    // A single premium has a calculation of its own and no booster rates. It leaves before the
    // conversion to a monthly premium, so its charges are based on the whole amount.
    if (tableCode == "RFTS") {
        CalcSingleGrossRate(tableCode, fundingOption, FQuote.BenefitTermType(), portfolio, indicator,
                            FQuote.BrokerageCode(), package, term, FQuote.LifeAssuredAgeNextBirthday(), maxCommission,
                            premium, FQuote.InceptionDate(), FQuote.BenefitPaymentDate(), FQuote.BenefitMoneySource(),
                            GrossRateH, GrossRateL, MFee, Source);
        GrossRateBoosterH = 0;
        GrossRateBoosterL = 0;
        return;
    }

    const TGrossRateValues v = Source.GrossRateValues(tableCode, fundingOption, portfolio, package, term);
    const std::string growthIndicator = GrossRateGrowthIndicator(growthType, growth);
    // The rate table is read by monthly premium, so other frequencies are converted: 11,500
    // becomes 1,000.
    if (FQuote.LmrQuoteFrequency() != "M") premium /= 11.5;

    double mLowRate = 0, mHighRate = 0;
    TMemTable& illus = IllusValues.ClientDataSet();
    if (!illus.IsEmpty()) {
        // The booster rates come from the last record, and the table is left standing on it. With
        // an empty table both rates stay 0, which the lambda below takes as having no booster
        // rate.
        illus.Last();
        mLowRate = illus.FieldByName("MLOWRATE").AsFloat();
        mHighRate = illus.FieldByName("MHIGHRATE").AsFloat();
    }

    struct TRates {
        double Gross, Booster;
    };
    // The gross and booster rate at one LOA rate (per cent), before fees.
    auto rates = [&](double loa, double mRate) {
        // The premium is fixed while upfront and maximum commission vary, because the booster
        // compares rates at other commissions than the quote's own.
        auto at = [&](double up, double max) {
            return InterpolateGrossRate(
                [&](double c, double u, double p) {
                    return Source.ARate(tableCode, fundingOption, growthIndicator, c, loa, u, p, package, term);
                },
                up, max, premium);
        };
        TRates r{at(upfront, maxCommission), 0};
        // These three leave out the upfront commission: at the benefit's maximum, at none and at
        // 25 per cent.
        const double zero = at(0, maxCommission), none = at(0, 0), quarter = at(0, 25);
        const double c = maxCommission / 100;
        // The rate the booster gives up, spread over the commission it replaces.
        const double given = c > 0 ? (zero - none) / (c * 0.075) : (quarter - none) / 0.01875;
        if (mRate != 0) {
            // With given 8, a BoosterValue of 1 and mRate 20, the booster rate lies 8 * 0.05 = 0.4
            // below the gross rate.
            r.Booster = r.Gross - given * (BoosterValue / mRate);
        } else {
            LogMessage("CalcGrossRate: no booster rate in the illustration values; the booster rate is the gross rate");
            r.Booster = r.Gross;
        }
        return r;
    };
    // The outputs are set after both sets of rates are complete, so a lookup that throws leaves
    // them as they were.
    const TRates low = rates(v.LOALow * 100, mLowRate);
    const TRates high = rates(v.LOAHigh * 100, mHighRate);
    const double add = v.Fee + v.Charge + FundManagerBonus(v.FundManager);
    GrossRateL = Round1(low.Gross + add);
    GrossRateH = Round1(high.Gross + add);
    GrossRateBoosterL = Round1(low.Booster + add);
    GrossRateBoosterH = Round1(high.Booster + add);
    MFee = v.MFee;
}

void CalcCharges(TKDesignerQuoteDataEntity& FQuote, double& AdvicePremiumCharge, double& AdviceFundCharge,
                 double& AdminPremiumCharge, double& AdminFundCharge, double& AsWhenAllocationCharge,
                 double& InterestOnLumpSum, double& NetPremium, double& VATPercentage, double& RebateDUDA) {
    (void)AdvicePremiumCharge, (void)AdviceFundCharge, (void)AdminPremiumCharge, (void)AdminFundCharge,
        (void)AsWhenAllocationCharge, (void)InterestOnLumpSum, (void)NetPremium, (void)VATPercentage;
    // Set ahead of the lookup, so the caller finds 0 here even though the call below raises.
    RebateDUDA = 0;
    const std::string tableCode = FQuote.BenefitDescription();
    std::int32_t term = FQuote.BenefitTerm();
    std::int32_t freq = FQuote.LmrQuoteFrequency() == "A" ? 1 : 12;
    if (tableCode == "RFTS") term = freq = 99;
    // Here "RFTA" counts as "X", unlike in CalcGrossRate.
    const std::string indicator = CommissionIndicator(FQuote, true);
    // Stays 0 for benefits outside the two groups. Inside them the riders other than waivers are
    // added to the benefit's own premium.
    double premium = 0;
    if (IsSUGroupCode(tableCode) || IsUAGroupCode(tableCode))
        premium = FQuote.BenefitMonthlyPremium() + RiderPremiums(FQuote, false);
    // The product model has no rebate fees: this raises.
    TPMDatabaseLookups::LookupFundAndPremiumAndDUDARebateFees(FQuote.PackageCode(), freq, term, tableCode,
                                                              FQuote.BenefitFundingOption(), indicator,
                                                              FQuote.BenefitPortfolio(), premium);
}

}  // namespace vx::engine
