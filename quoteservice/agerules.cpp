// Whether a life may hold a benefit or rider at its age next birthday: entry ages of
// the benefit and of its funding option, retirement ages, product age exceptions and
// the special-quote maximum age, reported as rows of the invalid-benefit list or raised
// at the first failure.
#include <string>

#include "foundation/dialogservice.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/ruleparts.h"

namespace vx {

namespace {

// Checks ages against product limits in two ways that share their helpers. ValidateBenefitAges
// walks the benefits and riders of the current life, then those of the lives that name it as
// second life, and collects failures as rows. ValidateBenefitAgeRules takes one benefit or rider
// from its arguments and raises instead. The 1 to 100 range comes before any product limit is
// read. The checks also write: they can clear or switch the funding option, reset its percentage
// and store override codes on the quote, so a second run may meet different limits.
constexpr std::string_view kErrList = "ErrList";
constexpr std::string_view kRaiseErr = "RaiseErr";

// For these codes an ordinary quote over the funding option's highest age gets no row at once:
// EntryAges compares the age with a second limit and, if that fails too, clears the funding option
// and shows a notice.
bool InExceptionMaximumList(std::string_view code) {
    static constexpr std::string_view kCodes[] = {"WDLS", "HMFF", "WDIB", "HMFG", "HMFT", "JMFU", "DMFO",
                                                  "DMTO", "BMFO", "JMFC", "DMFS", "DMTS", "BMFS", "BMTS",
                                                  "DMTT", "DMFT", "BMTT", "BMFT", "DMFD", "BMFD", "WDLE"};
    for (std::string_view c : kCodes)
        if (c == code) return true;
    return false;
}

// "<number> - <description>(<code>)", the parameter of the raised age failures.
std::string AgeLabel(const std::string& number, const std::string& descr, const std::string& code) {
    // For example, 65, "Life cover" and "WDLL" give "65 - Life cover(WDLL)".
    return number + " - " + descr + "(" + code + ")";
}

// The limits depend on the funding option, the gender, the package and the number of lives, so a
// change to any of them calls for a new read. The entry used is number 1 of the array, not 0.
TAgeRules ReadAgeRules(TKDesignerQuoteDataEntity& q, const std::string& code, const std::string& fundOpt,
                       const std::string& gender) {
    TAgeRulesArray rules;
    TPMStoredProcDSN::GetAgeRules(code, fundOpt, gender, q.PackageCode(), q.GetNumberOfLifeAssureds(), rules);
    return rules[1];
}

// The band holds the lowest and highest funding percentage and a highest age, for one code and
// funding option at the given entry and retirement ages.
TFundPerc ReadBand(TKDesignerQuoteDataEntity& q, const std::string& code, const std::string& fundOpt, int age,
                   int retirementAge) {
    TFundPercArray band;
    TPMStoredProcDSN::GetFundingOptPercRules(code, fundOpt, q.PackageCode(), age, retirementAge, band);
    return band[1];
}

// One benefit or rider checked in list mode.
struct TAgeListItem {
    // Level is "M" for a benefit and "S" for a rider, and RiderNo stays empty for "M". LifeNo is
    // the life the row is listed under; for a benefit covering a second life that is the holder,
    // while Age and Gender are those of the covered life.
    std::string Level, Code, LifeNo, LifeDescr, BenefitNo, RiderNo;
    int Age = 0;
    std::string Gender;
};

// One call of the list rule: the quote, the list and the two notices it shows once.
struct TAgeListCall {
    TKDesignerQuoteDataEntity& Quote;
    TAnyDBTable& List;
    std::string SpecialQuote;
    // The flags last for one run over the list, so each notice is shown at most once, while later
    // items that fail still lose their funding option.
    bool MaxNoticeShown = false;
    bool MinNoticeShown = false;

