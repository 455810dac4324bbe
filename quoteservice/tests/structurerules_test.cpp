// Riders still offered and their compulsory riders, main benefits that cannot stand
// alone, funeral member counts, a second life's age and the date and income checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

// Holds the time still, so that the ages, payment windows and "today" texts expected below don't
// depend on the day the tests run. Day is public, so a test can move the date between two calls of
// a rule.
class TFixedClock : public IClock {
public:
    TDateTime Day = EncodeDate(2022, 2, 15);
    // A whole TDateTime is midnight and the half day makes it noon. Rules that compare or print
    // whole days have to cope with a time of day.
    TDateTime Now() const override { return Day + 0.5; }
};

template <class F>
std::string CodeRaised(F&& f) {
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return e.Code();
    }
    return "";
}

// Builds the two-life quote afresh for each test. The rules checked here are static and work on
// whatever life, benefit and rider are current in quote_, so a test has to select its row before
// it calls one.
class StructureRulesTest : public testing::TSampleLineRuleTest {
protected:
    TFixedClock clock_;

    // Two lives; life 1 holds benefit 1 (WDLS with DALF and WBOL, 20 years), life 2
    // benefit 2.
    void SetUp() override {
        // Goes before the quote is built, so that anything there that asks for the time already
        // gets the fixed day. Some tests call SetUp again for each case; that sets the same clock
        // once more.
        SetClock(&clock_);
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        SampleLifeAndBenefit("1", "1");
        // SetRiderTerm writes to the current rider, hence the selection before each term. A failed
        // ASSERT leaves only SetUp.
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderTerm(20);
        }
        // The loop ends on rider 2; selecting the benefit again gives the tests a known starting
        // place.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
    void TearDown() override {
        // The pointer goes to a member of this fixture, so it has to be withdrawn before the
        // object dies.
        SetClock(nullptr);
        TSampleLineRuleTest::TearDown();
    }
    // Life, benefit and rider in one text, such as "1/1/2", so that one comparison shows whether a
    // rule that walks the rows put back all three selections.
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(); }
    // Passes the life number as the benefit number too, which works because benefit 1 is on life 1
    // and benefit 2 on life 2. The changed row stays current, so setters that follow act on it and
    // callers must reselect before running a rule.
    void SetBenefitCode(const char* life, const char* code) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        quote_.SetBenefitDescription(code);
    }
};

TEST_F(StructureRulesTest, ARiderNoLongerOfferedIsRefused) {
    EXPECT_EQ(CodeRaised([&] { TPMValidationDSNImpl::ValidateIfRidersStillValid(quote_, "DALF", "DT"); }), "");
    // The same rider fails under another last argument while its product rows are still there, so
    // the offer is looked up for the pair and not for the rider code alone.
    EXPECT_EQ(CodeRaised([&] { TPMValidationDSNImpl::ValidateIfRidersStillValid(quote_, "DALF", "WD"); }), "PM0151");
    pm_.Exec("delete from fpdprtorpf where prrtabcde = 'DALF'");
    // The calls above have already read the product rows. Without emptying both stores the rule
    // could still answer from what it kept and miss the delete.
    TDBCache::ClearDBCache();
    ForgetKeptProductValues();
    // Written out instead of using CodeRaised because the text is checked as well as the code.
    // ADD_FAILURE covers the case where nothing is raised and the handler is not entered.
    try {
        TPMValidationDSNImpl::ValidateIfRidersStillValid(quote_, "DALF", "DT");
        ADD_FAILURE() << "nothing raised";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0151");
        EXPECT_NE(std::string(e.what()).find("Disability cover"), std::string::npos) << e.what();
    }
}

