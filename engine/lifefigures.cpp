// Figures of a life and of the quote around the pricing proper: retirement age,
// loadings, BMI, age next birthday, income index and premiums.
#include <algorithm>
#include <cmath>

#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The bulk-walk hooks of a table, paired also when the walk fails.
class TUnlinked {
public:
    explicit TUnlinked(TBaseDataEntity& t) : t_(t) { t_.UnLinkDataSources(); }
    ~TUnlinked() { t_.ReLinkDataSources(); }
    // A copy would relink the same table a second time, so copying is ruled out.
    TUnlinked(const TUnlinked&) = delete;
    TUnlinked& operator=(const TUnlinked&) = delete;

private:
    // Held by reference: the table has to outlive this object.
    TBaseDataEntity& t_;
};

// Every benefit of every life, through the life roles; stops when visit says so.
template <class F>
void EveryBenefit(TKDesignerQuoteDataEntity& q, F&& visit) {
    auto* roles = q.Table(TQuoteTable::LifeRole);
    auto* benefits = q.Table(TQuoteTable::Benefits);
    // With either table absent nothing is visited, and callers keep the values they started with.
    if (!roles || !benefits) return;
    TUnlinked unlinkRoles(*roles);
    TUnlinked unlinkBenefits(*benefits);
    TMemTable& r = roles->ClientDataSet();
    TMemTable& b = benefits->ClientDataSet();
    // visit gets no arguments: it reads the quote's accessors, which follow the cursors moved
    // here. The cursors are not put back, so callers hold a TQuotePositionGuard around the walk.
    for (r.First(); !r.Eof(); r.Next())
        for (b.First(); !b.Eof(); b.Next())
            if (!visit()) return;
}

}  // namespace

void TPMValuesDSNImpl::CalcRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Read from the quote, so CalcLifeAssuredAge has to have stored it beforehand.
    const int anb = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string tempType = DAOFQuote.BenefitTermTypeTemp();
    const std::string termType = DAOFQuote.BenefitTermType();
    const int term = DAOFQuote.BenefitTerm();
    // Stays 0, and is stored as 0, when no case below applies.
    int age = 0;
    // The first match wins, so the order matters: whole life beats the term types, and UA and EP
    // are tested before HL and DL. For HL and DL the years to 90 are held between 10 and 40: age
    // 35 gives 75, age 60 gives 90 and age 85 gives 95.
    if (DAOFQuote.BenefitIsWholeLifeIP())
        age = 100;
    else if (tempType == "TF")
        age = 65;
    else if (tempType == "FT")
        age = 70;
    else if (termType == "UA")
        age = anb + term;
    else if (termType == "EP")
        age = DAOFQuote.BenefitRetirementAge();
    else if (tempType == "HL" || tempType == "DL")
        age = anb + std::max(std::min(90 - anb, 40), 10);
    else if (tempType == "TR" && termType != "PH")
        age = anb + term;
    else if (termType == "PH")
        age = DAOFQuote.BenefitRetirementAge();
    DAOFQuote.SetBenefitRetirementAge(static_cast<std::int16_t>(age));
}

double TPMValuesDSNImpl::CalcTotalBenefitLoading(TKDesignerQuoteDataEntity& DAOFQuote) {
    double total = DAOFQuote.BenefitLoadingPremium();
    auto* riders = DAOFQuote.Table(TQuoteTable::RiderBenefits);
    TUnlinked unlinked(*riders);
    TMemTable& r = riders->ClientDataSet();
    // The loading accessor reads the current rider row, so the cursor has to move for each amount
    // added to the benefit's own loading.
    for (r.First(); !r.Eof(); r.Next()) total += DAOFQuote.RiderLoadingPremium();
    return total;
}

bool TPMValuesDSNImpl::HasBenefitLoadingForSepcificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    // A loading on the benefit itself settles the answer without a walk over the riders.
    if (DAOFQuote.BenefitLoadingPremium() > 0) return true;
    const std::string life = DAOFQuote.BenefitLifeAssuredSeqNo();
    auto* riders = DAOFQuote.Table(TQuoteTable::RiderBenefits);
    TUnlinked unlinked(*riders);
    TMemTable& r = riders->ClientDataSet();
    for (r.First(); !r.Eof(); r.Next()) {
        if (!(DAOFQuote.RiderLoadingPremium() > 0)) continue;
        // A waiver rider counts only when it is on the same life as the benefit. Other loaded
        // riders count whichever life they are on.
        if (engine::IsWaiverType(DAOFQuote.RiderTermType()) && DAOFQuote.RiderSubLifeAssuredSeqNo() != life) continue;
        return true;
    }
    return false;
}

