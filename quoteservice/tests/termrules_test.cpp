// Term, step term, date of birth, inception date, waiting period and retirement age of
// the current main benefit, on the sample line: WDLS of 1 to 67 years, expiry 20 to 85
// for a man; DALF of 5 to 47 years, expiry 25 to 65.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/clock.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

// A clock that stands still on Day until a test moves it. The fixture registers it by pointer, so
// assigning Day between cases takes effect without registering it again.
class TDayClock : public IClock {
public:
    TDateTime Day = EncodeDate(2021, 9, 10);
    // 0.4 of a day is 09:36, so Now carries a time of day as well as a date, and the expected
    // dates have to come out despite that fraction.
    TDateTime Now() const override { return Day + 0.4; }
};

// The outcome of one rule call. An empty Code means that nothing was thrown, which is why the case
// tables write "" for a rule that passes.
struct TRaised {
    std::string Code, Message;
};

// Runs a rule and turns either of the two exception types into its code and text. The result
// doesn't tell which type was thrown, and an exception of another type passes through and fails
// the test.
template <class F>
TRaised Raised(F&& f) {
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return {e.Code(), e.what()};
    } catch (const EDERoziWarningException& e) {
        return {e.Code(), e.what()};
    }
    return {};
}

// Holds a quote of two lives aged 40, each with a WDLS benefit of 20 years. The setters and rules
// work on the quote's current position, which SetUp leaves on benefit 1 of life 1.
class TermRulesTest : public ::testing::Test {
protected:
    // Must stay declared before pm_: members are constructed in declaration order, and pm_ takes
    // its file path from env_.Dir().
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    testing::TSampleLineRules rules_;
    testing::TRecordedDialogs dialogs_;
    TDayClock clock_;
    // Declared last, so it is destroyed first, while the environments above still exist.
    TKDesignerQuoteDataEntity quote_;

    // The term test also calls this by hand before each of its cases, so it has to work repeatedly
    // on the same fixture object and not only on a new one.
    void SetUp() override {
        // Both stores are reached without an object and can outlive a test, so they are emptied
        // before the quote is built; otherwise product values from an earlier test could be used
        // here.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetClock(&clock_);
        SetDialogService(&dialogs_);
        // Needed for the repeated calls within one test, where the number of messages is checked
        // per case.
        dialogs_.Messages.clear();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 1, 1, true, 0, 0, 0});
        quote_.SetSpecialQuote("No");
        for (const char* life : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
            // The expected terms rest on this age: an expiry limit of 85 leaves 85 - 40 = 45
            // years.
            quote_.SetLifeAssuredAgeNextBirthday(40);
            quote_.SetLifeAssuredGender("M");
            quote_.SetBenefitDescription("WDLS");
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitTerm(20);
            quote_.SetBenefitRetirementAge(65);
        }
        // The loop ends on life 2, so the position is moved back to the benefit the tests work on.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
    void TearDown() override {
        // The dialogs and the clock are members registered by pointer, so they are unregistered
        // here, before the fixture is destroyed and the pointers would dangle.
        SetDialogService(nullptr);
        SetClock(nullptr);
        ForgetKeptProductValues();
    }
    // Builds the parameter text a term message carries, such as "67 - ", the benefit's text and
    // "(WDLS)". The "M" matches the gender SetUp gives the lives.
    std::string Label(int limit, const char* code) {
        return std::to_string(limit) + " - " + TPMValidationDSNImpl::QuoteBenefitText(quote_, code, "M") + "(" + code + ")";
    }
};

