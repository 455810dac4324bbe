// Riders and the second life of a benefit: the rider term, the ages and occupation of
// the life a rider or a second-life benefit covers, compulsory riders, the cover term of
// longevity income-protector riders and the rider's checks in order.
#include <string>
#include <vector>

#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/transactionscope.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/ruleparts.h"

namespace vx {

namespace {

// Checks riders and second-life benefits against term, age and occupation rules. The checks work
// on the life, benefit and rider rows the quote stands on, so these must be selected first. The
// cover-term check instead walks the rows itself and puts the position back. ValidateRider runs a
// rider's checks in order, and ValidateSecondInsuredLife picks the checks for a benefit or a
// rider. On a standard quote a breach is raised as a PM code; on a special quote several breaches
// are only noted in the quote's override fields.
bool IsChildTermBenefit(std::string_view code) { return engine::IsOneOf(code, {"TDTP", "TDDP", "TDFP"}); }

// An empty number and "0" both mean that there is no second life.
bool NamesALife(const std::string& number) { return !number.empty() && number != "0"; }

// The defaults stand when the life is not found, so a caller that must tell a missing life from
// one with occupation 0 looks at Found.
struct TOtherLife {
    bool Found = false;
    int Age = 0;
    std::string Gender;
    std::int32_t Occupation = 0;
};

// The life with that number, read with the quote's rows put back afterwards.
TOtherLife ReadOtherLife(TKDesignerQuoteDataEntity& q, const std::string& number) {
    // The values are copied into this struct while the quote stands on the other life, because the
    // guard moves the quote back on leaving, early return included.
    TOtherLife life;
    TQuotePositionGuard back(q, true);
    // The number is compared again after the select, so the values are taken only when the quote
    // really stands on the life asked for.
    if (!NamesALife(number) || !q.SelectLifeAssured(number) || q.LifeAssuredSeqNo() != number) return life;
    life.Found = true;
    life.Age = q.LifeAssuredAgeNextBirthday();
    life.Gender = q.LifeAssuredGender();
    life.Occupation = q.LifeAssuredOccupation();
    return life;
}

}  // namespace

// Special quotes follow their own path below: only riders of term type "TR" are tested there, and
// a term that is too short may be noted instead of raised.
void TPMValidationDSNImpl::ValidateRiderBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string rider = DAOFQuote.RiderBenefitDescription();
    const std::string benefit = DAOFQuote.BenefitDescription();
    const int benefitTerm = DAOFQuote.BenefitTerm();
    const int riderTerm = DAOFQuote.RiderTerm();
    const std::string special = DAOFQuote.SpecialQuote();
    const std::string fund = ruleparts::FundingOptionOrStandard(DAOFQuote);
    TAgeRulesArray rules;
    TPMStoredProcDSN::GetAgeRules(rider, fund, DAOFQuote.LifeAssuredGender(), DAOFQuote.PackageCode(), 0, rules);
    // Only entry 1 of the returned rules is used, here and in the second-life check.
    const TAgeRules& r = rules[1];
    const std::string benefitText = QuoteBenefitText(DAOFQuote, benefit, "M");
    const std::string riderText = QuoteBenefitText(DAOFQuote, rider, "S");
    if (special == "No") {
        // The main benefit's term is tested before the rider's own limits, so with a benefit term
        // of 20 and a rider maximum of 15, a rider term of 25 reports PM7015 and not PM6008.
        if (benefitTerm < riderTerm)
            RaiseValidationWithParams("PM7015", {LimitLabel(benefitTerm, benefitText, benefit, true)});
        if (r.MaxTerm < riderTerm) RaiseValidationWithParams("PM6008", {LimitLabel(r.MaxTerm, riderText, rider)});
        if (riderTerm < r.MinTerm) RaiseValidationWithParams("PM6007", {LimitLabel(r.MinTerm, riderText, rider)});
        return;
    }
    if (special != "Yes" || DAOFQuote.RiderTermTypeTemp() != "TR") return;
    if (benefitTerm < riderTerm) RaiseValidationWithParams("PM7015", {LimitLabel(r.MaxTerm, benefitText, benefit)});
    if (r.MaxTerm < riderTerm) RaiseValidationWithParams("PM6008", {LimitLabel(r.MaxTerm, riderText, rider)});
    // With a minimum of 5, a term of 3 is accepted on a special quote and PM6007 is kept as the
    // overridden rule. A term of 0 does not come in here and is raised below.
    if (riderTerm < r.MinTerm && riderTerm >= 1) {
        DAOFQuote.SetRiderTermReqOverridden("PM6007");
        return;
    }
    // Clears a mark left by an earlier run, since the term is now either long enough or below 1,
    // which is not open to override.
    DAOFQuote.SetRiderTermReqOverridden("");
    if (riderTerm < 1) RaiseValidationWithParams("PM6007", {"1"});
}