    void Row(const TAgeListItem& item, const char* failure) {
        TPMValidationDSNImpl::AppendInvalidBenefit(Quote, List, item.Level, TKPMErrorLookupServiceRSK::GetErrorMsg(failure),
                                                   item.LifeNo, item.LifeDescr, item.BenefitNo, item.RiderNo,
                                                   item.Code);
    }

    void SpecialQuoteMaxAge(const TAgeListItem& item, const TAgeRules& r) {
        // An age within both limits returns here and leaves the stored override code as it is.
        if (!(item.Age > r.MaxBnfAge || item.Age > r.MaxAge)) return;
        std::string code, expression;
        TPMExceptionRulesDSN::SQuoteMaxAge(item.Age, r.MaxExAge, r.MaxAge, r.MaxBnfAge, 100, Quote.BenefitTermType(),
                                           code, expression);
        // The code is stored when the rule answers "Override"; any other answer clears it, so that
        // no code from an earlier check remains. A code with another non-empty expression is a
        // refusal and gives a row.
        Quote.SetLifeAssuredMaxAgeReqOverridden(!code.empty() && expression == "Override" ? code : std::string());
        if (!code.empty() && expression != "Override" && !expression.empty()) Row(item, "PM4008");
    }

    void MinimumNotice(int limit) {
        // A generated buy-sell quote gets the warning as an exception instead of a dialog. Nothing
        // here catches it, so the run over the list ends with it.
        if (Quote.IsBuySellGeneratedQuote())
            throw EDERoziWarningException::CreateFmt("PM7016", {std::string(), IntToStr(limit)});
        DERoziMessageDlgFormatFromCode("PM7016", {std::string(), IntToStr(limit)}, TMsgDlgType::mtWarning);
    }

