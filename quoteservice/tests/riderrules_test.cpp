// Rider terms, the ages and occupation of the life a rider or a second-life benefit
// covers, compulsory riders and the rider's checks in order, on the sample line: WDLS
// of 1 to 67 years for lives of 18 to 65 (expiry 20 to 85); DALF of 5 to 47 years for
// lives of 18 to 60, which needs the waiver WBOL.
#include <gtest/gtest.h>

#include <set>
#include <string>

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

// An empty Code stands for a rule that raised nothing, so a single comparison of Code serves the
// passing and the failing cases alike.
struct TRuleFailure {
    std::string Code, Message;
};

// Runs one rule and turns its validation exception into a value. Only EDERoziValidationException
// is caught: an exception of another type that is not derived from it leaves this helper and fails
// the test, so it cannot be mistaken for a rule that passed.
template <class F>
TRuleFailure Failure(F&& f) {
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return {e.Code(), e.what()};
    }
    return {};
}

class RiderRulesTest : public testing::TSampleLineRuleTest {
protected:
    // Life 1 (40) holds WDLS of 20 years with DALF and WBOL of 20 years; life 2 is 40.
    void SetUp() override {
        // Tests with a table of cases call SetUp again for each case, so everything a case may
        // change has to be set from here on.
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        for (const char* life : {"1", "2"}) {
            SampleLifeAndBenefit(life, life);
            quote_.SetBenefitTerm(20);
            quote_.SetBenefitRetirementAge(65);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            for (const char* rider : {"1", "2"}) {
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderTerm(20);
            }
        }
        // The loops end on life 2 and its second rider. This moves the quote back to rider 1 of
        // life 1, which is where the tests expect to begin.
        Select("1");
    }
    // The benefit is selected before the rider because the rider number is looked up within the
    // current benefit. A failed ASSERT leaves only this helper, not the test that called it, so
    // the test goes on and its later checks may fail as well.
    void Select(const char* rider) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
    void SetAge(const char* life, int age) {
        // The guard puts the quote back where it stood once the age is set. That lets a test
        // change the age of life 2 while rider 1 of life 1 stays the current one.
        TQuotePositionGuard keep(quote_);
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(age));
    }
    // The current rider's template code and type (the code has no setter of its own).
    void SetRiderTemplate(const char* code, const char* type) {
        // Edit and Post work on the row the table stands on, so the rider must have been selected
        // first. The type goes through the ordinary setter and lands on the same rider.
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        riders.Edit();
        riders.FieldByName("temporary_code").SetAsString(code);
        riders.Post();
        quote_.SetRiderTermTypeTemp(type);
    }
    // The description the messages are expected to show. The tests ask for WDLS at level "M", as a
    // benefit, and for DALF at level "S", as a rider.
    std::string Text(const char* code, const char* level) {
        return TPMValidationDSNImpl::QuoteBenefitText(quote_, code, level);
    }
};

TEST_F(RiderRulesTest, TheRiderTermKeepsWithinTheBenefitAndTheProduct) {
    // On an ordinary quote 21 years exceed the benefit's 20 (PM7015), 48 fit a benefit of 50 but
    // exceed DALF's 47 (PM6008), and 4 fall short of its 5 (PM6007). On a special quote 3 years
    // are only recorded as PM6007, while 0 years are still raised, with 1 as the lowest term. Also
    // there, 21 years over a benefit of 20 are raised with 47 in the message. Type LV passes even
    // with a term of 0.
    struct TCase {
        const char* Special;
        const char* Template;
        int BenefitTerm, RiderTerm;
        const char* Raised;
        std::string Parameter;
        // The override text after the rule has run: "-" means the rule did not touch it, "" that
        // it was cleared, and a code that the broken limit was recorded there.
        const char* Override;
    } cases[] = {
        {"No", "TR", 20, 20, "", "", "-"},
        {"No", "TR", 20, 21, "PM7015", "20 - " + Text("WDLS", "M") + " (WDLS)", "-"},
        {"No", "TR", 50, 48, "PM6008", "47 - " + Text("DALF", "S") + "(DALF)", "-"},
        {"No", "TR", 20, 4, "PM6007", "5 - " + Text("DALF", "S") + "(DALF)", "-"},
        {"Yes", "TR", 20, 21, "PM7015", "47 - " + Text("WDLS", "M") + "(WDLS)", "-"},
        {"Yes", "TR", 20, 3, "", "", "PM6007"},
        {"Yes", "TR", 20, 0, "PM6007", "1", ""},
        {"Yes", "TR", 20, 10, "", "", ""},
        {"Yes", "LV", 20, 0, "", "", "-"},
    };
    for (const auto& c : cases) {
        Select("1");
        quote_.SetSpecialQuote(c.Special);
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.BenefitTerm));
        // Selected a second time so that the rider setters below act on rider 1, wherever setting
        // the benefit term left the quote.
        Select("1");
        quote_.SetRiderTerm(static_cast<std::int16_t>(c.RiderTerm));
        quote_.SetRiderTermTypeTemp(c.Template);
        // A marker the rule would not write itself. It separates a rule that left the override
        // alone from one that cleared it to an empty text.
        quote_.SetRiderTermReqOverridden("-");
        const std::string what = std::string(c.Special) + " " + std::to_string(c.RiderTerm);
        const TRuleFailure f = Failure([&] { TPMValidationDSNImpl::ValidateRiderBenefitTerm(quote_); });
        EXPECT_EQ(f.Code, c.Raised) << what;
        // The parameter is looked for right after the colon and space, so a figure elsewhere in
        // the message does not count. A passing case has no message and skips this check.
        if (!f.Code.empty()) EXPECT_NE(f.Message.find(": " + c.Parameter), std::string::npos) << what << ": " << f.Message;
        EXPECT_EQ(quote_.RiderTermReqOverridden(), c.Override) << what;
    }
}