TEST_F(StructureRulesTest, CompulsoryRidersAreCountedAndTheMissingCategoriesNamed) {
    std::string all, missing;
    // Starts at a value no count can have, so the 1 below must have been written by the rule.
    int count = -1;
    TPMValidationDSNImpl::CheckCompulsoryRiders(quote_, "DALF", "English", all, missing, count);
    EXPECT_EQ(all, "Y");
    EXPECT_EQ(missing, "");
    EXPECT_EQ(count, 1);
    // Rider 2, WBOL, is what met the demand of DALF. Renaming it to an unknown code leaves the
    // rider row in place but takes the count from 1 to 0.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderBenefitDescription("XXXX");
    TPMValidationDSNImpl::CheckCompulsoryRiders(quote_, "DALF", "English", all, missing, count);
    EXPECT_EQ(all, "N");
    EXPECT_FALSE(missing.empty());
    EXPECT_EQ(missing.find(','), std::string::npos) << "one category, once: " << missing;
    EXPECT_EQ(count, 0);
    // The rule looks through the riders of the benefit and must come back to rider 2, which was
    // current before the call.
    EXPECT_EQ(Places(), "1/1/2");
    // A rider without compulsory riders has them all.
    TPMValidationDSNImpl::CheckCompulsoryRiders(quote_, "WBOL", "English", all, missing, count);
    // Joins the three results: "Y", no missing category and 0. The variable missing still held a
    // category from the call before, so this also shows that the rule empties it.
    EXPECT_EQ(all + missing + std::to_string(count), "Y0");
}

TEST_F(StructureRulesTest, ARiderIsOnTheBenefitWhenACodeBeginsWithTheOneAskedFor) {
    // Starts on rider 2 so that finding DALF on rider 1 needs a move, which the check of the
    // places at the end would reveal if it were not undone.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    struct TCase {
        const char* Code;
        bool On;
    } cases[] = {{"DALF", true}, {"DAL", true}, {"WBOL", true}, {"", true}, {"DALFX", false}, {"ALF", false}};
    // The comparison runs one way: "DAL" begins DALF and the empty text begins any code, but
    // "DALFX" is longer than the code on the rider and "ALF" sits inside it without beginning it.
    for (const auto& c : cases) EXPECT_EQ(TPMValidationDSNImpl::IsRiderOnCurrentBenefit(quote_, c.Code), c.On) << c.Code;
    EXPECT_EQ(Places(), "1/1/2");
}

TEST_F(StructureRulesTest, RetirementAndInvestmentBenefitsCannotStandAlone) {
    // First and Second are the main benefit codes of life 1 and life 2. RFTS on life 1 raises
    // PM7035 beside WDLS or a second RFTS, but beside RFTA the failure becomes PM7029 and names
    // RFTA. IMVS passes beside WDLS and fails beside another IMVS. Two blank codes also fail, with
    // the RFTA description.
    struct TCase {
        const char* First;
        const char* Second;
        const char* Code;
        const char* Named;  // the description raised with (by code)
    } cases[] = {
        {"WDLS", "WDLS", "", ""},        {"RFTS", "WDLS", "PM7035", "RFTS"}, {"RFTS", "RFTS", "PM7035", "RFTS"},
        {"RFTS", "RFTA", "PM7029", "RFTA"}, {"IMVS", "IMVS", "PM7029", "IMVS"}, {"RFTA", "RFTA", "PM7029", "RFTA"},
        {"IMVS", "WDLS", "", ""},        {"", "", "PM7029", "RFTA"},
        // The walk stops after the first life with another main benefit.
        {"WDLS", "RFTS", "", ""},
    };
    // Term-cover rows of the sample line's kind, so that their descriptions are found.
    pm_.Exec("insert into fpdtabsppf (tabtblcde, tabtabcde, tabbnftype, tabbnftrm, tabbnflvl, tabnubend) values "
             "('RFTS', 'RFTS', 'TR', 'TR', 'M', '2099-12-31'), ('RFTA', 'RFTA', 'TR', 'TR', 'M', '2099-12-31'), "
             "('IMVS', 'IMVS', 'TR', 'TR', 'M', '2099-12-31')");
    // Descriptions of their own, so that the message shows which benefit it names.
    int seq = 9900;
    // Each product row points by prdedscsq to a description row with the same number, here 9901 to
    // 9903. The number must be raised before both inserts, or the two would not meet.
    for (const char* code : {"RFTS", "RFTA", "IMVS"}) {
        ++seq;
        testing::TProductRow(code).Set("prdedscsq", TValue(seq)).Insert(pm_);
        pm_.Exec("insert into fpddescpf (pddseqnum, pddrtedte, pdddscind, pddprdsce, pddprdsca) values (" +
                 std::to_string(seq) + ", '2021-09-01', 'E', 'Sample " + code + " cover', 'Voorbeeld " + code + "')");
    }
    // Needed after the last insert, since earlier reads may have kept these tables without the new
    // rows.
    TDBCache::ClearDBCache();
    for (const auto& c : cases) {
        SetBenefitCode("1", c.First);
        SetBenefitCode("2", c.Second);
        // Setting the second code left life 2 current. The walk is meant to start and end on life
        // 1.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        std::string message;
        std::string code;
        try {
            TPMValidationDSNImpl::ValidateDependantMainBenefits(quote_);
        } catch (const EDERoziValidationException& e) {
            code = e.Code();
            message = e.what();
        }
        EXPECT_EQ(code, c.Code) << c.First << " " << c.Second;
        if (*c.Named) {
            const std::string named = TPMValidationDSNImpl::BenefitDescriptionText("English", c.Named, "M");
            // Searching for an empty text succeeds in any message, so a description that was not
            // found would make the next check pass without testing anything.
            ASSERT_FALSE(named.empty()) << c.Named;
            EXPECT_NE(message.find(named), std::string::npos) << message;
        }
        // Holds for the cases that raise too: the rule must restore the selection before the
        // exception leaves it.
        EXPECT_EQ(Places(), "1/1/1");
    }
}

