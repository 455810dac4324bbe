// The time dimension of a main benefit and its life: term, age, step term, date of
// birth, inception date, waiting period and retirement age.
#include <string>

#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/ruleparts.h"

namespace vx {

namespace {

// Checks the terms, ages, dates and waiting period of the life and main benefit the quote stands
// on, so the caller must select those rows first. A value outside its limits is either raised as a
// validation or corrected in the quote, sometimes with a notice. The term and step term rules take
// their limits from entry 1 of the age rules fetched here by benefit code, funding option, gender,
// package and number of lives. Several rules write to the quote before they raise, so a raised
// validation does not mean that the quote is unchanged.
TAgeRules CurrentBenefitAgeRules(TKDesignerQuoteDataEntity& q, const std::string& code, int lives) {
    TAgeRulesArray rules;
    TPMStoredProcDSN::GetAgeRules(code, ruleparts::FundingOptionOrStandard(q), q.LifeAssuredGender(), q.PackageCode(), lives, rules);
    return rules[1];
}

}  // namespace

// The text is in the settings language; the type that the lookup also returns is dropped.
std::string TPMValidationDSNImpl::QuoteBenefitText(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                                   const std::string& Level) {
    std::string descr, type;
    TPMDefinitionDSNImpl::GetBenefitDescription(DAOFQuote, SettingsLanguage(), Code, Level, descr, type);
    return descr;
}

// Limit 65, description "Life" and code "WDLS" give "65 - Life(WDLS)", or "65 - Life (WDLS)" when
// Spaced.
std::string TPMValidationDSNImpl::LimitLabel(int Limit, const std::string& Descr, const std::string& Code,
                                             bool Spaced) {
    return IntToStr(Limit) + " - " + Descr + (Spaced ? " (" : "(") + Code + ")";
}

void TPMValidationDSNImpl::ValidateAge(TKDesignerQuoteDataEntity& DAOFQuote, bool /*Silent*/) {
    const int age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const int step = DAOFQuote.BenefitStepTerm();
    // The last number is the age at the end of the step term: 35 with a step term of 5 gives 40.
    // Silent has no effect here.
    ValidateBenefitAgeRules(DAOFQuote.BenefitDescription(), DAOFQuote.BenefitTermType(), DAOFQuote.BenefitTermTypeTemp(),
                            DAOFQuote.LifeAssuredGender(), "M", age, DAOFQuote.BenefitTerm(),
                            DAOFQuote.BenefitRetirementAge(), step, age + step, DAOFQuote);
}

void TPMValidationDSNImpl::ValidateBenefitTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string code = DAOFQuote.BenefitDescription();
    const int term = DAOFQuote.BenefitTerm();
    const int age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string special = DAOFQuote.SpecialQuote();
    const TAgeRules r = CurrentBenefitAgeRules(DAOFQuote, code, DAOFQuote.GetNumberOfLifeAssureds());
    const std::string descr = QuoteBenefitText(DAOFQuote, code, "M");
    // An ordinary quote has to keep both limits; a term equal to either one passes.
    if (special == "No") {
        if (r.MaxTerm < term) RaiseValidationWithParams("PM6008", {LimitLabel(r.MaxTerm, descr, code)});
        if (term < r.MinTerm) RaiseValidationWithParams("PM6007", {LimitLabel(r.MinTerm, descr, code)});
        return;
    }
    // From here on only a special quote with temporary term type "TR" is checked; others leave
    // with their term and override as they were.
    if (special != "Yes" || DAOFQuote.BenefitTermTypeTemp() != "TR") return;
    if (r.MaxTerm < term) RaiseValidationWithParams("PM6008", {LimitLabel(r.MaxTerm, descr, code)});
    // A term running past the highest expiry age is cut to fit: highest age 65, age 50 and term 20
    // leave 15 years, so the term becomes 15. The notice names the age 65, not the new term.
    if (r.MaxExAge - age < term) {
        NoticeFromCode("PM6023", {LimitLabel(r.MaxExAge, descr, code)});
        DAOFQuote.SetBenefitTerm(static_cast<std::int16_t>(r.MaxExAge - age));
    }
    // The override follows the term as it was entered.
    if (term < r.MinTerm && term >= 1) {
        // A special quote may go below the minimum: with a minimum of 5, a term of 3 is kept and
        // the code recorded instead of raised.
        DAOFQuote.SetBenefitTermReqOverridden("PM6007");
        return;
    }
    // Cleared before the last check, so an override from an earlier term does not survive a term
    // below 1.
    DAOFQuote.SetBenefitTermReqOverridden("");
    if (term < 1) RaiseValidationWithParams("PM6007", {"1"});
}

void TPMValidationDSNImpl::ValidateStepTerms(TKDesignerQuoteDataEntity& DAOFQuote) {
    const TAgeRules r = CurrentBenefitAgeRules(DAOFQuote, DAOFQuote.BenefitDescription(), 0);
    const int step = DAOFQuote.BenefitStepTerm();
    if (r.MaxStepTerm < step) RaiseValidationWithParams("PM7008", {r.MaxStepTerm});
    if (step < r.MinStepTerm) RaiseValidationWithParams("PM7007", {r.MinStepTerm});
    // Under this funding option the step term may equal the benefit's term but not exceed it.
    if (DAOFQuote.BenefitFundingOption() == "SPLV" && DAOFQuote.BenefitTerm() < step) RaiseValidation("PM4017");
}