    void EntryAges(const TAgeListItem& item, const TAgeRules& rules);
};

// Tests the highest ages first and then the lowest, whatever the first part found. MaxBnfAge and
// MinBnfAge are the outer limits of the benefit; MaxAge and MinAge are the limits under the
// funding option, and breaking those may cost the option instead of giving a row.
void TAgeListCall::EntryAges(const TAgeListItem& item, const TAgeRules& rules) {
    TKDesignerQuoteDataEntity& q = Quote;
    const std::string guarantee = q.BenefitGuaranteeOption();
    const int age = item.Age;
    // Funding option and percentage are read at the moment of the call, so changes made earlier in
    // this method count; the guarantee option is the one found at the start.
    auto exceptionRules = [&] {
        TExceptAgeRulesArray x;
        TPMStoredProcDSN::GetAgeExceptionRules(item.Code, ruleparts::FundingOptionOrStandard(q), guarantee, q.PackageCode(),
                                               q.BenefitFundingOptionPercentage(), x);
        return x[1];
    };
    auto hasExceptionRules = [&] {
        return TPMExceptionRulesDSN::HasExceptionAgeRules(item.Code, ruleparts::FundingOptionOrStandard(q), guarantee,
                                                          q.BenefitFundingOptionPercentage());
    };
    // Runs before the exception limits are read, because those are looked up with the funding
    // percentage that this may reset.
    auto adjustPercentage = [&] {
        TPMValidationDSNImpl::AdjustGrowthFundingPercentage(
            q, ReadBand(q, item.Code, ruleparts::FundingOptionOrStandard(q), age, q.BenefitRetirementAge()), age);
    };

    // The highest entry age.
    if (age > rules.MaxBnfAge) {
        // With MaxBnfAge 70, age 72 on an ordinary quote is listed; a special quote asks the rule
        // whether an override applies.
        if (SpecialQuote == "No") Row(item, "PM4008");
        else if (SpecialQuote == "Yes") SpecialQuoteMaxAge(item, rules);
    } else if (age > rules.MaxAge || hasExceptionRules()) {
        // Exception rules lead here even when the age is within MaxAge, so the percentage is
        // corrected although no limit is broken.
        adjustPercentage();
        if (SpecialQuote == "No" && age > rules.MaxAge) {
            if (!InExceptionMaximumList(item.Code)) {
                Row(item, "PM4008");
            } else {
                // Exception rules, where they exist, replace the normal limit. With MaxAge 60 and
                // an exception limit of 65, age 63 keeps its funding option, while age 67 loses it
                // and the notice names 65.
                const int limit = hasExceptionRules()
                                      ? exceptionRules().MaxEntAge
                                      : ReadAgeRules(q, item.Code, ruleparts::FundingOptionOrStandard(q), item.Gender).MaxAge;
                if (age > limit) {
                    q.SetBenefitFundingOption("");
                    if (!MaxNoticeShown)
                        DERoziMessageDlgFormatFromCode("PM7017", {std::string(), IntToStr(limit)},
                                                       TMsgDlgType::mtWarning);
                    MaxNoticeShown = true;
                }
            }
        } else if (SpecialQuote == "Yes") {
            SpecialQuoteMaxAge(item, rules);
        }
    }

    // The lowest entry age.
    if (age < rules.MinBnfAge) {
        // Given for ordinary and special quotes alike; returning here keeps the funding option
        // from being cleared for an age that is refused in any case.
        Row(item, "PM4007");
        return;
    }
    if (!(age < rules.MinAge || hasExceptionRules())) return;
    adjustPercentage();
    // Exception rules alone also lead this far, so an age that meets the minimum has to leave
    // before the funding option is cleared below.
    if (age >= rules.MinAge) return;
    if (TPMExceptionRulesDSN::IsSecondDeathBenefit(item.Code)) {
        // With MinBnfAge 18, MinAge 30 and an exception minimum of 25, age 27 passes, while age 20
        // clears the funding option and the notice names 25.
        const int limit = hasExceptionRules() ? exceptionRules().MinEntAge
                                              : ReadAgeRules(q, item.Code, ruleparts::FundingOptionOrStandard(q), item.Gender).MinAge;
        if (age < limit && age > rules.MinBnfAge) {
            q.SetBenefitFundingOption("");
            if (!MinNoticeShown) {
                MinNoticeShown = true;
                MinimumNotice(limit);
            }
        }
        return;
    }
    // The age is allowed for the benefit but too low for its funding option, so the option goes
    // and the benefit stays. With MinBnfAge 15 and MinAge 18, age 16 comes here and the notice
    // names 18; age 14 was listed above.
    q.SetBenefitFundingOption("");
    // A funeral or family benefit is listed each time: the row is no notice.
    if (TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(item.Code) && !q.IsBuySellGeneratedQuote()) {
        Row(item, "PM4007");
        return;
    }
    if (!MinNoticeShown) {
        MinNoticeShown = true;
        MinimumNotice(rules.MinAge);
    }
}

}  // namespace

// The first gate for an age, independent of the product. The result tells a list caller to skip
// the item; in raise mode the failure is raised with the limit that was broken.
bool TPMValidationDSNImpl::ValidateAgeRange(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable* ListDAO, int Age,
                                            const std::string& Level, const std::string& LifeNo,
                                            const std::string& LifeDescr, const std::string& BenefitNo,
                                            const std::string& RiderNo, const std::string& Code,
                                            std::string_view Mode) {
    // Both ends are allowed. Age 0 gives PM4007 with "1" as its parameter in raise mode, and age
    // 101 gives PM4008 with "100".
    if (Age >= 1 && Age <= 100) return true;
    const char* failure = Age > 100 ? "PM4008" : "PM4007";
    if (Mode == kErrList && ListDAO)
        AppendInvalidBenefit(DAOFQuote, *ListDAO, Level, TKPMErrorLookupServiceRSK::GetErrorMsg(failure), LifeNo,
                             LifeDescr, BenefitNo, RiderNo, Code);
    else if (Mode == kRaiseErr)
        RaiseValidationWithParams(failure, {Age > 100 ? "100" : "1"});
    return false;
}

// Handles the two exception kinds that product rules can name: "SPTR" tests the age at the end of
// the step term, "RTAG" the retirement age. Any other value passes untouched.
void TPMValidationDSNImpl::ValidateAgeException(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable* ListDAO,
                                                const std::string& AgeException, const std::string& Level,
                                                const std::string& LifeNo, const std::string& LifeDescr,
                                                const std::string& BenefitNo, const std::string& RiderNo,
                                                const std::string& Code, std::string_view Mode,
                                                const std::string& SpecialQuote, int AgeAtEndOfStepTerm, int MinAge,
                                                int RetirementAge) {
    // Uses ListDAO without a test, so it may be called only where the mode and the list have both
    // been checked.
    auto row = [&](const char* failure) {
        AppendInvalidBenefit(DAOFQuote, *ListDAO, Level, TKPMErrorLookupServiceRSK::GetErrorMsg(failure), LifeNo,
                             LifeDescr, BenefitNo, RiderNo, Code);
    };
    // Begins with the separator because PM0130 puts the minimum age in front of it; PM0131 has no
    // single limit to name and passes the label alone.
    const std::string label = " - " + TPMValidationDSNImpl::BenefitDescriptionText(SettingsLanguage(), Code, Level) +
                              "(" + Code + ")";
    // A life of 30 with a step term of 5 is 35 at its end, which fails a minimum of 40 and meets
    // one of 35.
    if (AgeException == "SPTR" && AgeAtEndOfStepTerm < MinAge) {
        if (Mode == kErrList && ListDAO) {
            row("PM0130");
        } else {
            // Cleared before the quote kind is looked at: an ordinary quote then raises, while a
            // special quote stores PM0130 as its override and goes on.
            DAOFQuote.SetLifeAssuredMinAgeReqOverridden("");
            if (Mode == kRaiseErr && SpecialQuote == "No") RaiseValidationWithParams("PM0130", {IntToStr(MinAge) + label});
            if (Mode == kRaiseErr && SpecialQuote == "Yes") DAOFQuote.SetLifeAssuredMinAgeReqOverridden("PM0130");
        }
    }
    // This exception allows just the retirement ages 55, 60, 65, 70 and 100; 62, for example,
    // fails although it lies between two of them.
    if (AgeException == "RTAG" && RetirementAge != 55 && RetirementAge != 60 && RetirementAge != 65 &&
        RetirementAge != 70 && RetirementAge != 100) {
        if (Mode == kErrList && ListDAO) row("PM0131");
        else if (Mode == kRaiseErr) RaiseValidationWithParams("PM0131", {label});
    }
}

// Concerns the funding option "STCG" alone; with any other option the percentage stays as it is.
void TPMValidationDSNImpl::AdjustGrowthFundingPercentage(TKDesignerQuoteDataEntity& DAOFQuote, const TFundPerc& Band,
                                                         int Age) {
    if (DAOFQuote.BenefitFundingOption() != "STCG") return;
    // Either reason is enough for the reset to 5: a percentage outside the band, or an age above
    // the band's own highest age. With a band up to age 50, age 51 resets even a percentage that
    // fits.
    if (!TPMGeneralDSNImpl::InValidRange(DAOFQuote.BenefitFundingOptionPercentage(), Band.MinPerc, Band.MaxPerc, 1) ||
        Band.MaxAge < Age)
        DAOFQuote.SetBenefitFundingOptionPercentage(5);
}

// Reads the limits for the current funding option and, for a quote that is part of a group, may
// switch that option to "STLV" when the ages do not fit. The rules returned are those of the last
// pass, so they match the option then on the quote. For other quotes the limits are read once and
// the funding is left alone, apart from what EachPass does.
TAgeRules TPMValidationDSNImpl::GroupMemberFundingFallback(TKDesignerQuoteDataEntity& DAOFQuote,
                                                           const std::string& Code, const std::string& Gender, int Age,
                                                           const std::string& Level, bool ListMode,
                                                           const std::function<void(const TAgeRules&)>& EachPass) {
    const bool member = DAOFQuote.IsPartOfGroupQuoteButNotOfGenerator();
    const int retirement = DAOFQuote.BenefitRetirementAge();
    TAgeRules r;
    TFundPerc band;
    // At most two passes: a misfit switches to "STLV", which is not switched again.
    for (int pass = 0; pass < 2; ++pass) {
        // Read anew in each pass, because the previous one may have switched the option.
        const std::string fundOpt = ruleparts::FundingOptionOrStandard(DAOFQuote);
        r = ReadAgeRules(DAOFQuote, Code, fundOpt, Gender);
        band = ReadBand(DAOFQuote, Code, fundOpt, Age, retirement);
        if (EachPass) EachPass(r);
        const bool outsideRetirement = retirement < r.MinExAge || retirement > r.MaxExAge;
        bool misfit = false;
        // In list mode a benefit's retirement age outside its limits is a misfit by itself. In
        // raise mode it counts only together with an age below MinAge, and a rider below MinAge is
        // a misfit without it.
        if (ListMode)
            misfit = Age > r.MaxAge || Age < r.MinAge || (Level == "M" && outsideRetirement);
        else
            misfit = Age > r.MaxAge || (Age < r.MinAge && (Level == "S" || outsideRetirement));
        if (!member || fundOpt == "STLV" || !misfit) break;
        // For a member with "STCG", MaxAge 50 and age 55, the first pass ends here with "STLV" and
        // 0 percent; the second reads the limits of "STLV" and returns them even if they do not
        // fit either.
        DAOFQuote.SetBenefitFundingOption("STLV");
        DAOFQuote.SetBenefitFundingOptionPercentage(0);
    }
    // A band whose MaxPerc is 0 sets no limit and is skipped. After a switch to "STLV" this does
    // not apply, so the 0 percent stays.
    if (member && ruleparts::FundingOptionOrStandard(DAOFQuote) == "STCG" && band.MaxPerc > 0) {
        const double perc = DAOFQuote.BenefitFundingOptionPercentage();
        if (perc > band.MaxPerc || perc < band.MinPerc) DAOFQuote.SetBenefitFundingOptionPercentage(5);
    }
    return r;
}

// Starts from an empty list, so earlier rows do not mix with the new ones. The special-quote
// setting is read once and holds for the whole run.
void TPMValidationDSNImpl::ValidateBenefitAges(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    ListDAO.ClearData();
    TAgeListCall call{DAOFQuote, ListDAO, DAOFQuote.SpecialQuote()};
    // The loops below move the current life, benefit and rider, which the caller still relies on.
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // Number, description, age and gender are taken before the walk, because moving along the
    // roles later changes the current life.
    const std::string life = DAOFQuote.LifeAssuredSeqNo();
    const std::string lifeDescr = DAOFQuote.GetLifeAssuredDescription();
    const int age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string gender = DAOFQuote.LifeAssuredGender();

    // Named as the second life of any benefit or rider.
    const bool secondLife =
        DAOFQuote.IsSecondLifeAssuredOnABenefit(life) || DAOFQuote.IsPremiumWaiverLifeAssured(life);

    // Steps 2 and 3 of one item: the fallback with the age exception in each pass, then
    // the entry ages.
    auto checkItem = [&](TAgeListItem& item, bool withException) {
        // The exception is tested inside the fallback, so it sees the limits of each funding
        // option tried; the entry ages use only the final ones.
        const TAgeRules rules = GroupMemberFundingFallback(
            DAOFQuote, item.Code, item.Gender, item.Age, item.Level, true, [&](const TAgeRules& r) {
                if (withException)
                    ValidateAgeException(DAOFQuote, &ListDAO, r.AgeException, item.Level, item.LifeNo, item.LifeDescr,
                                         item.BenefitNo, item.RiderNo, item.Code, kErrList, "No",
                                         item.Age + DAOFQuote.BenefitStepTerm(), r.MinAge,
                                         DAOFQuote.BenefitRetirementAge());
            });
        call.EntryAges(item, rules);
    };

    if (!DAOFQuote.BenefitDescription().empty()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            TAgeListItem item{"M", DAOFQuote.BenefitDescription(), life, lifeDescr, DAOFQuote.BenefitSeqNo(), "",
                              age, gender};
            // An age out of range skips the riders of this benefit as well, as they would be
            // checked with the same age.
            if (!ValidateAgeRange(DAOFQuote, &ListDAO, age, "M", life, lifeDescr, item.BenefitNo, "", item.Code,
                                  kErrList))
                continue;
            checkItem(item, true);
            for (riders.First(); !riders.Eof(); riders.Next()) {
                const std::string sub = DAOFQuote.RiderSubLifeAssuredSeqNo();
                // A rider that names another life is left out here; one that names nobody counts
                // as covering the current life.
                if (!sub.empty() && sub != life) continue;
                TAgeListItem rider{"S", DAOFQuote.RiderBenefitDescription(), life, lifeDescr, item.BenefitNo,
                                   DAOFQuote.RiderBenefitSeqNo(), age, gender};
                checkItem(rider, true);
            }
        }
    }