TEST_F(StructureRulesTest, AFuneralBenefitCoversFiveChildrenAndEightOthers) {
    // The limits themselves, 5 and 8, pass and one more fails. With 6 children and 9 others both
    // are broken and PM0201 comes out, so the children are judged first.
    struct TCase {
        int Children, Family;
        const char* Code;
    } cases[] = {{5, 8, ""}, {6, 0, "PM0201"}, {6, 9, "PM0201"}, {0, 9, "PM0200"}, {5, 9, "PM0200"}, {0, 0, ""}};
    for (const auto& c : cases) {
        // Starts each case from a new quote. Members left from the case before would be counted
        // again: the 6 children of the third case would turn the fourth into PM0201.
        SetUp();
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetBenefitDescription("WDFB");
        int n = 0;
        // Appends one member below benefit 1 with numbers of its own. The entries of a braced list
        // are evaluated from left to right, so ++n in the client number has taken effect when the
        // linked number uses n: the first member gets 11 and 21.
        auto add = [&](const char* type) {
            testing::AppendQuoteRow(quote_, TQuoteTable::LinkedBenefits,
                                    {{"benefit_seq_no", "1"},
                                     {"client_seq_NO", std::to_string(10 + ++n)},
                                     {"LINKED_BENEFIT_SEQ_NO", std::to_string(20 + n)},
                                     {"client_type", type},
                                     {"quote_code", quote_.Code()}});
        };
        for (int i = 0; i < c.Children; ++i) add("K");
        for (int i = 0; i < c.Family; ++i) add("E");
        add("S");  // the spouse counts as neither
        // Leaves benefit 1 and comes back, so that it is selected anew after rows were appended
        // beneath it.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        std::string message;
        const std::string code = CodeRaised([&] {
            // CodeRaised returns the code alone, so the text is copied here first. The bare throw
            // passes the same exception on; without it the code would read as "".
            try {
                TPMValidationDSNImpl::ValidateFuneralBenefitCount(quote_);
            } catch (const EDERoziValidationException& e) {
                message = e.what();
                throw;
            }
        });
        EXPECT_EQ(code, c.Code) << c.Children << " " << c.Family;
        // The blanks around the number keep it from matching a digit inside a longer number, and 5
        // is the limit, not the 6 members found.
        if (code == "PM0201") EXPECT_NE(message.find(" 5 "), std::string::npos) << message;
        if (code == "PM0200") EXPECT_NE(message.find(" 8 "), std::string::npos) << message;
    }
}