// Without a second life the age and gender come from the life the quote stands on and the
// retirement age from the benefit. With one, all three are replaced together, so the rules are not
// tested on a mix of two lives.
void TPMValidationDSNImpl::ValidateRiderBenefitAge(TKDesignerQuoteDataEntity& DAOFQuote,
                                                   const std::string& SecondInsuredLifeSeq) {
    int age = DAOFQuote.LifeAssuredAgeNextBirthday();
    std::string gender = DAOFQuote.LifeAssuredGender();
    int retirement = DAOFQuote.BenefitRetirementAge();
    const int step = DAOFQuote.BenefitStepTerm();
    if (NamesALife(SecondInsuredLifeSeq)) {
        const TOtherLife other = ReadOtherLife(DAOFQuote, SecondInsuredLifeSeq);
        age = other.Age;
        gender = other.Gender;
        // The retirement age is worked out again from the second life's age, the benefit's term
        // type, its retirement age and its term.
        retirement = TPMExceptionRulesDSN::RetireAgeSecondLAOnAncillary(DAOFQuote.BenefitTermTypeTemp(), age,
                                                                        DAOFQuote.BenefitRetirementAge(),
                                                                        DAOFQuote.BenefitTerm());
    }
    // The step term stays that of the benefit and is added to the age under test: age 40 with a
    // step of 5 passes 45.
    ValidateBenefitAgeRules(DAOFQuote.RiderBenefitDescription(), DAOFQuote.RiderTermType(),
                            DAOFQuote.BenefitTermTypeTemp(), gender, "S", age, DAOFQuote.RiderTerm(), retirement, step,
                            age + step, DAOFQuote);
}

// "M" checks the main benefit and "S" the rider; another level checks nothing. Age comes before
// occupation, so an age error is the one reported when both fail.
void TPMValidationDSNImpl::ValidateSecondInsuredLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                     const std::string& SecondInsuredLifeSeq,
                                                     const std::string& Level) {
    if (Level == "M") {
        ValidateSecondLifeBenefitAge(DAOFQuote, SecondInsuredLifeSeq);
        ValidateSecondLifeOccupation(DAOFQuote, SecondInsuredLifeSeq, Level);
    } else if (Level == "S") {
        ValidateRiderBenefitAge(DAOFQuote, SecondInsuredLifeSeq);
        ValidateSecondLifeOccupation(DAOFQuote, SecondInsuredLifeSeq, Level);
    }
}