    // The walk over all lives is needed only when some benefit or rider names the current life as
    // its second life.
    if (!secondLife) return;
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // From here the current life is the holder of the role being visited, while the variable
        // life still names the one being checked.
        const std::string holder = DAOFQuote.LifeAssuredSeqNo();
        const int holderAge = DAOFQuote.LifeAssuredAgeNextBirthday();
        const std::string holderGender = DAOFQuote.LifeAssuredGender();
        const std::string holderDescr = DAOFQuote.GetLifeAssuredDescription();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = DAOFQuote.BenefitDescription();
            const std::string number = DAOFQuote.BenefitSeqNo();
            // Only what covers the current life; its own benefits had the first pass.
            if (DAOFQuote.BenefitSubLifeAssuredSeqNo() == life && !IsFuneralOrFamilyBenefit(code)) {
                int coveredAge = 0;
                std::string coveredGender, coveredDescr;
                {
                    // The covered life must be selected to read its age, gender and description.
                    // The guard has its own block so that the holder's place is back before the
                    // benefit loop goes on.
                    TQuotePositionGuard back(DAOFQuote);
                    DAOFQuote.SelectLifeAssured(life);
                    coveredAge = DAOFQuote.LifeAssuredAgeNextBirthday();
                    coveredGender = DAOFQuote.LifeAssuredGender();
                    coveredDescr = DAOFQuote.GetLifeAssuredDescription();
                }
                TAgeListItem item{"M", code, holder, coveredDescr, number, "", coveredAge, coveredGender};
                if (ValidateAgeRange(DAOFQuote, &ListDAO, coveredAge, "M", holder, coveredDescr, number, "", code,
                                     kErrList)) {
                    // The limits are read directly, without the group fallback, so this pass does
                    // not switch the holder's benefit to "STLV".
                    TAgeRules rules = ReadAgeRules(DAOFQuote, code, ruleparts::FundingOptionOrStandard(DAOFQuote), coveredGender);
                    if (TPMDefinitionDSNImpl::IsEducationProviderBenefit(code)) {
                        // For an education benefit the row describes the second life, and the
                        // child limits take the place of the usual ones.
                        item.LifeDescr = DAOFQuote.GetSecondLifeAssuredDescription();
                        rules.MaxAge = rules.MaxChildAge;
                        // With both minimums equal, a child below the limit is listed by the first
                        // lowest-age test and never reaches the part that clears the funding
                        // option.
                        rules.MinAge = rules.MinBnfAge = rules.MinChildAge;
                        rules.MinExAge = rules.MinExtendedAge;
                        rules.MaxExAge = rules.MaxExtendedAge;
                        call.EntryAges(item, rules);
                    } else {
                        ValidateAgeException(DAOFQuote, &ListDAO, rules.AgeException, "M", holder, item.LifeDescr,
                                             number, "", code, kErrList, "No",
                                             coveredAge + DAOFQuote.BenefitStepTerm(), rules.MinAge,
                                             DAOFQuote.BenefitRetirementAge());
                        call.EntryAges(item, rules);
                    }
                }
            }
            for (riders.First(); !riders.Eof(); riders.Next()) {
                if (DAOFQuote.RiderSubLifeAssuredSeqNo() != life) continue;
                TAgeListItem rider{"S", DAOFQuote.RiderBenefitDescription(), holder, holderDescr, number,
                                   DAOFQuote.RiderBenefitSeqNo(), holderAge, holderGender};
                // A rider out of range is passed over by itself; the next rider of the same
                // benefit is still checked.
                if (!ValidateAgeRange(DAOFQuote, &ListDAO, holderAge, "S", holder, holderDescr, number,
                                      rider.RiderNo, rider.Code, kErrList))
                    continue;
                const TAgeRules rules = ReadAgeRules(DAOFQuote, rider.Code, ruleparts::FundingOptionOrStandard(DAOFQuote), holderGender);
                ValidateAgeException(DAOFQuote, &ListDAO, rules.AgeException, "S", holder, holderDescr, number,
                                     rider.RiderNo, rider.Code, kErrList, "No",
                                     holderAge + DAOFQuote.BenefitStepTerm(), rules.MinAge,
                                     DAOFQuote.BenefitRetirementAge());
                call.EntryAges(rider, rules);
            }
        }
    }
}

