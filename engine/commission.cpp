/*
 * Works out commission at two levels: for one benefit with its riders from the engine array, and
 * for the whole quote from the amounts on its benefit rows. The main benefit's code picks the
 * formula for the array: a share of premium, an upfront and as-and-when split, or a rate that
 * grows with the term. The quote totals add the first- and second-year amounts already on the
 * rows, so those must be stored beforehand, and then commission on the policy fee and value adds.
 * Small term and annuity helpers serve these formulas and can also be called alone.
 */
#include "engine/commission.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/enginecodes.h"
#include "foundation/rounding.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx::engine {

namespace {

constexpr double kRatePerTermYear = 0.0325;
constexpr double kRateCap = 0.85;
constexpr double kMonthlyMultiplier = 11.4;
// The rate cap is reached between 26 years (0.845) and 27 (0.8775, cut to 0.85), so holding a term
// to 27 years leaves its rate unchanged.
constexpr std::int32_t kTotalsTermCap = 27;

// Ten years give 0.325. There is no lower limit, so a negative term would give a negative rate.
double CommissionRate(std::int32_t term) { return std::min(term * kRatePerTermYear, kRateCap); }


// The age next birthday of every life by number. Making a life current refilters the
// benefits, so the ages are gathered before the benefits are walked.
std::map<std::string, std::int32_t> AgesOfLives(TKDesignerQuoteDataEntity& q, TMemTable& roles) {
    // Keyed by life number; emplace keeps the first age if a number comes twice.
    std::map<std::string, std::int32_t> ages;
    for (roles.First(); !roles.Eof(); roles.Next()) ages.emplace(q.LifeAssuredSeqNo(), q.LifeAssuredAgeNextBirthday());
    return ages;
}

}  // namespace

void CalcBenefitCommission(const TBenefitArray& Benefits, std::int32_t Frequency, TBenefitCommission& Result,
                           bool AsAndWhenShare, TPremiumRates& Rates) {
    Result.UpfrontValue = 0;
    Result.AsWhenValue = 0;
    Result.AsAndWhenAmount = 0;
    // The yearly lists only grow, with zeros, and are indexed like the benefit array, so element 0
    // is not a benefit.
    if (Result.FirstYear.size() < Benefits.size()) Result.FirstYear.resize(Benefits.size(), 0.0);
    if (Result.SecondYear.size() < Benefits.size()) Result.SecondYear.resize(Benefits.size(), 0.0);
    if (Benefits.size() < 2) return;
    const TBenefit& main = Benefits[1];
    const double vat = Rates.VAT();
    const double monthly = Frequency != 1 ? kMonthlyMultiplier : 1;
    double asAndWhenSum = 0;
    std::int32_t maxAWTerm = -1;  // asked once, when first needed

    // Term-based commission of one element. The upfront share and percentage of maximum come from
    // the main benefit, also for a rider. With a premium of 100, a rate of 0.325, both shares 1,
    // no VAT and monthly payment, the first year is 100 x 0.325 x 11.4 = 370.50 and the second
    // 123.50.
    auto riskCommission = [&](std::size_t i, double rate) {
        const double p = Benefits[i].TotBnfPrm;
        const double c = rate * p * main.ComUF * main.PercOfMaxCom * (1 + vat) * monthly;
        Result.FirstYear[i] = RoundToDecimals(c, 2);
        // A third of the unrounded amount, so that rounding is not applied twice.
        Result.SecondYear[i] = RoundToDecimals(c / 3, 2);
        if (!AsAndWhenShare) return;
        const TBenefit& e = Benefits[i];
        if (maxAWTerm < 0) maxAWTerm = Rates.MaxAWCommTerm();
        // A cover longer than the maximum as-and-when term is rated at that maximum; otherwise the
        // commission term counts. With a maximum of 10, a cover of 15 years uses 10.
        std::int32_t t = maxAWTerm;
        if (e.CoverTerm <= t) t = e.CommissionTerm;
        const double pct = Rates.AsAndWhenRatePercentage(e.TableCode, t, e.RateDate);
        asAndWhenSum += p * (main.PercOfMaxCom * main.ComAsWhen * pct);
        // The running sum stays unrounded and is turned from percent on each pass, so the last
        // element leaves the total.
        Result.AsAndWhenAmount = asAndWhenSum / 100;
    };

    // The main benefit's code chooses the branch for its riders too.
    const std::string_view mainCode = main.TableCode;
    for (std::size_t i = 1; i < Benefits.size(); ++i) {
        const TBenefit& e = Benefits[i];
        const double p = e.TotBnfPrm;
        if (mainCode == "RFTS") {
            const double m = Rates.BenefitCommissionMaximum(mainCode, main.MoneySource) / 100;
            Result.UpfrontValue += p * m * main.PercOfMaxCom;
            Result.AsWhenValue = 0;
        } else if (mainCode == "IMVS" || mainCode == "RFTA") {
            // A premium waiver rider on these products earns term-based commission, with its rate
            // taken from the cover term and not the commission term.
            if (TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(e.TableCode)) {
                riskCommission(i, CommissionRate(e.CoverTerm));
            } else {
                const double m = Rates.BenefitCommissionMaximum(mainCode, "") / 100;
                // ComUF splits the commission: at 0.6, 60% is taken upfront, valued by the annuity
                // factor over the main benefit's commission term, and 40% goes to the as-and-when
                // value per premium.
                Result.UpfrontValue +=
                    AFactor(static_cast<std::uint32_t>(Frequency), main.CommissionTerm) * p * main.ComUF *
                    main.PercOfMaxCom * m;
                Result.AsWhenValue += m * p * (1 - main.ComUF) * main.PercOfMaxCom;
                Result.FirstYear[i] = 0;
                Result.SecondYear[i] = 0;
            }
        } else {
            riskCommission(i, CommissionRate(e.CommissionTerm));
            Result.UpfrontValue = 0;
            Result.AsWhenValue = 0;
        }
    }
}

