/*
 * Carries a benefit set forward one policy year at a time and fills an illustration row for each
 * year. ProjectFundValues builds a TProjection for the call; its Run sets up, then for each year
 * reprices and projects either the fund of an investment main benefit or the accounts of a risk
 * one, and closes a risk benefit with the premium sum. The years share their state through the
 * object's members, with yr_ counting the years done. Repricing has to come first in a year,
 * because the year step reads the premiums and Prev fields it leaves behind.
 */
#include "engine/fundvalues.h"

#include <algorithm>
#include <cmath>

#include "engine/commission.h"
#include "engine/cpiprojection.h"
#include "engine/enginecodes.h"
#include "engine/riskprojection.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

void TProjectionSources::RepriceYear(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request,
                                     TDateTime ProjectionDate, std::int32_t CPICount, std::int32_t Freq,
                                     double& PremiumTotal, std::string_view GrowthCode, double CG, double GR,
                                     double CPIAllowance, TBenefitArray& InForce,
                                     const TLifeAssuredArray& LifeAssureds, bool SpecialQuote,
                                     const TLumoraUserDetails& UserDetails, TPremiumRates& Rates) {
    ProjectCPIPremiums(DAOFQuote, Request, ProjectionDate, CPICount, Freq, PremiumTotal, GrowthCode, CG, GR,
                       CPIAllowance, InForce, LifeAssureds, SpecialQuote, UserDetails, Rates);
}

double TProjectionSources::CommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm) {
    return GetCommutationFactor(PackageCode, OutstandingTerm);
}

// Built on the first call and shared from then on. The class has no data members, so nothing
// passes from one projection to another through it.
TProjectionSources& ProductProjectionSources() {
    static TProjectionSources sources;
    return sources;
}