// Apart from raising errors this can change the quote: a group member's funding option and
// percentage may be corrected before the limits are applied.
void TPMValidationDSNImpl::ValidateSecondLifeBenefitAge(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        const std::string& SecondLifeSeq) {
    const std::string code = DAOFQuote.BenefitDescription();
    const std::string descr = QuoteBenefitText(DAOFQuote, code, "M");
    const std::string special = DAOFQuote.SpecialQuote();
    const int benefitRetirement = DAOFQuote.BenefitRetirementAge();
    const int term = DAOFQuote.BenefitTerm();
    const bool named = NamesALife(SecondLifeSeq);
    int age = 0, retirement = 0;
    std::string gender;
    if (named) {
        const TOtherLife other = ReadOtherLife(DAOFQuote, SecondLifeSeq);
        age = other.Age;
        gender = other.Gender;
        retirement =
            TPMExceptionRulesDSN::RetireAgeSecondLAOnAncillary(DAOFQuote.BenefitTermTypeTemp(), age, benefitRetirement, term);
    }

    const bool member = DAOFQuote.IsPartOfGroupQuoteButNotOfGenerator();
    TAgeRules r;
    TFundPerc band;
    // Without a second life there are no limits to read: they are not looked at.
    for (int pass = 0; pass < 2 && named; ++pass) {
        const std::string fund = TPMExceptionRulesDSN::FundingOptionException(code, DAOFQuote);
        TAgeRulesArray rules;
        TPMStoredProcDSN::GetAgeRules(code, fund, gender, DAOFQuote.PackageCode(), DAOFQuote.GetNumberOfLifeAssureds(),
                                      rules);
        r = rules[1];
        TFundPercArray bands;
        TPMStoredProcDSN::GetFundingOptPercRules(code, fund, DAOFQuote.PackageCode(), age, benefitRetirement, bands);
        band = bands[1];
        // A misfit is an age or retirement age outside the limits; a value equal to a limit still
        // fits.
        const bool misfit =
            age < r.MinAge || age > r.MaxAge || retirement < r.MinExAge || retirement > r.MaxExAge;
        if (!member || fund == "STLV" || !misfit) break;
        DAOFQuote.SetBenefitFundingOption("STLV");
        DAOFQuote.SetBenefitFundingOptionPercentage(0);
    }
    // A group member's percentage outside the band is set to 5, not to the nearest edge: with a
    // band of 2 to 10, 12 becomes 5. A band whose maximum is 0 is taken as no band.
    if (member && DAOFQuote.BenefitFundingOption() == "STCG" && band.MaxPerc > 0) {
        const double perc = DAOFQuote.BenefitFundingOptionPercentage();
        if (perc > band.MaxPerc || perc < band.MinPerc) DAOFQuote.SetBenefitFundingOptionPercentage(5);
    }

    // For the age exceptions "RTAG" and "SPTR" the plain limits are skipped, which leaves
    // ValidateAgeException as the only age test.
    const bool limitsApply = r.AgeException != "RTAG" && r.AgeException != "SPTR" && named;
    if (special == "No") {
        ValidateAgeException(DAOFQuote, nullptr, r.AgeException, "M", "", descr, "", "", code, "RaiseErr", "No",
                             age + term, r.MinAge, retirement);
        if (!limitsApply) return;
        TAgeRules l = r;
        // For child term benefits the child limits replace both pairs of age limits, so the four
        // age tests below serve either kind. The retirement tests are then left out.
        if (IsChildTermBenefit(code)) {
            l.MinBnfAge = l.MinAge = r.MinChildAge;
            l.MaxBnfAge = l.MaxAge = r.MaxChildAge;
        }
        if (l.MaxBnfAge < age) RaiseValidationWithParams("PM4015", {LimitLabel(l.MaxBnfAge, descr, code)});
        if (age < l.MinBnfAge) RaiseValidationWithParams("PM4014", {LimitLabel(l.MinBnfAge, descr, code)});
        if (l.MaxAge < age) RaiseValidationWithParams("PM4015", {LimitLabel(l.MaxAge, descr, code)});
        if (age < l.MinAge) RaiseValidationWithParams("PM4014", {LimitLabel(l.MinAge, descr, code)});
        if (IsChildTermBenefit(code)) return;
        if (retirement < l.MinExAge) RaiseValidationWithParams("PM6006", {LimitLabel(l.MinExAge, descr, code)});
        if (l.MaxExAge < retirement) RaiseValidationWithParams("PM6005", {LimitLabel(l.MaxExAge, descr, code)});
        return;
    }
    if (special != "Yes") return;
    // All four marks are cleared before testing, so a code from an earlier run does not outlive
    // the breach it stood for.
    DAOFQuote.SetLifeAssuredMaxAgeReqOverridden("");
    DAOFQuote.SetLifeAssuredMinAgeReqOverridden("");
    DAOFQuote.SetLifeAssuredMaxRetireAgeOverridden("");
    DAOFQuote.SetLifeAssuredMinRetireAgeOverridden("");
    ValidateAgeException(DAOFQuote, nullptr, r.AgeException, "M", "", descr, "", "", code, "RaiseErr", "Yes",
                         age + term, r.MinAge, retirement);
    if (!limitsApply) return;
    if (age > r.MaxBnfAge || age > r.MaxAge) DAOFQuote.SetLifeAssuredMaxAgeReqOverridden("PM4015");
    if (age < r.MinBnfAge || age < r.MinAge) DAOFQuote.SetLifeAssuredMinAgeReqOverridden("PM4014");
    if (retirement < r.MinExAge) DAOFQuote.SetLifeAssuredMinRetireAgeOverridden("PM6006");
    if (retirement > r.MaxExAge) DAOFQuote.SetLifeAssuredMaxRetireAgeOverridden("PM6005");
}

void TPMValidationDSNImpl::ValidateSecondLifeOccupation(TKDesignerQuoteDataEntity& DAOFQuote,
                                                        const std::string& SecondLifeSeq, const std::string& Level) {
    // Only an empty number skips the check. "0" goes on, finds no life and is tested with
    // occupation 0.
    if (SecondLifeSeq.empty()) return;
    const std::string code = Level == "M" ? DAOFQuote.BenefitDescription() : DAOFQuote.RiderBenefitDescription();
    const TOtherLife other = ReadOtherLife(DAOFQuote, SecondLifeSeq);
    if (!TPMDefinitionDSNImpl::FoundOccBenefitCombination(code, other.Found ? other.Occupation : 0))
        RaiseValidation("PM4013");
}

