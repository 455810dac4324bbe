// Whether a rider is still offered and has its compulsory riders, whether the main
// benefits stand on their own, funeral member counts, a second life's age, and the
// checks of dates of birth, income, payment date and the inception month.
#include <string>

#include "engine/pmvalues.h"
#include "foundation/clock.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/ruleparts.h"

namespace vx {

namespace {

// Checks the structure of one quote and answers in one of three ways: some methods raise a message
// code, some hand back a code or text in their reference arguments, and some return a plain
// answer. The quote is read through the current row of its tables, so the walks over riders,
// benefits and life roles move it and hold a TQuotePositionGuard that puts the rows back.
// IsRiderOnCurrentBenefit serves CheckCompulsoryRiders in this way for the rows of its query. The
// date and income checks work on the life that is current when they are called.
bool StartsWithCode(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string TrimmedMainDescription(std::string_view code) {
    return Trim(TPMValidationDSNImpl::BenefitDescriptionText(TPMValidationDSNImpl::SettingsLanguage(), code, "M"));
}

}  // namespace

void TPMValidationDSNImpl::ValidateIfRidersStillValid(TKDesignerQuoteDataEntity& DAOFQuote,
                                                      const std::string& TempRiderCode,
                                                      const std::string& RiderBnfType) {
    const std::string language = SettingsLanguage();
    // Must come first: the list read below is kept on the quote and could otherwise be one from an
    // earlier state.
    TPMDefinitionDSNImpl::GetValidRiderBenefits(DAOFQuote, language);
    const std::string descr = BenefitDescriptionText(language, TempRiderCode, "S");
    TArrayRiderBenefits* valid = DAOFQuote.ValidRiderBenefits();
    // A quote without a list is treated like one whose list lacks the rider.
    if (!valid || !valid->AppearInValidRiderBenefitsList(TempRiderCode, RiderBnfType))
        RaiseValidationFmt("PM0151", {descr});
}

// Matches on the start of the rider's description, so a Code of ABC also finds ABCD, and an empty
// Code finds the first rider there is.
bool TPMValidationDSNImpl::IsRiderOnCurrentBenefit(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code) {
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next())
        if (StartsWithCode(DAOFQuote.RiderBenefitDescription(), Code)) return true;
    return false;
}

// Count is the number of rows that are met, not of those missing: three rows with one missing
// rider give AllPresent N and a Count of 2. A rider without any rows gives Y, an empty text and 0.
void TPMValidationDSNImpl::CheckCompulsoryRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode,
                                                 const std::string& Language, std::string& AllPresent,
                                                 std::string& MissingCategories, int& Count) {
    AllPresent = "Y";
    MissingCategories.clear();
    Count = 0;
    std::vector<std::string> missing;
    TQueryHandle query = AcquireQuery();
    TPMStoredProcDSN::GetCompulsoryRiders(RiderCode, Language, *query);
    for (query->First(); !query->Eof(); query->Next()) {
        // A row with an indicator other than V is met without a look at the quote; the rider walk
        // runs for V rows alone.
        if (query->FieldByName("Indicator").AsString() != "V" ||
            IsRiderOnCurrentBenefit(DAOFQuote, query->FieldByName("DependantTableCode").AsString())) {
            ++Count;
            continue;
        }
        AllPresent = "N";
        const std::string category = Trim(query->FieldByName("CategoryDescr").AsString());
        // Two missing riders of one category name it once, in the order the query gave them.
        bool known = false;
        for (const std::string& c : missing) known = known || c == category;
        if (!known) missing.push_back(category);
    }
    query->Close();
    for (const std::string& c : missing) MissingCategories += (MissingCategories.empty() ? "" : ", ") + c;
}