namespace {

// Years past the end of a rate column count as no decrement.
double ValueAt(const DArray& a, std::int32_t k) {
    // The sign is tested before the cast to an unsigned index. A column of three entries answers
    // for k 0 to 2 and gives 0 from k 3 on.
    return k >= 0 && static_cast<std::size_t>(k) < a.size() ? a[static_cast<std::size_t>(k)] : 0.0;
}

// A life that is not in the set stands for the empty element: age 0.
std::int32_t AgeOfLife(const TLifeAssuredArray& lives, std::int32_t id) {
    for (std::size_t i = 1; i < lives.size(); ++i)
        if (lives[i].ID == id) return lives[i].ANB;
    return 0;
}

// Gives the first match, or 0 for none, which can serve as a marker because element 0 holds no
// benefit. Reprice puts repriced copies back through it, so code and life together have to
// identify one benefit of the set.
std::size_t FindBenefitIndex(const TBenefitArray& b, std::string_view code, std::int32_t life) {
    for (std::size_t i = 1; i < b.size(); ++i)
        if (b[i].TableCode == code && b[i].IDLife1 == life) return i;
    return 0;
}

// One of these codes sends each year after the first through Reprice, even with no compound
// growth. In a guarantee-term search without compound growth, RepricesThisYear then leaves out the
// repricing call, while the rest of Reprice still runs.
bool IsCPIGrowthCode(std::string_view g) { return g == "PVPI" || g == "DVPI" || g == "DRDE"; }

// Income benefits stop growing once the waiting period would run past the term.
bool IsIncomeMainCode(std::string_view c) {
    static constexpr std::string_view kCodes[] = {"DMIO", "PDIO", "GAII", "GMII", "IBIP", "IBTP",
                                                  "IBBP", "IBBS", "GSDI", "GSDT", "GSBP", "GSBS"};
    return std::find(std::begin(kCodes), std::end(kCodes), c) != std::end(kCodes);
}

// Levels 1 and 3 feed the reserve, expense and commission accounts. A level 2 benefit stays out of
// them, though its premium counts in the year's total while it is in force.
bool IsAccountLevel(const TBenefit& b) { return b.BnfLevel == 1 || b.BnfLevel == 3; }

// One entry per element; waivers, return-of-premium and future-cover benefits have
// no booster premium.
std::vector<TBoosterIllustrativeValues> BoosterList(const TBenefitArray& b) {
    // The skipped benefits keep a default entry instead of being left out, so that position i of
    // the list still belongs to benefit i.
    std::vector<TBoosterIllustrativeValues> list(b.size());
    for (std::size_t i = 1; i < b.size(); ++i) {
        const TBenefit& e = b[i];
        if (IsWaiverType(e.BnfType) || IsReturnOfPremiumType(e.BnfType) || IsFutureCoverCode(e.BnfType)) continue;
        list[i].TableCode = e.TableCode;
        list[i].Premium = e.TotBnfPrm;
    }
    return list;
}

// A rider whose term has ended carries no cover and no premium from the next repricing on.
void ClearLapsedRider(TBenefit& b) {
    // RiskYear adds premiums and loadings before it looks at a benefit's term, so these zeros are
    // what keeps a lapsed rider out of the sums P and X.
    b.SumAssured = 0;
    b.TotBnfPrm = 0;
    b.TotDiscPrm = 0;
    b.PolFee = 0;
    b.PrmFee = 0;
    b.PrmFeeInitFix = 0;
    b.PrmFeeInitVar = 0;
    b.PrmFeeRnwFix = 0;
    b.PrmFeeRnwVar = 0;
    b.ProfitPrm = 0;
    b.SdPrm = 0;
    b.UwPrm = 0;
    b.CleanRiskPrm = 0;
    b.DcComPrm = 0;
    b.PrevUwPrm = 0;
    b.PrevSdPrm = 0;
    b.UfComPrm = 0;
    b.PrevDccomPrm = 0;
}


// The state of one projection, from the set-up to the last year.
class TProjection {
public:
    // The caller's objects are held by reference and must outlive the projection. qx_ is a copy,
    // because RiskYear adds the riders' decrements to it while the inputs stay as they are.
    // yearPremium_ starts at the total handed in, which the rows show until a repricing replaces
    // it.
    TProjection(TKDesignerQuoteDataEntity& Quote, const TFundProjectionInputs& In, std::int32_t& GuaranteeTerm,
                TBenefitArray& Benefits, const TLifeAssuredArray& Lives, std::vector<TIllustrativeValues>& Rows,
                double& MatValue, double& ROPValue, TPremiumRates& Rates, TInvestmentSources& Investment,
                TProjectionSources& Sources)
        : quote_(Quote),
          in_(In),
          guaranteeTerm_(GuaranteeTerm),
          b_(Benefits),
          lives_(Lives),
          rows_(Rows),
          matValue_(MatValue),
          ropValue_(ROPValue),
          rates_(Rates),
          investment_(Investment),
          sources_(Sources),
          qx_(In.Qx),
          premiumTotal_(In.PremiumTotal),
          yearPremium_(In.PremiumTotal),
          projectionDate_(In.CalcDate) {}

    // A set without a main benefit, or a term below one year, returns at once and leaves the
    // outputs as they came.
    void Run() {
        if (b_.size() < 2 || in_.Term < 1) return;
        if (rows_.size() < static_cast<std::size_t>(in_.Term) + 1) rows_.resize(static_cast<std::size_t>(in_.Term) + 1);
        const TBenefit& main = b_[1];
        mainANB_ = AgeOfLife(lives_, main.IDLife1);
        investmentMain_ = IsUAGroupBenefitType(main.TableCode) || IsSUGroupBenefitType(main.TableCode);
        SetUp();
        bool stopped = false;
        for (std::int32_t row = 1; row <= in_.Term && !stopped; ++row) {
            Reprice();
            // k_ is 0 in the first year, 1 in the second, and so equals yr_ when a year step
            // begins. RiskYear raises yr_ near its end but not k_, so its last steps still read
            // the decrements of the year just projected.
            if (yr_ > 0) ++k_;
            if (investmentMain_)
                InvestmentYear(row);
            else
                stopped = !RiskYear(row);
        }
        // Also runs after the guarantee search has ended the loop early, on the premiums summed up
        // to then.
        if (!investmentMain_) CloseRisk();
    }

private:
    TBenefit& Main() { return b_[1]; }