TEST_F(StructureRulesTest, ASecondLifesAgeMustSuitTheBenefit) {
    // WDLS in South Africa: ages 18 to 65.
    struct TCase {
        int Age;
        const char* Code;
    } cases[] = {{17, "PM6034"}, {18, ""}, {65, ""}, {66, "PM6034"}};
    for (const auto& c : cases) {
        std::string message;
        // Stays false when the rule raises, because the assignment is then not reached. That is
        // why one comparison with an empty Code serves for both outcomes.
        bool result = false;
        try {
            result = TPMValidationDSNImpl::ValidSubLife("M", "WDLS", "", c.Age);
        } catch (const EDERoziValidationException& e) {
            EXPECT_EQ(e.Code(), c.Code) << c.Age;
            message = e.what();
        }
        EXPECT_EQ(result, !*c.Code) << c.Age;
        // Also catches a rule that returns without raising where it should: the message is then
        // still empty and the range isn't found.
        if (*c.Code) EXPECT_NE(message.find("18 to 65"), std::string::npos) << message;
    }
    // A child benefit answers by its child ages and never raises: TDTP for ages 1 to 18.
    testing::TProductRow("TDTP").Set("prdagersq", TValue(990)).Insert(pm_);
    // Sequence 990 ties the age rule to the product row above. The adult columns hold 18 to 65 and
    // the child columns 1 to 18, so age 40 must answer false, which shows that the adult ages
    // aren't used.
    pm_.Exec("insert into fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, ageminfem, agemaxfem, "
             "ageminche, agemaxche, ageminchx, agemaxchx) values (990, '2021-09-01', 18, 65, 18, 65, 1, 18, 1, 18)");
    TDBCache::ClearDBCache();
    // No handler here: a raise would escape and fail the test. Ages 1 and 18 are the bounds and
    // belong to the range; 0 and 19 lie just outside.
    for (int age : {0, 1, 18, 19, 40})
        EXPECT_EQ(TPMValidationDSNImpl::ValidSubLife("M", "TDTP", "STLV", age), age >= 1 && age <= 18) << age;
}

TEST_F(StructureRulesTest, AnInvestmentOnTheQuoteDecidesTheRoleKindOfALife) {
    EXPECT_FALSE(TPMValidationDSNImpl::QuoteHasIMVSBenefit(quote_));
    // The fixture names each life as the other's second life on its benefit.
    struct TCase {
        const char* Code1;
        const char* Code2;
        const char* SubLife2;  // the second life on benefit 2
        int Kind1;
        bool Any;
    } cases[] = {
        {"WDLS", "WDLS", "1", 1, false},
        {"IMVS", "WDLS", "", 2, true},      // life 1 is no second life: its own benefits decide
        {"IMVS", "WDLS", "1", 1, true},     // life 1 is the second life on a benefit, but not among its own rows
        {"WDLS", "IMVS", "1", 1, true},
    };
    for (const auto& c : cases) {
        SetBenefitCode("1", c.Code1);
        SetBenefitCode("2", c.Code2);
        // Acts on benefit 2, which the call above left current. Moving this line before it would
        // change the second life on benefit 1 instead.
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SubLife2);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        EXPECT_EQ(TPMValidationDSNImpl::QuoteHasIMVSBenefit(quote_), c.Any) << c.Code1 << c.Code2;
        EXPECT_EQ(TPMValidationDSNImpl::GetLifeRoleKind(quote_), c.Kind1) << c.Code1 << c.Code2 << c.SubLife2;
        EXPECT_EQ(Places(), "1/1/1");
    }
    // A life that is second life on one of its own rows takes that row's code.
    SetBenefitCode("1", "IMVS");
    // Benefit 1 is current here, so life 1 becomes second life on its own benefit. Its IMVS is now
    // found and the kind is 2, unlike the third case, where the naming row belonged to life 2.
    quote_.SetBenefitSubLifeAssuredSeqNo("1");
    EXPECT_EQ(TPMValidationDSNImpl::GetLifeRoleKind(quote_), 2);
}