TEST_F(TermRulesTest, TheBenefitTermKeepsToTheProductsTerms) {
    // On a special quote a limit can be waived: DALF at 3 years, below its 5, throws nothing and
    // leaves PM6007 in the override, while 4 years on an ordinary quote throws it. WDLS at 0 or 68
    // years is still refused on a special quote.
    struct TCase {
        const char* Special;
        const char* Template;
        const char* Code;
        int Term;
        const char* Raised;
        int Limit;             // the limit in the parameter, 0: the parameter "1"
        int TermAfter;
        const char* Override;  // "-": untouched
    } cases[] = {
        {"No", "TR", "WDLS", 20, "", 0, 20, "-"},
        {"No", "TR", "WDLS", 68, "PM6008", 67, 68, "-"},
        {"No", "", "WDLS", 0, "PM6007", 1, 0, "-"},
        {"No", "TR", "DALF", 4, "PM6007", 5, 4, "-"},
        {"Yes", "TR", "WDLS", 68, "PM6008", 67, 68, "-"},
        {"Yes", "TR", "WDLS", 0, "PM6007", 0, 0, ""},
        {"Yes", "TR", "DALF", 3, "", 0, 3, "PM6007"},
        // Expiry at 85 leaves 45 years at 40: the term is shortened with a notice, and
        // the override is decided on the term as entered.
        {"Yes", "TR", "WDLS", 50, "", 0, 45, ""},
        {"Yes", "LV", "WDLS", 0, "", 0, 0, "-"},
        {"", "TR", "WDLS", 99, "", 0, 99, "-"},
    };
    for (const auto& c : cases) {
        SetUp();
        quote_.SetSpecialQuote(c.Special);
        quote_.SetBenefitTermTypeTemp(c.Template);
        quote_.SetBenefitDescription(c.Code);
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.Term));
        // The marker tells three results apart: "-" was not written, "" was cleared, and a code
        // was recorded.
        quote_.SetBenefitTermReqOverridden("-");
        const std::string what = std::string(c.Special) + " " + c.Code + " " + std::to_string(c.Term);
        const TRaised r = Raised([&] { TPMValidationDSNImpl::ValidateBenefitTerm(quote_); });
        EXPECT_EQ(r.Code, c.Raised) << what;
        if (!r.Code.empty())
            EXPECT_NE(r.Message.find(": " + (c.Limit ? Label(c.Limit, c.Code) : std::string("1"))), std::string::npos)
                << what << ": " << r.Message;
        EXPECT_EQ(quote_.BenefitTerm(), c.TermAfter) << what;
        EXPECT_EQ(quote_.BenefitTermReqOverridden(), c.Override) << what;
        // A dialog is expected just where the term was altered, as for 50 years cut to 45.
        EXPECT_EQ(dialogs_.Messages.size(), c.TermAfter != c.Term ? 1u : 0u) << what;
    }
}

TEST_F(TermRulesTest, AStepTermKeepsToItsRange) {
    // WDLS has no step terms; an SPLV form of it takes steps up to 15.
    testing::TProductRow("WDLS").Set("prdfunopt", TValue("SPLV")).Set("prdagersq", TValue(997)).Insert(pm_);
    // Sequence 997 ties this row to the product row inserted above. It allows steps of 2 to 15
    // years, the range the SPLV cases are measured against.
    pm_.Exec("insert into fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, agemintrm, agemaxtrm, ageminstp, "
             "agemaxstp, ageexcptn) values (997, '2021-09-01', 18, 65, 1, 67, 2, 15, '')");
    // The rows were added after SetUp emptied the cache, so it is emptied again for the rules to
    // find them.
    TDBCache::ClearDBCache();
    // For SPLV, 16 is above the range (PM7008) and 1 below it (PM7007). A step of 10 is in range
    // but longer than a term of 8 (PM4017), while a step equal to the term passes. STLV accepts 0
    // and refuses 1.
    struct TCase {
        const char* Funding;
        int Step, Term;
        const char* Raised;
    } cases[] = {{"STLV", 0, 20, ""}, {"STLV", 1, 20, "PM7008"}, {"SPLV", 10, 20, ""}, {"SPLV", 16, 20, "PM7008"},
                 {"SPLV", 1, 20, "PM7007"}, {"SPLV", 10, 8, "PM4017"}, {"SPLV", 8, 8, ""}};
    for (const auto& c : cases) {
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitStepTerm(static_cast<std::int16_t>(c.Step));
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.Term));
        EXPECT_EQ(Raised([&] { TPMValidationDSNImpl::ValidateStepTerms(quote_); }).Code, c.Raised)
            << c.Funding << " " << c.Step << " " << c.Term;
    }
}