    void SetUp() {
        // A separate copy of the set for the commission account, which needs last year's premiums
        // after b_ has moved on.
        previous_ = b_;
        // Reprice leaves the first year alone, so the booster list of row 1 is filled here.
        rows_[1].BoosterPremiums = BoosterList(b_);
        if (investmentMain_) {
            TBenefit& main = Main();
            main.ExitTerm = CalcExitFeeTerm(main.CommissionTerm, main.CoverTerm * 12);
            exitTermMonths_ = static_cast<std::uint32_t>(std::ceil(main.ExitTerm / 12) * 12);
        }
    }

    void Reprice() {
        const TBenefit& main = Main();
        // A single-premium option without a stepped term has no step years.
        const bool step = yr_ > 0 && IsStepRepricing(IsSinglePremiumOption(main.FundingOption), main.SteppedTerm, yr_);
        // months_ is 0 until a year has been projected, so the first year runs on the premiums and
        // date as they came.
        if (months_ <= 0) return;
        // With no reason to reprice, the premiums, the date and repricings_ all stay as last year
        // left them. A positive HighRate is reason enough, so lapsed riders are then cleared even
        // where no premium grows.
        if (!(in_.HighRate > 0 || step || IsCPIGrowthCode(in_.GrowthCode) || in_.CompoundGrowth > 0)) return;

        // Last year's fees and loadings are kept before anything changes them; the expense account
        // works on the differences, which would be lost if this came after the repricing.
        for (std::size_t i = 1; i < b_.size(); ++i) {
            TBenefit& e = b_[i];
            e.PrevPrmFeeInitFix = e.PrmFeeInitFix;
            e.PrevPrmFeeInitVar = e.PrmFeeInitVar;
            e.PrevUwPrm = e.UwPrm;
            e.PrevSdPrm = e.SdPrm;
            e.PrevDccomPrm = e.DcComPrm;
        }
        // Passed on as the CPI count and raised even when RepricesThisYear then leaves the call
        // out. It equals yr_ as long as no year since the second has been skipped.
        ++repricings_;
        // Counted from the calculation date each time, so a skipped year does not shift later
        // ones: yr_ 3 gives 36 months whatever happened in between.
        projectionDate_ = IncMonth(in_.CalcDate, 12 * yr_);

        // Starts with an empty element 0, so the copies are counted from 1 like the set itself; a
        // size of 1 means nothing is in force.
        TBenefitArray inForce(1);
        for (std::size_t i = 1; i < b_.size(); ++i) {
            TBenefit& e = b_[i];
            if (yr_ < e.CoverTerm && !IsFutureCoverCode(e.BnfType))
                inForce.push_back(e);
            else if ((e.BnfLevel == 2 || e.BnfLevel == 3) && e.CoverTerm <= yr_)
                ClearLapsedRider(e);
        }
        // The year's premium is that of the benefits still in force (the copies are
        // never future cover), whatever their places in the set.
        premiumTotal_ = 0;
        for (std::size_t i = 1; i < inForce.size(); ++i) premiumTotal_ += inForce[i].TotBnfPrm;

        if (inForce.size() > 1 && RepricesThisYear()) {
            sources_.RepriceYear(quote_, in_.Request, projectionDate_, repricings_, in_.Freq, premiumTotal_,
                                 in_.GrowthCode, in_.CompoundGrowth, in_.GrowthRate, in_.CPIAllowance, inForce, lives_,
                                 in_.SpecialQuote, in_.UserDetails, rates_);
        }
        // The copies have closed up over lapsed and future-cover benefits, so their places no
        // longer match b_ and each one is looked up by code and life.
        for (std::size_t i = 1; i < inForce.size(); ++i) {
            const std::size_t at = FindBenefitIndex(b_, inForce[i].TableCode, inForce[i].IDLife1);
            if (at != 0) b_[at] = inForce[i];
        }

        const std::string_view mainCode = Main().TableCode;
        for (std::size_t i = 1; i < previous_.size(); ++i) {
            TBenefit& p = previous_[i];
            p.CommissionTerm = ProjectedCommissionTerm(p.BnfType, mainCode, p.CoverTerm, p.OutTerm, p.CommissionTerm,
                                                       AgeOfLife(lives_, p.IDLife1), AgeOfLife(lives_, p.IDLife2), yr_);
        }

        // yr_ still counts the finished years here, so yr_ + 1 is the row about to be projected.
        rows_[static_cast<std::size_t>(yr_) + 1].BoosterPremiums = BoosterList(b_);
        // Future-cover benefits were kept out of the repricing, so their premiums join the total
        // only now, after the call has set it.
        for (std::size_t i = 1; i < b_.size(); ++i)
            if (IsFutureCoverCode(b_[i].BnfType) && yr_ < b_[i].CoverTerm) premiumTotal_ += b_[i].TotBnfPrm;
        yearPremium_ = premiumTotal_;
    }