// Includes the as-and-when share and stores only that amount in the quote; the other figures stay
// in Result for the caller.
void CalcBenefitCommission(const TBenefitArray& Benefits, std::int32_t Frequency, TBenefitCommission& Result,
                           TKDesignerQuoteDataEntity& Quote, TPremiumRates& Rates) {
    CalcBenefitCommission(Benefits, Frequency, Result, true, Rates);
    Quote.SetBenefitCommissionAsAndWhenAmount(Result.AsAndWhenAmount);
}

// The floor of 10 years applies to the age part only, so a shorter remaining savings term still
// wins. With enough savings term left, "UA" gives 16 at age 50 and 10 at age 60; another type
// gives 13 at age 62.
std::int32_t CommissionDiscountTerm(std::int32_t RemainingSavingsTerm, std::int32_t ANB, std::string_view BnfType) {
    if (BnfType == "UA") return std::min({RemainingSavingsTerm, std::max(66 - ANB, 10), 25});
    return std::min({RemainingSavingsTerm, std::max(75 - ANB, 10), 15});
}

// Half the discount term in months, held between 60 and 120: 8 years give 60, 15 give 90 and 25
// give 120. An initial term of up to 60 is returned unchanged.
double CalcExitFeeTerm(std::int32_t CommDiscTerm, std::int32_t InitialSavingsTerm) {
    if (InitialSavingsTerm <= 60) return InitialSavingsTerm;
    return std::clamp(CommDiscTerm * 12.0 / 2, 60.0, 120.0);
}

// The rate per period that compounds to the annual rate: 0.06 at 12 periods is about 0.00487, not
// 0.005. Frequency must not be 0.
double FrequencyRate(double AnnualRate, double Frequency) { return std::pow(1 + AnnualRate, 1 / Frequency) - 1; }

// Present value of 1 paid at the start of each period at 6% a year. One payment a year for two
// years gives 1 + 1/1.06, about 1.943.
double AFactor(std::uint32_t Frequency, double term) {
    const double i = FrequencyRate(0.06, Frequency);
    const double n = Frequency * term;
    return (1 - std::pow(1 + i, -n)) / (i / (1 + i));
}