// The first failing rule is the one reported. IMVS with RFTA on one life leaves other at 0 and
// raises PM7029 with the IMVS description; RFTS with RFTA passes the first two tests and raises
// PM7029 with that of RFTA. A quote without benefits raises nothing.
void TPMValidationDSNImpl::ValidateDependantMainBenefits(TKDesignerQuoteDataEntity& DAOFQuote) {
    int other = 0, imvs = 0, rfts = 0, rfta = 0, total = 0;
    {
        TQuotePositionGuard places(DAOFQuote);
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        // One benefit outside the three codes settles both PM7029 tests, so no further life is
        // visited after it.
        for (roles.First(); !roles.Eof() && other == 0; roles.Next())
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                const std::string code = DAOFQuote.BenefitDescription();
                // Counted before the code is looked at: a row with a blank code adds to total but
                // not to other.
                ++total;
                if (code == "IMVS") ++imvs;
                else if (code == "RFTS") ++rfts;
                else if (code == "RFTA") ++rfta;
                else if (!code.empty()) ++other;
            }
    }
    // The guard's block has ended here, so the rows are back in place before anything is raised.
    if (rfts > 0 && rfta == 0)
        RaiseValidationFmt("PM7035", {TrimmedMainDescription("RFTS"), TrimmedMainDescription("RFTA")});
    if (imvs > 0 && other == 0) RaiseValidationFmt("PM7029", {TrimmedMainDescription("IMVS")});
    if (total > 0 && other == 0) RaiseValidationFmt("PM7029", {TrimmedMainDescription("RFTA")});
}

// One row adds to one count at most, a kid being tested first. Five children pass and six raise
// PM0201; eight of the extended family pass and nine raise PM0200.
void TPMValidationDSNImpl::ValidateFuneralBenefitCount(TKDesignerQuoteDataEntity& DAOFQuote) {
    int children = 0, family = 0;
    TMemTable& linked = DAOFQuote.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (linked.First(); !linked.Eof(); linked.Next()) {
        if (DAOFQuote.LinkedBenefitClientIsKid())
            ++children;
        else if (DAOFQuote.LinkedBenefitClientIsExtendedFamily())
            ++family;
    }
    // The arguments are the largest numbers allowed.
    if (children >= 6) RaiseValidationFmt("PM0201", {"5"});
    if (family >= 9) RaiseValidationFmt("PM0200", {"8"});
}

// A child benefit answers false for an age outside its range and leaves the message to the caller;
// for other benefits the message is raised here. Both ranges include their ends.
bool TPMValidationDSNImpl::ValidSubLife(const std::string& Gender, const std::string& TableCode,
                                        const std::string& FundingOption, int anb) {
    TAgeRulesArray rules;
    // A blank funding option is looked up as STLV.
    TPMStoredProcDSN::GetAgeRules(TableCode, FundingOption.empty() ? "STLV" : FundingOption, Gender, 0, 1, rules);
    const TAgeRules& r = rules[1];
    if (IsChildBenefit(TableCode)) return r.MinChildAge <= anb && anb <= r.MaxChildAge;
    if (anb < r.MinAge || anb > r.MaxAge) RaiseValidationFmt("PM6034", {IntToStr(r.MinAge), IntToStr(r.MaxAge)});
    return true;
}

bool TPMValidationDSNImpl::QuoteHasIMVSBenefit(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (DAOFQuote.BenefitDescription() == "IMVS") return true;
    return false;
}

// Gives 2 where IMVS decides the role and 1 otherwise, also when no benefit is found.
int TPMValidationDSNImpl::GetLifeRoleKind(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string life = DAOFQuote.LifeAssuredSeqNo();
    const bool secondLife = DAOFQuote.IsSecondLifeAssuredOnABenefit(life);
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
        if (secondLife) {
            // For a second life the first benefit that names it decides, whatever benefits follow.
            if (DAOFQuote.BenefitSubLifeAssuredSeqNo() == life) return DAOFQuote.BenefitDescription() == "IMVS" ? 2 : 1;
        } else if (DAOFQuote.BenefitDescription() == "IMVS") {
            return 2;
        }
    }
    return 1;
}