    bool RepricesThisYear() const {
        const TBenefit& main = b_[1];
        if (in_.Request == "NBGTERMBUP" && IsCPIGrowthCode(in_.GrowthCode) && in_.CompoundGrowth == 0) return false;
        // With a waiting period of 24 months and an OutTerm of 20, years up to yr_ 18 are repriced
        // (18 + 2 = 20) and yr_ 19 is not.
        if (IsIncomeMainCode(main.TableCode))
            return yr_ + main.PHIWaitingPeriod / 12 <= main.OutTerm;
        return true;
    }

    void InvestmentYear(std::int32_t row) {
        TInvestmentProjection p;
        p.Freq = in_.Freq;
        p.BrokerCode = in_.BrokerCode;
        p.AllocationCharge = in_.AllocationCharge;
        p.GuaranteeRate = in_.GuaranteeRate;
        p.ExitTermMonths = exitTermMonths_;
        p.Term = in_.Term;
        // fund_ carries the fund from one year to the next, so the rows have to be projected in
        // order, starting at 1.
        ProjectInvestmentYear(p, row, projectionDate_, b_, rows_, fund_, matValue_, investment_);
        ++yr_;
        months_ += 1;
    }

    // One year of a risk main benefit; false when the guarantee search stops it.
    bool RiskYear(std::int32_t row) {
        const TBenefit& main = Main();
        const double H = in_.HighRate, L = in_.LowRate, FF = in_.FF;
        const bool cashValues = main.CashValueIndicator == "Y";
        const double cwf = in_.CashWithdrawalFactor;

        // The six withdrawals are worked out before any account moves on. Each call gets all three
        // balances of its rate, so a withdrawal computed after NextReserve would mix this year's
        // reserve with last year's other accounts.
        const double WRH = TrackWithdrawal(RH_, H, cwf, FF, cashValues, RH_, EH_, CH_);
        const double WEH = TrackWithdrawal(EH_, H, cwf, FF, cashValues, RH_, EH_, CH_);
        const double WCH = TrackWithdrawal(CH_, H, cwf, FF, cashValues, RH_, EH_, CH_);
        const double WRL = TrackWithdrawal(RL_, L, cwf, FF, cashValues, RL_, EL_, CL_);
        const double WEL = TrackWithdrawal(EL_, L, cwf, FF, cashValues, RL_, EL_, CL_);
        const double WCL = TrackWithdrawal(CL_, L, cwf, FF, cashValues, RL_, EL_, CL_);

        // Reserve fund.
        double P = 0, X = 0, RCH = 0, RCL = 0;
        const double mainSA = main.SumAssured;
        for (std::size_t i = 1; i < b_.size(); ++i) {
            const TBenefit& e = b_[i];
            if (!IsAccountLevel(e)) continue;
            P += e.CleanRiskPrm;
            X += e.PrmFeeInitFix + e.PrmFeeInitVar + e.UwPrm + e.SdPrm + e.DcComPrm;
            if (repricings_ >= e.CoverTerm) continue;
            const double q = ValueAt(e.DecrementRates.QxUsed, k_);
            // Rounded after each benefit and not once at the end, so changing the order of the
            // benefits or the grouping can change the last digit.
            RCH = RoundToDecimals(RCH + AtRisk(e.SumAssured, mainSA, RH_, H) * q, 6);
            RCL = RoundToDecimals(RCL + AtRisk(e.SumAssured, mainSA, RL_, L) * q, 6);
        }
        X = RoundToDecimals(X * FF, 6);
        RH_ = NextReserve(RH_, P, in_.FixedFee, FF, RCH, WRH, H);
        RL_ = NextReserve(RL_, P, in_.FixedFee, FF, RCL, WRL, L);

        // The test needs this year's high-rate reserve, so it stands after NextReserve. On a stop
        // the year's row is not written and yr_ is not raised.
        if (in_.Request == "NBGTERMBUP" && GuaranteeSearchStops(main.GuaranteedOption, yr_, RH_)) {
            guaranteeTerm_ = GuaranteeTermOnStop(main.GuaranteedOption, mainANB_, yr_);
            return false;
        }

        // Expense account.
        double DX = 0, DF = 0;
        for (std::size_t i = 1; i < b_.size(); ++i) {
            const TBenefit& e = b_[i];
            if (!IsAccountLevel(e) || yr_ >= e.CoverTerm) continue;
            DX += (e.UwPrm - e.PrevUwPrm) + (e.SdPrm - e.PrevSdPrm) + (e.DcComPrm - e.PrevDccomPrm);
            DF += e.PrmFeeInitFix + e.PrmFeeInitVar - e.PrevPrmFeeInitFix - e.PrevPrmFeeInitVar;
        }
        const double a = ExpenseAnnuity(in_.CoverTerm - yr_, FF);
        DX = RoundToDecimals(DX * a, 6);
        DF = RoundToDecimals(DF * a, 6);
        // A decrement column shorter than the projection is lengthened with zeros, in line with
        // ValueAt.
        if (qx_.size() <= static_cast<std::size_t>(k_)) qx_.resize(static_cast<std::size_t>(k_) + 1, 0.0);
        double& qx = qx_[static_cast<std::size_t>(k_)];
        for (std::size_t i = 2; i < b_.size(); ++i) {
            const TBenefit& e = b_[i];
            if (e.BnfLevel != 3 || mainSA == 0 || repricings_ >= e.CoverTerm) continue;
            // A level 3 rider adds its decrement in proportion to its cover: 200,000 beside a main
            // cover of 400,000 at a rate of 0.004 adds 0.002. Since k_ moves on each year, an
            // entry is raised in one year alone.
            qx = RoundToDecimals(qx + (e.SumAssured / mainSA) * ValueAt(e.DecrementRates.QxUsed, k_), 5);
        }
        EH_ = NextExpense(EH_, DX, DF, X, WEH, qx, H);
        EL_ = NextExpense(EL_, DX, DF, X, WEL, qx, L);

        // Commission account: from the second year commission is earned on the increase.
        if (yr_ >= 1)
            for (std::size_t i = 1; i < previous_.size() && i < b_.size(); ++i)
                previous_[i].TotBnfPrm = std::max(b_[i].TotBnfPrm - previous_[i].TotBnfPrm, 0.0);
        // From the second year previous_ holds the rise in premium at this point: 100 going to 110
        // earns commission on 10, and a fall earns it on 0. In the first year it holds the full
        // premium.
        TBenefitCommission commission;
        CalcBenefitCommission(previous_, in_.Freq, commission, false, rates_);
        double first = 0, second = 0, upfront = 0;
        for (std::size_t i = 1; i < previous_.size() && i < b_.size(); ++i) {
            if (!IsAccountLevel(previous_[i])) continue;
            first += commission.FirstYear[i];
            second += commission.SecondYear[i];
            // The full premium goes back in once the commission is known, as the base for next
            // year's comparison.
            previous_[i].TotBnfPrm = b_[i].TotBnfPrm;
        }
        for (std::size_t i = 1; i < b_.size(); ++i)
            if (IsAccountLevel(b_[i])) upfront += b_[i].UfComPrm;
        // secondCarried_ is last year's second-year commission, 0 in the first year, and must be
        // used before the next line replaces it. With 60 now, 20 carried and a tax credit share of
        // 0.25, C is 80 * 0.75 = 60.
        const double C = RoundToDecimals((first + secondCarried_) * (1 - in_.TaxCreditShare), 2);
        secondCarried_ = second;
        const double U = RoundToDecimals(upfront * FF, 2);
        CH_ = NextCommission(CH_, C, U, WCH, qx, H);
        CL_ = NextCommission(CL_, C, U, WCL, qx, L);

        TIllustrativeValues& v = rows_[static_cast<std::size_t>(row)];
        v.TableCode = main.TableCode;
        v.Age = mainANB_ + yr_;
        v.Year = std::to_string(CalendarYear(projectionDate_));
        v.Duration = yr_ + 1;
        v.Premium = yearPremium_;
        const std::int32_t age = mainANB_ + yr_;
        v.SumAssured = LadderCover(main.TableCode, age, true, main.SumAssured, coverFactor_).value_or(main.SumAssured);
        Riders(v, row, age);
        v.HighRate = H;
        v.LowRate = L;

        const double penalty = SurrenderPenalty(in_.SurrenderPenalty, in_.MinimumPenalty, yr_);
        const TTrackCashValues cash = TrackCashValues(RH_, EH_, CH_, RL_, EL_, CL_, penalty, cashValues);
        v.TransHigh = cash.TransHigh;
        v.TransLow = cash.TransLow;
        v.CashHigh = cash.CashHigh;
        v.CashLow = cash.CashLow;
        // The claim is the cover times the years left, this one included: with a cover term of 10,
        // the third year counts 8.
        if (IsEducationProviderType(main.BnfType)) v.ClaimAmount = v.SumAssured * (in_.CoverTerm - v.Duration + 1);

        ++yr_;
        guaranteeTerm_ = yr_;
        months_ += 12;
        for (std::size_t i = 1; i < b_.size(); ++i) {
            TBenefit& e = b_[i];
            if (IsSecondDeathCode(e.TableCode)) {
                // Survival shrinks by the year's decrement: 0.95 at a rate of 0.02 becomes 0.931.
                // The next repricing copies the lowered figures with the benefit.
                e.Tpx = e.Tpx * (1 - ValueAt(e.DecrementRates.QxLoad, k_));
                e.Tpy = e.Tpy * (1 - ValueAt(e.DecrementRates.QyLoad, k_));
            }
            // ropCount_ counts additions, not years. For a single return-of-premium rider that
            // means the main premium of the first ten years; an education benefit adds without
            // this limit.
            if ((IsReturnOfPremiumType(e.BnfType) && ropCount_ <= 9) || IsEducationProviderType(e.BnfType)) {
                ropSum_ = RoundToDecimals(ropSum_ + Main().TotBnfPrm, 6);
                ++ropCount_;
            }
        }
        return true;
    }