TEST_F(TermRulesTest, ADateOfBirthOutsideTheAgesIsRefusedWithTheDates) {
    // Today 2021-09-10, inception 2021-10-01.
    quote_.SetInceptionDate(EncodeDate(2021, 10, 1));
    // Born in 1930, the life is older than the earliest date allowed, 1941-10-02.
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1930, 5, 5));
    TRaised r = Raised([&] { TPMValidationDSNImpl::ValidateDateOfBirth(quote_); });
    EXPECT_EQ(r.Code, "PM0220");
    // The limits follow from the age next birthday at inception. Someone born on 1941-10-02 turns
    // 80 the day after 2021-10-01, and one day older would count as 81. Likewise 2007-10-01 gives
    // 15 and 1991-10-02 gives 30. The overall upper end is today, not the inception date.
    EXPECT_NE(r.Message.find("from 1941-10-02 to 2021-09-10 (for an adult from 1941-10-02 to 2007-10-01, for a "
                             "student from 1991-10-02 to 2007-10-01)"),
              std::string::npos)
        << r.Message;
    quote_.SetSpecialQuote("Yes");
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1915, 5, 5));
    // A special quote reports another code with a limit of 100; this life would be 107 at its next
    // birthday after inception.
    r = Raised([&] { TPMValidationDSNImpl::ValidateDateOfBirth(quote_); });
    EXPECT_EQ(r.Code, "PM4008");
    EXPECT_NE(r.Message.find(": 100"), std::string::npos) << r.Message;
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1980, 5, 5));
    EXPECT_EQ(Raised([&] { TPMValidationDSNImpl::ValidateDateOfBirth(quote_); }).Code, "");
}

TEST_F(TermRulesTest, TheInceptionDateStaysInItsWindow) {
    // An accepted date moves silently to the first of its month, so 2021-11-30 becomes 2021-11-01.
    // A date outside the window is replaced by the first of the month after today, with a notice:
    // 2021-12-05 becomes 2021-10-01. Package 902 and an empty special flag accept later dates, and
    // on 2021-12-31 a special quote may go back to September where an ordinary one may not reach
    // November.
    struct TCase {
        TDateTime Today;
        const char* Special;
        int Package;
        TDateTime Entered, After;
        bool Told;
    } cases[] = {
        // The tariff date, 2021-09-01, is the earliest a quote may start.
        {EncodeDate(2021, 9, 10), "No", 0, EncodeDate(2021, 9, 17), EncodeDate(2021, 9, 1), false},
        {EncodeDate(2021, 9, 10), "No", 0, EncodeDate(2021, 8, 15), EncodeDate(2021, 9, 1), false},
        {EncodeDate(2021, 9, 10), "No", 0, EncodeDate(2021, 11, 30), EncodeDate(2021, 11, 1), false},
        {EncodeDate(2021, 9, 10), "No", 0, EncodeDate(2021, 12, 5), EncodeDate(2021, 10, 1), true},
        {EncodeDate(2021, 9, 10), "No", 902, EncodeDate(2021, 12, 5), EncodeDate(2021, 12, 1), false},
        {EncodeDate(2021, 9, 10), "Yes", 0, EncodeDate(2022, 1, 10), EncodeDate(2021, 10, 1), true},
        {EncodeDate(2021, 9, 10), "", 0, EncodeDate(2022, 1, 10), EncodeDate(2022, 1, 1), false},
        // Around a year end: from 2021-12-01 to 2022-02-01.
        {EncodeDate(2021, 12, 31), "No", 0, EncodeDate(2022, 2, 15), EncodeDate(2022, 2, 1), false},
        {EncodeDate(2021, 12, 31), "No", 0, EncodeDate(2022, 3, 1), EncodeDate(2022, 1, 1), true},
        {EncodeDate(2021, 12, 31), "No", 0, EncodeDate(2021, 11, 30), EncodeDate(2022, 1, 1), true},
        {EncodeDate(2021, 12, 31), "Yes", 0, EncodeDate(2021, 9, 30), EncodeDate(2021, 9, 1), false},
    };
    for (const auto& c : cases) {
        clock_.Day = c.Today;
        dialogs_.Messages.clear();
        quote_.SetSpecialQuote(c.Special);
        quote_.SetPackageCode(c.Package);
        quote_.SetInceptionDate(c.Entered);
        // A leftover value, so that the check below proves the rule clears it whether or not the
        // date was replaced.
        quote_.SetInceptionDateReqOverridden("x");
        TPMValidationDSNImpl::ValidateInceptiondate(quote_);
        const std::string what = DateToStr(c.Today) + " " + c.Special + " " + DateToStr(c.Entered);
        EXPECT_EQ(DateToStr(quote_.InceptionDate()), DateToStr(c.After)) << what;
        EXPECT_EQ(quote_.InceptionDateReqOverridden(), "") << what;
        // Asserted rather than expected, because the next check reads the first message and must
        // not run on an empty list.
        ASSERT_EQ(dialogs_.Messages.size(), c.Told ? 1u : 0u) << what;
        if (c.Told)
            EXPECT_EQ(dialogs_.Messages[0],
                      "The inception date was changed from " + DateToStr(c.Entered) + " to " + DateToStr(c.After));
    }
}