void TPMValidationDSNImpl::ValidateCompulsoryRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode) {
    std::string all, missing;
    int count = 0;
    CheckCompulsoryRiders(DAOFQuote, RiderCode, SettingsLanguage(), all, missing, count);
    // The rider is taken back; the message says what to add before picking it again.
    if (all == "N" && count == 0) RaiseValidationFmt("PM0160", {missing, missing});
}

// Removes the riders whose cover term is too short instead of raising an error, and returns false
// when at least one was removed.
bool TPMValidationDSNImpl::ValidateRiderBenefitCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    bool result = true;
    TQuotePositionGuard places(DAOFQuote);
    TQuoteTransaction transaction(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    const std::string country = CountryState().CountryCode;
    for (roles.First(); !roles.Eof(); roles.Next()) {
        const std::string life = DAOFQuote.LifeAssuredSeqNo();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = DAOFQuote.BenefitDescription();
            if (code != "DMIO" && code != "GMII") continue;
            const std::string benefit = DAOFQuote.BenefitSeqNo();
            // The riders to look at, by number: a removal renumbers nothing but moves the cursor.
            std::vector<std::string> candidates;
            for (riders.First(); !riders.Eof(); riders.Next())
                if (TPMDefinitionDSNImpl::IsLongevityIncomeProtectorRider(DAOFQuote.RiderBenefitDescription()))
                    candidates.push_back(DAOFQuote.RiderBenefitSeqNo());
            for (const std::string& rider : candidates) {
                // Benefit and rider are selected afresh for each candidate, because the removal
                // before it may have moved the cursor. A rider that can no longer be selected is
                // passed over.
                if (!DAOFQuote.SelectBenefitOnLife(life, benefit) || !DAOFQuote.SelectRiderBenefit(rider)) continue;
                // Must come before the comparison, which reads the rider term from the quote after
                // this call.
                TPMValuesDSNImpl::CalcCoverTerm(DAOFQuote);
                const int minimum =
                    TPMValuesDSNImpl::MinimumCoverTerm(DAOFQuote.RiderBenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                                       DAOFQuote.LifeAssuredGender(), country, DAOFQuote.PackageCode());
                // A term equal to the minimum is kept: with a minimum of 10, 10 stays and 9 is
                // removed.
                if (DAOFQuote.RiderTerm() >= minimum) continue;
                result = false;
                DAOFQuote.RemoveRiderBenefit(life, benefit, rider);
            }
            // Puts the cursor back on the benefit just handled, so that the loop's Next goes on
            // from there.
            DAOFQuote.SelectBenefitOnLife(life, benefit);
        }
    }
    // The position is restored before the commit, and the commit is reached only when the whole
    // walk has finished.
    places.Restore();
    transaction.Commit();
    return result;
}

void TPMValidationDSNImpl::ValidateRider(TKDesignerQuoteDataEntity& DAOFQuote, int& ErrorIndicator) {
    // The indicator names the check under way, so that it names the one that fails.
    const std::string rider = DAOFQuote.RiderBenefitDescription();
    ErrorIndicator = 0;
    ValidateIfRidersStillValid(DAOFQuote, DAOFQuote.RiderBenefitTemporaryCode(), DAOFQuote.RiderTermTypeTemp());
    const bool waiver = TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(rider);
    if (waiver) {
        ErrorIndicator = 3;
        // This includes the age check that runs again below under indicator 2, so a waiver rider's
        // age error is reported as 3.
        ValidateSecondInsuredLife(DAOFQuote, DAOFQuote.RiderSubLifeAssuredSeqNo(), "S");
    }
    const std::string main = DAOFQuote.BenefitDescription();
    ErrorIndicator = 1;
    // The term is tested for future cover riders, and for premium waivers when the main benefit is
    // RFTA or RFTS; other riders skip it.
    if (TPMDefinitionDSNImpl::IsFutureCover(rider, "S") || ((main == "RFTA" || main == "RFTS") && waiver))
        ValidateRiderBenefitTerm(DAOFQuote);
    ErrorIndicator = 2;
    ValidateRiderBenefitAge(DAOFQuote, DAOFQuote.RiderSubLifeAssuredSeqNo());
    ErrorIndicator = 1;
}

}  // namespace vx