    // A main benefit without cover leaves no share of the reserve to any benefit.
    static double AtRisk(double SumAssured, double MainSumAssured, double Reserve, double Rate) {
        if (MainSumAssured == 0) return std::max(std::nearbyint(SumAssured), 0.0);
        return SumAtRisk(SumAssured, MainSumAssured, Reserve, Rate);
    }

    // The first two riders of level 3 on the row; a "PDIO" rider in the second place
    // gives way to a later one, other longevity riders are never shown.
    void Riders(TIllustrativeValues& v, std::int32_t row, std::int32_t age) {
        v.R1TableCode.clear();
        v.R2TableCode.clear();
        v.R1Sumassured = 0;
        v.R2Sumassured = 0;
        bool first = true;
        for (std::size_t i = 2; i < b_.size(); ++i) {
            const TBenefit& r = b_[i];
            if (r.BnfLevel != 3) continue;
            const bool pdio = r.TableCode == "PDIO";
            // "PDIO" is let through before the longevity test is asked. Riders A, PDIO, B show A
            // and B; with A and PDIO alone, both are shown.
            if (!pdio && TPMDefinitionDSNImpl::IsLongevityRider(r.TableCode)) continue;
            const double cover = RiderCover(r, row, age);
            if (first) {
                v.R1TableCode = r.TableCode;
                v.R1Sumassured = cover;
                first = false;
                continue;
            }
            v.R2TableCode = r.TableCode;
            v.R2Sumassured = cover;
            if (!pdio) break;
        }
    }