TEST_F(RiderRulesTest, ARiderIsCheckedAtTheAgeOfTheLifeItCovers) {
    // DALF takes lives up to 60, so 61 is the first age over the limit.
    SetAge("1", 61);
    Select("1");
    struct TCase {
        // Both "" and "0" mean that the rider has no second life, so life 1 with its 61 years is
        // checked and PM4008 is raised. With "2" the age of 40 counts and the rider passes,
        // although the life that holds it is too old.
        const char* SecondLife;
        const char* Raised;
    } cases[] = {{"", "PM4008"}, {"0", "PM4008"}, {"2", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateRiderBenefitAge(quote_, c.SecondLife); }).Code, c.Raised)
            << c.SecondLife;
    // One year under DALF's lowest age of 18, so the other end of the range is checked on the
    // second life too.
    SetAge("2", 17);
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateRiderBenefitAge(quote_, "2"); }).Code, "PM4007");
    // The rule has to read the age of life 2, yet it must leave the caller on life 1 and rider 1.
    EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.RiderBenefitSeqNo(), "1/1");
}

TEST_F(RiderRulesTest, ASecondLifeMustSuitTheBenefitItIsOn) {
    const std::string wdls = Text("WDLS", "M");
    // Each failing row breaks one limit of WDLS: 70 is over 65, 16 is under 18, retirement at 90
    // is over 85 and at 19 is under 20. The other value in the row stays within its range, so the
    // code raised belongs to that one limit.
    struct TCase {
        const char* Special;
        const char* SecondLife;
        int Age, Retirement;
        const char* Raised;
        std::string Parameter;
    } cases[] = {
        {"No", "2", 40, 65, "", ""},
        {"No", "2", 70, 65, "PM4015", "65 - " + wdls + "(WDLS)"},
        {"No", "2", 16, 65, "PM4014", "18 - " + wdls + "(WDLS)"},
        {"No", "2", 40, 90, "PM6005", "85 - " + wdls + "(WDLS)"},
        {"No", "2", 40, 19, "PM6006", "20 - " + wdls + "(WDLS)"},
        // Without a second life the limits are not looked at.
        {"No", "0", 70, 90, "", ""},
        {"No", "", 70, 90, "", ""},
        {"Yes", "2", 70, 90, "", ""},
    };
    for (const auto& c : cases) {
        // Every case starts from a new quote, so ages and recorded overrides of the case before
        // cannot show up in this one.
        SetUp();
        quote_.SetSpecialQuote(c.Special);
        SetAge("2", c.Age);
        Select("1");
        // The retirement age belongs to the benefit on life 1, whereas the age set above is that
        // of life 2. The rule brings the two together.
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(c.Retirement));
        const std::string what = std::string(c.Special) + " " + c.SecondLife + " " + std::to_string(c.Age);
        const TRuleFailure f = Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeBenefitAge(quote_, c.SecondLife); });
        EXPECT_EQ(f.Code, c.Raised) << what;
        if (!f.Code.empty()) EXPECT_NE(f.Message.find(": " + c.Parameter), std::string::npos) << f.Message;
    }
    // On a special quote the limits are recorded instead.
    EXPECT_EQ(quote_.LifeAssuredMaxAgeReqOverridden(), "PM4015");
    // These four checks read what the last case left behind, so the special quote with 70 and 90
    // must stay last in the table. Both upper limits are broken and hold their codes; both lower
    // limits are kept, which leaves their overrides empty.
    EXPECT_EQ(quote_.LifeAssuredMinAgeReqOverridden(), "");
    EXPECT_EQ(quote_.LifeAssuredMaxRetireAgeOverridden(), "PM6005");
    EXPECT_EQ(quote_.LifeAssuredMinRetireAgeOverridden(), "");
}