TEST_F(TermRulesTest, ASevenDayWaitingPeriodNeedsASelfEmployedLife) {
    // The answer " yes " counts as "Yes", so blanks and case don't matter, and an empty answer
    // counts as not self-employed. A period of 30 is accepted without self-employment.
    struct TCase {
        int Period;
        const char* SelfEmployed;
        bool Resets;
    } cases[] = {{7, "No", true}, {7, "", true}, {7, " yes ", false}, {7, "Yes", false}, {30, "No", false}};
    for (const auto& c : cases) {
        quote_.SetBenefitWaitingPeriod(static_cast<std::int16_t>(c.Period));
        quote_.SetLifeAssuredSelfEmployed(c.SelfEmployed);
        // Comes after the setters, so that the flag checked below reflects the rule alone.
        quote_.SetChanged(false);
        const std::string code = Raised([&] { TPMValidationDSNImpl::ValidateWaitingPeriod(quote_); }).Code;
        EXPECT_EQ(code, c.Resets ? "PM7037" : "") << c.Period << c.SelfEmployed;
        // The period is already 0 when the exception arrives: the rule corrects the quote and then
        // reports it.
        EXPECT_EQ(quote_.BenefitWaitingPeriod(), c.Resets ? 0 : c.Period) << c.Period << c.SelfEmployed;
        EXPECT_FALSE(quote_.Changed()) << "the reset does not mark the quote changed";
    }
}