// The raising counterpart of EntryAges. An ordinary quote fails at the first broken limit, a
// special quote can go on with override codes, and any other setting is not checked.
void TPMValidationDSNImpl::ValidateEntryAgesRaise(TKDesignerQuoteDataEntity& DAOFQuote, int Age,
                                                  const TAgeRules& Rules, const std::string& Descr,
                                                  const std::string& Code, const std::string& SpecialQuote,
                                                  const std::string& TermType) {
    if (SpecialQuote == "No") {
        // The limits of the benefit come before those of the funding option, so the message names
        // the wider limit when both are broken. With MaxBnfAge 70 and MaxAge 60, age 72 reports 70
        // and age 65 reports 60.
        if (Age > Rules.MaxBnfAge) RaiseValidationWithParams("PM4008", {AgeLabel(IntToStr(Rules.MaxBnfAge), Descr, Code)});
        if (Age > Rules.MaxAge) RaiseValidationWithParams("PM4008", {AgeLabel(IntToStr(Rules.MaxAge), Descr, Code)});
        if (Age < Rules.MinBnfAge) RaiseValidationWithParams("PM4007", {AgeLabel(IntToStr(Rules.MinBnfAge), Descr, Code)});
        if (Age < Rules.MinAge) RaiseValidationWithParams("PM4007", {AgeLabel(IntToStr(Rules.MinAge), Descr, Code)});
        return;
    }
    if (SpecialQuote != "Yes") return;
    if (Age > Rules.MaxBnfAge || Age > Rules.MaxAge) {
        std::string pmCode, expression;
        TPMExceptionRulesDSN::SQuoteMaxAge(Age, Rules.MaxExAge, Rules.MaxAge, Rules.MaxBnfAge, 100, TermType, pmCode,
                                           expression);
        DAOFQuote.SetLifeAssuredMaxAgeReqOverridden(!pmCode.empty() && expression == "Override" ? pmCode
                                                                                                : std::string());
        // The rule's own code is raised, and its expression stands in the message where the age
        // limit normally goes.
        if (!pmCode.empty() && expression != "Override" && !expression.empty())
            RaiseValidationWithParams(pmCode, {AgeLabel(expression, Descr, Code)});
    }
    // An age that is too low does not stop a special quote: PM4007 is stored as the override, and
    // an age within both minimums clears it.
    DAOFQuote.SetLifeAssuredMinAgeReqOverridden(Age < Rules.MinBnfAge || Age < Rules.MinAge ? "PM4007" : "");
}