    double RiderCover(const TBenefit& r, std::int32_t row, std::int32_t age) {
        // A cover ladder for the code goes before the other rules, "PDIO" included.
        if (auto cover = LadderCover(r.TableCode, age, false, r.SumAssured, coverFactor_)) return *cover;
        if (r.TableCode != "PDIO") return r.SumAssured;
        if (row == 1 || (row == 2 && Main().PHIWaitingPeriod == 24)) return 0;
        // The current year counts as outstanding: a cover term of 20 leaves 18 years in row 3. A
        // cover of 5,000 at a factor of 0.6 then shows 5,000 * 12 * 18 * 0.6 = 648,000.
        const std::int32_t left = r.CoverTerm - row + 1;
        return RoundToDecimals(r.SumAssured * 12 * left * sources_.CommutationFactor(r.PackageCode, left), 0);
    }

    void CloseRisk() {
        if (IsEducationProviderType(Main().BnfType)) {
            // ropSum_ took one instalment a year, so Freq turns it into yearly premiums: ten
            // instalments of 500 paid monthly make 5,000 * 12 = 60,000. Other benefits return just
            // the ReturnOfPremiumShare of that.
            ropValue_ = RoundToDecimals(ropSum_ * in_.Freq, 4);
            TIllustrativeValues& last = rows_[static_cast<std::size_t>(in_.Term)];
            last.ClaimAmount = last.SumAssured * (in_.CoverTerm - last.Duration + 1);
        } else {
            ropValue_ = RoundToDecimals(ropSum_ * in_.ReturnOfPremiumShare * in_.Freq, 4);
        }
    }