TEST_F(TermRulesTest, ARetirementAgeTooNearIsCorrected) {
    // The age rises to 60, or to 65 if 60 is still too near. DL at 56 has 4 years to 60, so it
    // goes to 65; at 52, retiring at 55, it goes to 60, which leaves 8. Those 8 years are too few
    // for DMIO, which goes to 65 at the same age. A gap of 5 passes for DL under STLV.
    struct TCase {
        const char* TermType;
        const char* Funding;
        const char* Code;
        int Age, Retirement;
        bool Special;
        int After;
        bool Changed;
        // A correction under STCG is also reported as PM7034, while under STLV it is made silently
        // and shows only in the changed flag.
        const char* Raised;
    } cases[] = {
        {"PH", "STCG", "DL", 56, 60, false, 65, true, "PM7034"},
        {"PH", "STCG", "DL", 40, 60, false, 60, false, ""},
        {"PH", "STCG", "DMIO", 45, 54, false, 60, true, "PM7034"},
        {"PH", "STCG", "DMIO", 52, 54, false, 65, true, "PM7034"},
        {"LI", "STCG", "DL", 52, 55, false, 60, true, "PM7034"},
        {"IL", "STLV", "DL", 57, 60, false, 65, true, ""},
        {"GP", "STLV", "DL", 52, 55, false, 60, true, ""},
        {"PH", "STLV", "DL", 52, 57, false, 57, false, ""},
        {"PH", "", "DL", 57, 60, false, 60, false, ""},
        {"TR", "STCG", "DL", 56, 60, false, 60, false, ""},
        {"PH", "STCG", "DL", 56, 60, true, 60, false, ""},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitTermType(c.TermType);
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitTemporaryCode(c.Code);
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(c.Age));
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(c.Retirement));
        quote_.SetIsSpecialQuote(c.Special);
        // Starts as the opposite of the expected result, so a rule that left the flag unwritten
        // would fail the case.
        bool changed = !c.Changed;
        const std::string what = std::string(c.TermType) + " " + c.Funding + " " + c.Code + " " + std::to_string(c.Age);
        EXPECT_EQ(Raised([&] { TPMValidationDSNImpl::ValidateRetirementAge(quote_, changed); }).Code, c.Raised) << what;
        EXPECT_EQ(changed, c.Changed) << what;
        EXPECT_EQ(quote_.BenefitRetirementAge(), c.After) << what;
    }
    // An education benefit counts the years of the child, the second life.
    quote_.SetIsSpecialQuote(false);
    quote_.SetBenefitTermType("EP");
    quote_.SetBenefitSubLifeAssuredSeqNo("2");
    {
        // The guard lives in its own block so that the position is restored before the loop, whose
        // setter must reach the benefit of life 1 and not the child.
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
        quote_.SetLifeAssuredAgeNextBirthday(10);
    }
    for (int retirement : {19, 35, 34, 20}) {
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(retirement));
        bool changed = true;
        const std::string code = Raised([&] { TPMValidationDSNImpl::ValidateRetirementAge(quote_, changed); }).Code;
        // With the child at 10, the years to the retirement age must lie from 10 to 24: 19 gives 9
        // and 35 gives 25, both refused, while 20 and 34 sit on the limits and pass.
        EXPECT_EQ(code, retirement - 10 > 24 || retirement - 10 < 10 ? "PM7036" : "") << retirement;
        EXPECT_FALSE(changed);
    }
}

// The correction a warning reports stands after the service operation that ran the
// rule, and the operation leaves no transaction open.
TEST_F(TermRulesTest, TheRetirementAgeCorrectionStandsThroughTheServiceFrame) {
    // The same values as the first case of the table above: 56 with retirement at 60 is corrected
    // to 65 and reported as PM7034.
    quote_.SetBenefitTermType("PH");
    quote_.SetBenefitFundingOption("STCG");
    quote_.SetBenefitTemporaryCode("DL");
    quote_.SetLifeAssuredAgeNextBirthday(56);
    quote_.SetBenefitRetirementAge(60);
    TKLumoraQuoteService service(quote_);
    bool changed = false;
    // The warning leaves the lambda before it can return true. The frame turns it into a false
    // result and one dialog instead of letting it reach the caller.
    EXPECT_FALSE(service.RunInFrame(TServiceOperation::Other, false, TFrameWalk::FourTables, [&] {
        TPMValidationDSNImpl::ValidateRetirementAge(quote_, changed);
        return true;
    }));
    // The flag was set through the reference before the warning was thrown, so it survives the
    // failed operation.
    EXPECT_TRUE(changed);
    EXPECT_FALSE(quote_.InTransaction());
    // Selected again so that the age is read from benefit 1 of life 1 wherever the operation left
    // the position.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_EQ(quote_.BenefitRetirementAge(), 65);
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0], TKPMErrorLookupServiceRSK::GetErrorMsg("PM7034"));
}

}  // namespace
}  // namespace vx