double TPMValuesDSNImpl::CalcBMI(double Weight, double Height) {
    // Avoids a division by zero; a result of 0 therefore means that no height was given. A weight
    // of 80 and a height of 2 give 20.
    if (Height == 0) return 0;
    return Weight / (Height * Height);
}

double TPMValuesDSNImpl::CalcLifeAssuredAge(TKDesignerQuoteDataEntity& DAOFQuote) {
    std::int32_t anb = 0;
    // The age is taken at the inception date, not today, so a change of that date calls for a new
    // calculation.
    TPMGeneralDSNImpl::CalcAgeNextBirthday(DAOFQuote.LifeAssuredDateOfBirth(), DAOFQuote.InceptionDate(), anb);
    // CalcRetirementAge and CalcLAIncomeRatio read this stored value instead of working out the
    // age again.
    DAOFQuote.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(anb));
    return anb;
}

double TPMValuesDSNImpl::CalcTotalIncome(TKDesignerQuoteDataEntity& DAOFQuote) {
    return DAOFQuote.LifeAssuredIncome() + DAOFQuote.LifeAssuredOtherIncome();
}

// The unnamed second argument has no effect on the index. LifeIncome must not be negative, as its
// square root would then be NaN and carry through the formula.
double TPMValuesDSNImpl::CalcIncomeIndex(double LifeIncome, double, std::int32_t ANB, std::int32_t EducationLevel,
                                         bool Professional) const {
    if (Professional) return 100;
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, maxIncome = 0;
    std::int32_t level = 1;
    // Fills the coefficients, the ceiling and level from the education level. The cases below test
    // this level, not EducationLevel itself.
    TPMDatabaseLookups::LookupIncomeIndexValues(a, b, c, d, e, f, maxIncome, level, EducationLevel);
    const double i = LifeIncome;
    const double root = std::pow(i, 0.5);
    double x = a + b * ANB + (c / 100) * i + d * ANB * i + e * root + f * ANB * root;
    // At level 1 the estimate may not exceed the actual income; at levels 3 to 5 it may not fall
    // below it. Other levels keep the estimate as it is.
    if (level == 1)
        x = std::min(x, i);
    else if (level >= 3 && level <= 5)
        x = std::max(x, i);
    // A ceiling of 0 would divide by zero, so 1 takes its place. An estimate of 150000 against a
    // ceiling of 600000 gives 25; the index stops at 100 but has no lower limit here.
    const double m = maxIncome == 0 ? 1 : maxIncome;
    return 100 * std::min(x / m, 1.0);
}

double TPMValuesDSNImpl::CalcNewIncomeIndex(double Income1, double Income2, std::int32_t ANB1, std::int32_t ANB2,
                                            std::int32_t Education1, std::int32_t Education2, bool professional1,
                                            bool professional2) const {
    const double first = CalcIncomeIndex(Income1, 0, ANB1, Education1, professional1);
    const double second = CalcIncomeIndex(Income2, 0, ANB2, Education2, professional2);
    // The better of the two lives counts; the indexes are not added or averaged.
    return first > second ? first : second;
}

double TPMValuesDSNImpl::CalcLAIncomeRatio(TKDesignerQuoteDataEntity& DAOFQuote) const {
    const std::int32_t occupation = DAOFQuote.LifeAssuredOccupation();
    const bool professional = TPMDefinitionDSNImpl::GetProfessionalIndicator(occupation);
    const std::int32_t anb = DAOFQuote.LifeAssuredAgeNextBirthday();
    std::int32_t education = DAOFQuote.LifeAssuredEducation();
    double income = DAOFQuote.LifeAssuredIncome();
    // A quote with a single group benefit may lack these details, so only values of 0 are
    // replaced; given values stay.
    if (DAOFQuote.GetNumberOfBenefits() == 1 && IsSUGroupBenefitType(DAOFQuote.BenefitDescription())) {
        if (education == 0) education = 4;
        if (income == 0) income = 100000;
    }
    double spouseIncome = 0;
    std::int32_t spouseEducation = 0;
    if (DAOFQuote.IsLifeAssuredMarried()) {
        spouseIncome = DAOFQuote.LifeAssuredOtherIncome();
        // A married life whose spouse has no income counts with 1 rather than 0.
        if (spouseIncome == 0) spouseIncome = 1;
        spouseEducation = DAOFQuote.LifeAssuredSpouseEducation();
    }
    // The spouse's age is not read but estimated: a life aged 40 gives 37 when the gender is M,
    // otherwise 43.
    const std::int32_t spouseAge = DAOFQuote.LifeAssuredGender() == "M" ? anb - 3 : anb + 3;
    // These occupations come after the group defaults so that they override them. 1072 starts
    // again from the quote's own income: 0 becomes 10000 even if the default had made it 100000.
    // 562 changes the education alone.
    if (occupation == 1072) {
        income = std::max(DAOFQuote.LifeAssuredIncome(), 10000.0);
        education = 4;
    } else if (occupation == 562) {
        education = 2;
    } else if (occupation == 1006) {
        income = 1000000;
        education = 4;
    }
    // Whole units; a value whose text has no fraction comes back from the rounding a hair off.
    return std::round(RoundToDecimals(
        CalcNewIncomeIndex(income, spouseIncome, anb, spouseAge, education, spouseEducation, professional, false), 0));
}