TEST_F(StructureRulesTest, ADateOfBirthIsCheckedAgainstTheAgesOfTheQuote) {
    // Inception 2022-03-01, today 2022-02-15. Ages are completed years at inception + 1.
    struct TCase {
        const char* Special;
        TDateTime Born;
        int Lives, Package;
        const char* Code;
        const char* Override;  // LifeAssuredMaxAgeReqOverridden afterwards ("-": untouched)
    } cases[] = {
        {"No", EncodeDate(1982, 3, 1), 2, 0, "", "-"},               // 41
        {"No", EncodeDate(1942, 3, 2), 2, 0, "", "-"},               // 80
        {"No", EncodeDate(1941, 3, 1), 2, 0, "PM0220", "-"},         // 82
        {"No", EncodeDate(1942, 3, 1), 2, 0, "PM0220", "-"},         // 81
        {"No", EncodeDate(1992, 3, 1), 1, 901, "PM0220", "-"},       // 31, a student alone
        {"No", EncodeDate(1992, 3, 1), 2, 901, "", "-"},
        {"No", EncodeDate(1992, 3, 2), 1, 901, "", "-"},             // 30
        {"No", EncodeDate(2022, 2, 20), 2, 0, "PM0219", "-"},        // born after today
        {"Yes", EncodeDate(1942, 3, 1), 2, 0, "", "PM0146"},         // 81
        {"Yes", EncodeDate(1982, 3, 1), 2, 0, "", ""},
        {"Yes", EncodeDate(1920, 3, 1), 2, 0, "PM4008", ""},         // 103
        {"Yes", EncodeDate(1922, 3, 2), 2, 0, "", ""},               // 100
        {"", EncodeDate(1930, 3, 1), 2, 0, "", "-"},
    };
    for (const auto& c : cases) {
        // A case may remove life 2 and changes life 1, so the next one needs the full quote back.
        SetUp();
        if (c.Lives == 1) quote_.RemoveLifeAssured("2", false);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("1"));
        quote_.SetSpecialQuote(c.Special);
        quote_.SetPackageCode(c.Package);
        quote_.SetLifeAssuredDateOfBirth(c.Born);
        // Written after the other setters, so a different value afterwards comes from the rule. An
        // empty text then means cleared, and "-" means not touched.
        quote_.SetLifeAssuredMaxAgeReqOverridden("-");
        // The rule must empty the code when the date is accepted; a left-over "stale" would show
        // that it didn't.
        std::string code = "stale", earliest, today, latest, student;
        TPMValidationDSNImpl::CheckLifeDateOfBirth(quote_, code, earliest, today, latest, student);
        const std::string what = std::string(c.Special) + " " + DateToStr(c.Born) + " " + std::to_string(c.Lives);
        EXPECT_EQ(code, c.Code) << what;
        EXPECT_EQ(quote_.LifeAssuredMaxAgeReqOverridden(), c.Override) << what;
        // These four texts are the same in each case, since they follow from today and the
        // inception date and not from the birth date tested. The earliest date is the one that
        // still makes 80, the student date the one that still makes 30.
        EXPECT_EQ(today, "2022-02-15");
        EXPECT_EQ(latest, "2008-03-01");
        EXPECT_EQ(earliest, "1942-03-02");
        EXPECT_EQ(student, "1992-03-02");
    }
    // A date of birth after the inception date is refused by the age count itself.
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(2022, 4, 1));
    std::string code, a, b, c, d;
    // Unlike 2022-02-20, which lies after today but before inception and comes back as code
    // PM0219, this date lies after inception and ends in an exception.
    EXPECT_ANY_THROW(TPMValidationDSNImpl::CheckLifeDateOfBirth(quote_, code, a, b, c, d));
}