void TPMValidationDSNImpl::ValidateDateOfBirth(TKDesignerQuoteDataEntity& DAOFQuote) {
    std::string code, earliest, today, latest, thirty;
    CheckLifeDateOfBirth(DAOFQuote, code, earliest, today, latest, thirty);
    // The parameters go in by position, so earliest and latest are each passed twice. A code other
    // than the four tested here raises nothing.
    if (code == "PM0219" || code == "PM0220")
        RaiseValidationFmt(code, {earliest, today, earliest, latest, thirty, latest});
    // 1 and 100 are the limits shown in the message.
    if (code == "PM4007") RaiseValidationWithParams(code, {1});
    if (code == "PM4008") RaiseValidationWithParams(code, {100});
}

void TPMValidationDSNImpl::ValidateInceptiondate(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Kept as it was entered, because the notice at the end quotes it.
    const TDateTime old = DAOFQuote.InceptionDate();
    TDateTime date = ruleparts::FirstOfMonth(old, 0);
    const TDateTime tariff = TPMStoredProcDSN::GetTariffDate();
    // The tariff date is a lower bound for the date, special quote or not.
    if (tariff > date) date = tariff;
    // Stored before the window is looked at, so quotes that return early below still get the
    // adjusted date.
    DAOFQuote.SetInceptionDate(date);
    DAOFQuote.SetInceptionDateReqOverridden("");

    const TDateTime today = ClockNow();
    const std::string special = DAOFQuote.SpecialQuote();
    TDateTime earliest = ruleparts::FirstOfMonth(today, 0);
    // Package 902 may start one month later than the others.
    const TDateTime latest = ruleparts::FirstOfMonth(today, DAOFQuote.PackageCode() == 902 ? 3 : 2);
    // A special quote may reach three months back, locked or not. An ordinary quote that is locked
    // has no window at all.
    if (special == "Yes")
        earliest = ruleparts::FirstOfMonth(today, -3);
    else if (special != "No" || DAOFQuote.IsQuoteLocked())
        return;
    if (date <= latest && date >= earliest) return;
    // On 10 March an ordinary quote may start from 1 March to 1 May, both included; 1 June is
    // replaced by 1 April.
    const TDateTime corrected = ruleparts::FirstOfMonth(today, 1);
    DAOFQuote.SetInceptionDate(corrected);
    NoticeText("The inception date was changed from " + DateToStr(old) + " to " + DateToStr(corrected));
}

void TPMValidationDSNImpl::ValidateWaitingPeriod(TKDesignerQuoteDataEntity& DAOFQuote) {
    // The self-employed answer is compared without outer blanks or case, so " yes " also leaves
    // the waiting period alone.
    if (!DAOFQuote.CurrentBenefitHasSevenDayWaitingPeriod() ||
        UpperCase(Trim(DAOFQuote.LifeAssuredSelfEmployed())) == "YES")
        return;
    // Written to the column itself: the quote is not marked changed by this reset.
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    benefits.Edit();
    benefits.FieldByName("waiting_period").SetAsInteger(0);
    benefits.Post();
    // Raised after the post, so the waiting period is already 0 when the caller learns of it.
    RaiseValidation("PM7037");
}

void TPMValidationDSNImpl::ValidateRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote, bool& RetirementAgeChanged) {
    // Set first, so that each early return leaves the caller a defined answer.
    RetirementAgeChanged = false;
    const std::string code = DAOFQuote.BenefitTemporaryCode();
    const std::string termType = DAOFQuote.BenefitTermType();
    int retirement = DAOFQuote.BenefitRetirementAge();
    const std::string fund = DAOFQuote.BenefitFundingOption();
    const int age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const bool special = DAOFQuote.IsSpecialQuote();
    int secondAge = 0;
    {
        // The block ends the guard before anything is written: the retirement age below must go to
        // the visited benefit, not to a row reached through the second life. Without a second life
        // secondAge stays 0.
        TQuotePositionGuard back(DAOFQuote, true);
        const std::string second = DAOFQuote.BenefitSubLifeAssuredSeqNo();
        if (!second.empty() && DAOFQuote.SelectLifeAssured(second)) secondAge = DAOFQuote.LifeAssuredAgeNextBirthday();
    }
    int years = retirement - age;
    if (termType == "EP") {
        // For "EP" the years count from the second life's age, 10 and 24 included: age 45 and
        // retirement 65 give 20 and pass, age 40 gives 25 and is raised.
        years = retirement - secondAge;
        if (years > 24 || years < 10) RaiseValidationWithParams("PM7036", {"10", "24"});
    }
    // Only these four term types are corrected, and not on a special quote; "EP" ends here too.
    if ((termType != "PH" && termType != "LI" && termType != "IL" && termType != "GP") || special) return;
    const bool income = code == "DMIO" || code == "GMII";
    if (fund == "STCG") {
        if (years >= (income ? 10 : 5)) return;
        RetirementAgeChanged = true;
        // Retirement 55 at age 52 leaves 3 years. The two codes above get 65, because 52 is over
        // 50; other codes get 60, because 52 is not over 55.
        retirement = retirement > 55 ? 65 : age <= (income ? 50 : 55) ? 60 : 65;
        // Stored before the warning, so the new age is in the quote by the time the warning goes
        // out.
        DAOFQuote.SetBenefitRetirementAge(static_cast<std::int16_t>(retirement));
        RaiseWarning("PM7034");
    }
    if (fund.empty() || years >= 5) return;
    RetirementAgeChanged = true;
    // Retirement 55 at age 52 becomes 60; retirement 58 at age 54 becomes 65. No message is given
    // on this path, so the flag is how the caller learns of the change.
    DAOFQuote.SetBenefitRetirementAge(static_cast<std::int16_t>(retirement > 55 || age > 55 ? 65 : 60));
}

}  // namespace vx