double TPMValuesDSNImpl::CalcMonthlyPremium(TKDesignerQuoteDataEntity& DAOFQuote) const {
    double monthly = 0, portfolio = 0;
    {
        // The inner block ends the guard before the portfolio premium is written, so the quote is
        // back on its earlier rows by then.
        TQuotePositionGuard places(DAOFQuote);
        EveryBenefit(DAOFQuote, [&] {
            const std::string code = DAOFQuote.BenefitDescription();
            // RFTS premiums go into neither sum. Premiums of 300 for another benefit, 500 for RFTA
            // and 10000 for RFTS return 300 and store 500 as the portfolio premium.
            if (code == "RFTA")
                portfolio += DAOFQuote.BenefitTotalPremium();
            else if (code != "RFTS")
                monthly += DAOFQuote.BenefitTotalPremium();
            return true;
        });
    }
    DAOFQuote.SetPortfolioPremium(portfolio);
    return monthly;
}

double TPMValuesDSNImpl::CalcContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) const {
    // Uses the stored policy fee, so CalcPolicyFee has to run first. The call also refreshes the
    // portfolio premium, which is not part of this total.
    const double premium = DAOFQuote.PolicyFee() + CalcMonthlyPremium(DAOFQuote);
    DAOFQuote.SetContractualPremium(premium);
    return premium;
}

double TPMValuesDSNImpl::CalcPolicyFee(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string option = GetUnderwritingFeeOption(DAOFQuote);
    const double factor = DAOFQuote.LmrQuoteFrequency() == "A" ? TPMDatabaseLookups::LookupYearlyAdjustFactor() : 1;
    double fee = 0;
    {
        TQuotePositionGuard places(DAOFQuote);
        // The fee of the last benefit visited stands, as the rule states (not the largest).
        EveryBenefit(DAOFQuote, [&] {
            fee = TPMDatabaseLookups::LookupValueAddFee(DAOFQuote.BenefitDescription(), "M", option,
                                                        DAOFQuote.BenefitFundingOption(), "PFEE",
                                                        DAOFQuote.PackageCode());
            // The yearly factor is applied only when it raises the fee: 50 with a factor of 11
            // becomes 550, with 0.5 it stays 50.
            if (fee * factor > fee) fee = fee * factor;
            return true;
        });
    }
    // The fee is handed over through the quote; the return value is a constant 0. A quote without
    // benefits stores a fee of 0.
    DAOFQuote.SetPolicyFee(fee);
    return 0;
}

double TPMValuesDSNImpl::CalcSpareCoverAmount(TKDesignerQuoteDataEntity&) const { return 0; }

double TPMValuesDSNImpl::SetSpecifiedClaimEventEnhacerBenefitAmount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                    std::string_view ABenefitCode) const {
    auto* riders = DAOFQuote.Table(TQuoteTable::RiderBenefits);
    if (!riders) return 0;
    // The search moves the rider cursor, so the caller's row is kept here and restored before
    // returning.
    const TBookmark place = riders->GetBookmark();
    double amount = 0;
    TMemTable& r = riders->ClientDataSet();
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string code = DAOFQuote.RiderBenefitDescription();
        // Each enhancer rider pairs with one benefit code. The first match ends the search, so a
        // second rider of the same code is not added; without a match the amount is 0.
        if ((code == "HAWF" && ABenefitCode == "SAWF") || (code == "HATF" && ABenefitCode == "SATF")) {
            amount = DAOFQuote.RiderInsuredAmount();
            break;
        }
    }
    riders->GotoBookmark(place);
    return amount;
}

std::string TPMValuesDSNImpl::GetUnderwritingFeeOption(TKDesignerQuoteDataEntity& DAOFQuote) {
    std::string option = " ";
    TQuotePositionGuard places(DAOFQuote);
    EveryBenefit(DAOFQuote, [&] {
        option = DAOFQuote.BenefitUnderwritingOption();
        // The walk ends at the first "A", which therefore wins wherever it stands: B, A, C give A.
        // Without one the last benefit decides, so B, C give C, and with no benefits the single
        // blank remains.
        return option != "A";
    });
    return option;
}

}  // namespace vx