TEST_F(StructureRulesTest, ANegativeIncomeCountsOnlyWithAnEducation) {
    // The two incomes are judged by their total: -100 and 50 make -50 and fail, while 100 and -50
    // make 50 and pass. A total of 0 passes, and -0.01 is already enough to fail. Education 0
    // switches the check off.
    struct TCase {
        int Education;
        double Income, Other;
        const char* Code;
    } cases[] = {{1, -100, 50, "PM0127"}, {1, 100, -50, ""}, {0, -100, 0, ""}, {2, 0, -0.01, "PM0127"}, {1, 0, 0, ""}};
    for (const auto& c : cases) {
        quote_.SetLifeAssuredEducation(c.Education);
        quote_.SetLifeAssuredIncome(c.Income);
        quote_.SetLifeAssuredOtherIncome(c.Other);
        // Shows that a passing income empties the code and doesn't merely leave it alone.
        std::string code = "stale";
        TPMValidationDSNImpl::CheckLifeIncome(quote_, code);
        EXPECT_EQ(code, c.Code) << c.Education << " " << c.Income << " " << c.Other;
    }
}

TEST_F(StructureRulesTest, AnAgeThatChangesInTheInceptionMonthIsToldOnce) {
    // Inception 2022-03-01; born 1982-03-20, 40 by the end of March, 41 next birthday.
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1982, 3, 20));
    // On 1 March the life has completed 39 years, so 40 is its next age. At the end of the month
    // it is 41, and this difference is what the user is told.
    quote_.SetLifeAssuredAgeNextBirthday(40);
    TPMValidationDSNImpl::ValidateIsDOBBeforeInceptionDate(quote_);
    TPMValidationDSNImpl::ValidateIsDOBBeforeInceptionDate(quote_);
    // Two calls, one message: the first sets the flag checked below and the second keeps quiet
    // because of it. ASSERT stops the test here if there is no message, since the next line reads
    // the first one.
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_NE(dialogs_.Messages[0].find("Life1 Fixture"), std::string::npos) << dialogs_.Messages[0];
    EXPECT_TRUE(quote_.BirtdayExceptionDateWarningDisplayed());
    // Born after the month: nothing to tell.
    quote_.SetBirtdayExceptionDateWarningDisplayed(false);
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1982, 4, 1));
    TPMValidationDSNImpl::ValidateIsDOBBeforeInceptionDate(quote_);
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
}

TEST_F(StructureRulesTest, APaymentDateLiesFromLastMonthToNextMonth) {
    // Today 2022-02-15: from 2022-01-01 to 2022-03-01.
    struct TCase {
        TDateTime Payment, Inception;
        const char* Code;
    } cases[] = {
        {EncodeDate(2022, 1, 1), EncodeDate(2022, 3, 1), ""},
        {EncodeDate(2021, 12, 31), EncodeDate(2022, 3, 1), "PM1610"},
        {EncodeDate(2022, 3, 1), EncodeDate(2022, 3, 1), ""},
        {EncodeDate(2022, 3, 2), EncodeDate(2022, 4, 1), "PM1610"},
        {EncodeDate(2022, 2, 20), EncodeDate(2022, 2, 1), "PM1611"},
    };
    for (const auto& c : cases) {
        std::string message;
        const std::string code = CodeRaised([&] {
            try {
                TPMValidationDSNImpl::ValidatePaymentDate(c.Payment, c.Inception);
            } catch (const EDERoziValidationException& e) {
                message = e.what();
                throw;
            }
        });
        EXPECT_EQ(code, c.Code) << DateToStr(c.Payment);
        // The window is looked for only under PM1610, the code whose text gives its two dates.
        if (code == "PM1610")
            EXPECT_NE(message.find("2022-01-01 and 2022-03-01"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace vx