TEST_F(RiderRulesTest, AChildBenefitTakesTheChildAgesOnlyOnAnOrdinaryQuote) {
    // TDTP for children of 1 to 18 on the rows of adults of 18 to 65.
    testing::TProductRow("TDTP").Set("prdagersq", TValue(998)).Insert(pm_);
    // The number 998 ties this row of ages to the product row above. The child range of 1 to 18
    // and the adult range of 18 to 65 meet only at 18, so the ages 10 and 19 show which of the two
    // was applied.
    pm_.Exec("insert into fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, ageminexm, agemaxexm, agemintrm, "
             "agemaxtrm, ageminche, agemaxche, ageexcptn) values (998, '2021-09-01', 18, 65, 20, 85, 1, 67, 1, 18, '')");
    // The rows above were inserted directly, so the cache is emptied to keep answers read before
    // the insert from being used again.
    TDBCache::ClearDBCache();
    Select("1");
    quote_.SetBenefitDescription("TDTP");
    quote_.SetBenefitRetirementAge(200);  // a child benefit has no retirement check
    // An age of 10 is within the child range and below the adult minimum of 18, so it passes only
    // if the child ages are used.
    SetAge("2", 10);
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeBenefitAge(quote_, "2"); }).Code, "");
    // The reverse of the step before: 19 would suit an adult, but it is one over the child
    // maximum.
    SetAge("2", 19);
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeBenefitAge(quote_, "2"); }).Code, "PM4015");
    // On a special quote the same child of 10 is measured against the adult range. Being under 18
    // is recorded as PM4014 and not raised, so the check returns without a failure.
    quote_.SetSpecialQuote("Yes");
    SetAge("2", 10);
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeBenefitAge(quote_, "2"); }).Code, "");
    EXPECT_EQ(quote_.LifeAssuredMinAgeReqOverridden(), "PM4014") << "the adult limits";
}

TEST_F(RiderRulesTest, TheSecondLifesOccupationMustAllowTheBenefit) {
    Select("1");
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeOccupation(quote_, "2", "M"); }).Code, "");
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeOccupation(quote_, "2", "S"); }).Code, "");
    // With no second life there is no occupation to look up, and the rule passes.
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeOccupation(quote_, "", "M"); }).Code, "");
    // No life 9: occupation 0, which no benefit group holds.
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeOccupation(quote_, "9", "M"); }).Code, "PM4013");
    // Life 2 passed above with the sample benefit. Under a code the product model does not know,
    // the same occupation is refused, so the failure comes from the benefit and not from the life.
    quote_.SetBenefitDescription("XXXX");
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateSecondLifeOccupation(quote_, "2", "M"); }).Code, "PM4013");
}

TEST_F(RiderRulesTest, AMissingCompulsoryRiderIsNamedByItsCategory) {
    Select("1");
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateCompulsoryRiders(quote_, "DALF"); }).Code, "");
    // Rider 2 is the waiver WBOL that DALF needs. Giving it another code takes the waiver off the
    // benefit while the number of riders stays the same.
    Select("2");
    quote_.SetRiderBenefitDescription("XXXX");
    std::string all, missing;
    int count = 0;
    // The rule that raises and the one that only reports must agree, so the expected name of the
    // missing rider is taken from this call and not written out in the test.
    TPMValidationDSNImpl::CheckCompulsoryRiders(quote_, "DALF", "English", all, missing, count);
    const TRuleFailure f = Failure([&] { TPMValidationDSNImpl::ValidateCompulsoryRiders(quote_, "DALF"); });
    EXPECT_EQ(f.Code, "PM0160");
    EXPECT_NE(f.Message.find(": " + missing), std::string::npos) << f.Message;
    // What to do about it.
    EXPECT_EQ(f.Message, "A compulsory rider is missing from this benefit: " + missing + ". Add " + missing +
                             " to the benefit first, then add this rider again.");
}