// The dates are handed back as text for the caller, while the checks below use the age and the
// date of birth. They are filled in whatever the outcome, and an empty Code means no objection.
void TPMValidationDSNImpl::CheckLifeDateOfBirth(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Code,
                                                std::string& EarliestDOB, std::string& Today, std::string& LatestDOB,
                                                std::string& EarliestStudentDOB) {
    Code.clear();
    const TDateTime inception = DAOFQuote.InceptionDate();
    const TDateTime today = DateOf(ClockNow());
    Today = DateToStr(today);
    // With an inception of 1 June 2020 the 168, 960 and 360 months give 1 June 2006, 2 June 1940
    // and 2 June 1990. The added day makes the two earliest dates the first ones still inside the
    // limit.
    LatestDOB = DateToStr(IncMonth(inception, -168));
    EarliestDOB = DateToStr(IncMonth(inception, -960) + 1);
    EarliestStudentDOB = DateToStr(IncMonth(inception, -360) + 1);
    const TDateTime born = DAOFQuote.LifeAssuredDateOfBirth();
    // The added 1 makes this the age next birthday.
    const int age = TDateManipulations::DiffInYears(born, inception) + 1;
    const bool studentAlone = DAOFQuote.GetNumberOfLifeRoles() == 1 && DAOFQuote.PackageCode() == 901;
    // The ceiling of 80 drops to 30 for package 901 with a single life; an age equal to the
    // ceiling passes.
    const bool aboveMaximum = age > 80 || (age > 30 && studentAlone);
    switch (SpecialQuoteState(DAOFQuote)) {
        case TSpecialQuoteState::No:
            if (age < 1 || born > today)
                Code = "PM0219";
            else if (aboveMaximum)
                Code = "PM0220";
            break;
        case TSpecialQuoteState::Yes:
            if (age < 1) Code = "PM4007";
            // Written on each pass, so a mark left from an earlier date of birth is emptied once
            // the age is back in range. An age of 85 sets the mark and leaves Code empty.
            DAOFQuote.SetLifeAssuredMaxAgeReqOverridden(aboveMaximum && age < 100 ? "PM0146" : "");
            if (age > 100) Code = "PM4008";
            break;
        case TSpecialQuoteState::Neither: break;
    }
}

void TPMValidationDSNImpl::CheckLifeIncome(TKDesignerQuoteDataEntity& DAOFQuote, std::string& Code) {
    Code.clear();
    // A total of exactly 0 passes, and an education of 0 skips the calculation.
    if (DAOFQuote.LifeAssuredEducation() != 0 && TPMValuesDSNImpl::CalcTotalIncome(DAOFQuote) < 0) Code = "PM0127";
}

// Tells the user when the life's age goes up by the end of the inception month: a stored age of 40
// against 41 at the month's end shows the message. It informs and does not raise.
void TPMValidationDSNImpl::ValidateIsDOBBeforeInceptionDate(TKDesignerQuoteDataEntity& DAOFQuote) {
    int y = 0, m = 0, d = 0;
    DecodeDate(DAOFQuote.InceptionDate(), y, m, d);
    const TDateTime monthEnd = EncodeDate(y, m, DaysInMonth(y, m));
    const int age = TDateManipulations::DiffInYears(DAOFQuote.LifeAssuredDateOfBirth(), monthEnd) + 1;
    if (DAOFQuote.LifeAssuredAgeNextBirthday() >= age || DAOFQuote.BirtdayExceptionDateWarningDisplayed()) return;
    AppMessageDlgFromCode("DSNVAL.127", {DAOFQuote.LifeAssuredFirstName() + " " + DAOFQuote.LifeAssuredSurname()},
                          TMsgDlgType::mtInformation);
    // Remembered on the quote so that the message is not shown again on the next call.
    DAOFQuote.SetBirtdayExceptionDateWarningDisplayed(true);
}

void TPMValidationDSNImpl::ValidatePaymentDate(TDateTime PaymentDate, TDateTime InceptionDate) {
    const TDateTime today = ClockNow();
    const TDateTime lowest = ruleparts::FirstOfMonth(today, -1);
    const TDateTime highest = ruleparts::FirstOfMonth(today, 1);
    // Dates equal to either bound pass. The range is tested before the inception date, so a date
    // that breaks both gives PM1610.
    if (PaymentDate < lowest || PaymentDate > highest)
        RaiseValidationFmt("PM1610", {DateToStr(lowest), DateToStr(highest)});
    if (PaymentDate > InceptionDate) RaiseValidation("PM1611");
}

}  // namespace vx