    TKDesignerQuoteDataEntity& quote_;
    const TFundProjectionInputs& in_;
    std::int32_t& guaranteeTerm_;
    TBenefitArray& b_;
    const TLifeAssuredArray& lives_;
    std::vector<TIllustrativeValues>& rows_;
    double& matValue_;
    double& ropValue_;
    TPremiumRates& rates_;
    TInvestmentSources& investment_;
    TProjectionSources& sources_;

    DArray qx_;
    std::int32_t yr_ = 0;
    std::int32_t k_ = 0;
    std::int32_t months_ = 0;
    std::int32_t repricings_ = 0;
    double premiumTotal_;
    double yearPremium_;
    TDateTime projectionDate_;
    TBenefitArray previous_;
    // Balances carried from year to year. RH_, EH_ and CH_ move at HighRate, RL_, EL_ and CL_ at
    // LowRate, and TrackCashValues brings the six together for the row.
    double RH_ = 0, RL_ = 0, EH_ = 0, EL_ = 0, CH_ = 0, CL_ = 0;
    double secondCarried_ = 0;
    double coverFactor_ = 1.0;
    double ropSum_ = 0;
    std::int32_t ropCount_ = 0;
    std::int32_t mainANB_ = 0;
    bool investmentMain_ = false;
    std::uint32_t exitTermMonths_ = 0;
    TInvestmentFundState fund_;
};

}  // namespace

void ProjectFundValues(TKDesignerQuoteDataEntity& DAOFQuote, const TFundProjectionInputs& In,
                       std::int32_t& GuaranteeTerm, TBenefitArray& Benefits, const TLifeAssuredArray& LifeAssureds,
                       std::vector<TIllustrativeValues>& IllustrativeValues, double& MatValue, double& ROPValue,
                       TPremiumRates& Rates, TInvestmentSources& Investment, TProjectionSources& Sources) {
    // The projection lives for this one expression; results reach the caller through the
    // references it holds.
    TProjection(DAOFQuote, In, GuaranteeTerm, Benefits, LifeAssureds, IllustrativeValues, MatValue, ROPValue, Rates,
                Investment, Sources)
        .Run();
}

}  // namespace vx::engine