// The order matters: the range is tested first, then the fallback settles the funding option and
// with it the limits, and the exception, entry and retirement checks all use those same limits.
void TPMValidationDSNImpl::ValidateBenefitAgeRules(const std::string& Code, const std::string& TermType,
                                                   const std::string& /*TermTypeTemp*/, const std::string& Gender,
                                                   const std::string& Level, int Age, int Term, int RetirementAge,
                                                   int /*StepTerm*/, int AgeAtEndOfStepTerm,
                                                   TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string special = DAOFQuote.SpecialQuote();
    const std::string descr = BenefitDescriptionText(SettingsLanguage(), Code, Level);
    // There is no list in this mode, so null is passed and failures are raised; the empty texts
    // would only fill a row.
    ValidateAgeRange(DAOFQuote, nullptr, Age, Level, "", "", "", "", Code, kRaiseErr);
    const TAgeRules rules = GroupMemberFundingFallback(DAOFQuote, Code, Gender, Age, Level, false, nullptr);
    ValidateAgeException(DAOFQuote, nullptr, rules.AgeException, Level, "", descr, "", "", Code, kRaiseErr, special,
                         AgeAtEndOfStepTerm, rules.MinAge, RetirementAge);
    ValidateEntryAgesRaise(DAOFQuote, Age, rules, descr, Code, special, TermType);

    // Products with one of these exceptions have had their own age test and skip the retirement
    // limits.
    if (rules.AgeException == "RTAG" || rules.AgeException == "SPTR") return;
    const bool funeral = Code == "WDFB" || Code == "TDCH" || Code == "WDEF";
    if (special == "No" && !funeral) {
        if (Level == "M") {
            const bool education = TPMDefinitionDSNImpl::IsEducationProviderBenefit(Code);
            // An education benefit is measured against the extended ages, other benefits against
            // the normal retirement limits.
            const int lowest = education ? rules.MinExtendedAge : rules.MinExAge;
            const int highest = education ? rules.MaxExtendedAge : rules.MaxExAge;
            if (RetirementAge < lowest) RaiseValidationWithParams("PM6006", {AgeLabel(IntToStr(lowest), descr, Code)});
            if (RetirementAge > highest) RaiseValidationWithParams("PM6005", {AgeLabel(IntToStr(highest), descr, Code)});
        } else if (Level == "S") {
            // A rider's retirement age is judged together with its term and term type, so the
            // limits are handed to the rule instead of being compared here.
            TPMExceptionRulesDSN::RiderFCOTerm(RetirementAge, Age, rules.MinExAge, rules.MaxExAge, Term, TermType, Code,
                                               descr, DAOFQuote);
        }
    } else if (special == "Yes" && Level == "M") {
        // A special quote stores a code for each end instead of raising here, and clears the code
        // of an end that is met. With limits 55 and 70, a retirement age of 50 stores PM6006 and
        // clears the maximum's code.
        if (RetirementAge < rules.MinExAge) {
            DAOFQuote.SetLifeAssuredMinRetireAgeOverridden("PM6006");
            TPMExceptionRulesDSN::SQuoteMinBnfRetireAge(Age, rules.MinExAge, RetirementAge, Term, TermType, DAOFQuote);
        } else {
            DAOFQuote.SetLifeAssuredMinRetireAgeOverridden("");
        }
        // Tested separately from the minimum, so that the code for the upper end is renewed
        // whatever the lower end gave.
        if (RetirementAge > rules.MaxExAge) {
            DAOFQuote.SetLifeAssuredMaxRetireAgeOverridden("PM6005");
            TPMExceptionRulesDSN::SQuoteMaxBnfRetireAge(Age, rules.MaxExAge, RetirementAge, Term, TermType, DAOFQuote);
        } else {
            DAOFQuote.SetLifeAssuredMaxRetireAgeOverridden("");
        }
    }
}

}  // namespace vx