TEST_F(RiderRulesTest, TheRidersChecksRunInOrderAndNameTheOneThatFailed) {
    // DALF takes lives up to 60. A second life of 61 therefore fails either rider with PM4008, but
    // at different checks: indicator 2 for DALF and 3 for the waiver. If life 1 itself is 61, the
    // rider is not on offer, and PM0151 comes with indicator 0.
    struct TCase {
        const char* Rider;
        const char* SecondLife;
        int Age1, Age2;
        const char* Raised;
        // Tells which check stopped the rider. It is 1 when all of them passed, so 0 must not be
        // read as success.
        int Indicator;
    } cases[] = {
        {"1", "", 40, 40, "", 1},
        {"1", "2", 40, 61, "PM4008", 2},  // the rider's own age check, for the life it covers
        {"2", "2", 40, 61, "PM4008", 3},  // the waiver's second-life check comes first
        {"1", "", 61, 40, "PM0151", 0},   // not offered at 61 at all
    };
    for (const auto& c : cases) {
        SetUp();
        SetAge("1", c.Age1);
        SetAge("2", c.Age2);
        // Select comes after the ages and before the two setters below, because both write to the
        // rider that is current at that moment.
        Select(c.Rider);
        quote_.SetRiderSubLifeAssuredSeqNo(c.SecondLife);
        SetRiderTemplate(c.Rider[0] == '1' ? "DALF" : "WBOL", c.Rider[0] == '1' ? "DT" : "WD");
        // Starts at -1, which no case expects, so a rule that returns or raises without setting
        // the indicator is noticed.
        int indicator = -1;
        const std::string what = std::string(c.Rider) + " " + c.SecondLife + " " + std::to_string(c.Age1);
        EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateRider(quote_, indicator); }).Code, c.Raised) << what;
        EXPECT_EQ(indicator, c.Indicator) << what;
    }
    // A rider the product model no longer offers.
    pm_.Exec("delete from fpdprtorpf where prrtabcde = 'DALF'");
    TDBCache::ClearDBCache();
    ForgetKeptProductValues();
    Select("1");
    SetRiderTemplate("DALF", "DT");
    int indicator = -1;
    EXPECT_EQ(Failure([&] { TPMValidationDSNImpl::ValidateRider(quote_, indicator); }).Code, "PM0151");
    EXPECT_EQ(indicator, 0);
}

TEST_F(RiderRulesTest, WithoutIncomeProtectorsNoRiderIsRemoved) {
    // True means that no rider had to go. The rule may work in a transaction of its own, but it
    // must not leave one open on the quote.
    EXPECT_TRUE(TPMValidationDSNImpl::ValidateRiderBenefitCoverTerm(quote_));
    EXPECT_FALSE(quote_.InTransaction());
    Select("2");
    EXPECT_EQ(testing::VisibleNumbers(quote_, TQuoteTable::RiderBenefits), "1,2");
}

// A longevity income protector on an income benefit whose cover term falls short of
// its product's shortest term goes; the other riders stay.
TEST_F(RiderRulesTest, AShortLongevityIncomeProtectorIsRemoved) {
    // PDIO of at least 25 years, for this test only.
    testing::TProductRow("PDIO").Set("prdbnflvl", TValue("S")).Set("prdagersq", TValue(999)).Insert(pm_);
    // The shortest term of 25 years is the figure the cases below turn on. The number 999 joins
    // this row to the PDIO product row above.
    pm_.Exec("insert into fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, ageminexm, agemaxexm, agemintrm, "
             "agemaxtrm, ageexcptn) values (999, '2021-09-01', 18, 65, 20, 85, 25, 47, '')");
    TDBCache::ClearDBCache();
    // The cover terms are worked out again: a rider runs as long as its term-cover
    // benefit (its expiry at 85 is 45 years away).
    struct TCase {
        // DMIO of 20 years and GMII of 24 fall short of PDIO's 25, so the rider goes; DMIO of
        // exactly 25 keeps it. WDLS of 20 is short as well, but it is not an income benefit, so
        // its rider stays.
        const char* Benefit;
        int BenefitTerm;
        bool Kept;
    } cases[] = {{"DMIO", 20, false}, {"DMIO", 25, true}, {"GMII", 24, false}, {"WDLS", 20, true}};
    for (const auto& c : cases) {
        SetUp();
        // Rider 2 becomes the PDIO, so rider 1 is the one that must survive. The benefit setters
        // that follow act on the benefit this rider belongs to.
        Select("2");
        quote_.SetBenefitDescription(c.Benefit);
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitTermTypeTemp("TR");
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.BenefitTerm));
        quote_.SetRiderBenefitDescription("PDIO");
        // The quote is moved to the other life before the rule runs. The rule must find the rider
        // on life 1 from there and come back to life 2 and benefit 2 afterwards.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        // The result is false when a rider was removed, so it has the same value as Kept.
        EXPECT_EQ(TPMValidationDSNImpl::ValidateRiderBenefitCoverTerm(quote_), c.Kept) << c.Benefit << c.BenefitTerm;
        EXPECT_FALSE(quote_.InTransaction());
        EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(), "2/2");
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        // The numbers of the riders left are compared, not just their count: after a removal only
        // rider 1 remains, and it keeps its number.
        EXPECT_EQ(testing::VisibleNumbers(quote_, TQuoteTable::RiderBenefits), c.Kept ? "1,2" : "1")
            << c.Benefit << c.BenefitTerm;
    }
}

}  // namespace
}  // namespace vx