void CalcTotalCommission(TKDesignerQuoteDataEntity& Quote, TPremiumRates& Rates) {
    const double vat = Rates.VAT();
    const double monthly = Quote.LmrQuoteFrequency() == "A" ? 1 : kMonthlyMultiplier;
    double firstTotal = 0, secondTotal = 0, maxCom = 0;
    std::int32_t maxTerm = 0;
    {
        TQuotePositionGuard places(Quote);
        auto* roles = Quote.Table(TQuoteTable::LifeRole);
        auto* benefits = Quote.Table(TQuoteTable::Benefits);
        if (roles && benefits) {
            TMemTable& r = roles->ClientDataSet();
            TMemTable& b = benefits->ClientDataSet();
            const std::map<std::string, std::int32_t> ages = AgesOfLives(Quote, r);
            auto ageOf = [&](const std::string& seqNo) {
                auto it = ages.find(seqNo);
                return it == ages.end() ? 0 : it->second;
            };
            for (r.First(); !r.Eof(); r.Next()) {
                for (b.First(); !b.Eof(); b.Next()) {
                    // These benefits add no commission and don't influence the term or maximum
                    // used for the fee below.
                    if (Quote.BenefitDescription() == "RFTS") continue;
                    firstTotal += Quote.BenefitFirstYearCommission();
                    secondTotal += Quote.BenefitSecondYearCommission();
                    std::int32_t anb = ageOf(Quote.BenefitLifeAssuredSeqNo());
                    const std::string second = Quote.BenefitSubLifeAssuredSeqNo();
                    // On two lives the younger age counts. A life number that is not found counts
                    // as age 0.
                    if (!second.empty()) anb = std::min(anb, ageOf(second));
                    const std::string type = Quote.BenefitTermType();
                    const std::int32_t benefitTerm = Quote.BenefitTerm();
                    std::int32_t term;
                    // Listed types and unknown ones keep the entered term; the others are limited
                    // by age. A "UA" term of 20 at age 50 becomes 16, an "FE" is 5 at age 70, and
                    // a whole-life type is 35 at age 40 before the cap below.
                    if (IsOneOf(type, {"TR", "TF", "HT", "PH", "HF", "DT", "OT", "DF", "RR", "WD", "DW", "GV", "GT",
                                       "GB", "GS", "LT", "LF", "EP", "FC", "LD", "LI", "WR", "IL", "IE", "GP", "ST",
                                       "SR", "SA"}))
                        term = benefitTerm;
                    else if (type == "UA")
                        term = std::min(benefitTerm, std::max(66 - anb, 10));
                    else if (type == "FE")
                        term = std::max(std::min(75 - anb, 10), 0);  // never negative past age 75
                    else if (IsWholeLifeTermType(type))
                        term = std::max(75 - anb, 10);
                    else
                        term = benefitTerm;
                    term = std::min(term, kTotalsTermCap);
                    maxTerm = std::max(maxTerm, term);
                    maxCom = std::max(maxCom, Quote.BenefitCommissionMaximum());
                }
            }
        }
    }
    // The highest percentage and the longest term may come from different benefits. If no benefit
    // counted, both are 0 and so is the fee commission.
    maxCom /= 100;
    const double rate = CommissionRate(maxTerm);
    auto feeCommission = [&](double& g, double& h) {
        g = rate * (Quote.PolicyFee() + Quote.ValueAdds()) * maxCom * (1 + vat) * monthly;
        h = g / 3;
    };
    double g = 0, h = 0;
    feeCommission(g, h);
    // The VAT that feeCommission put in is taken out again before rounding.
    firstTotal += RoundToDecimals(g / (1 + vat), 2);
    secondTotal += RoundToDecimals(h / (1 + vat), 2);
    Quote.SetFirstYearTotalCommission(RoundToDecimals(firstTotal, 2));
    Quote.SetSecondYearTotalCommission(RoundToDecimals(secondTotal, 2));
    feeCommission(g, h);
    // The fee's share is also stored apart from the totals.
    Quote.SetSecondYearPolicyFeeCommission(RoundToDecimals(h / (1 + vat), 2));
    Quote.SetFirstYearPolicyFeeCommission(RoundToDecimals(g / (1 + vat), 2));
}

}  // namespace vx::engine
