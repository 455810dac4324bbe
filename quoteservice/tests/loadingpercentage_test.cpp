// The loading maxima, the children's total cover, the split of working time, the
// funding-option percentage, the helpers of the summary rule, the two code lists and
// the validation-rules service of the quote model.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "foundation/dbcache.h"
#include "foundation/startupstate.h"
#include "foundation/messages.h"
#include "productmodel/access/pmstoredproc.h"
#include "quotemodel/services.h"
#include "quoteservice/tests/sumassuredfixture.h"
#include "quoteservice/validationservices.h"

namespace vx {
namespace {

using testing::kOtherOccupation;
using testing::kProfessionalOccupation;
using testing::TCoverSpec;
using R = TPMValidationDSNImpl;

// The code raised by a rule, or "" when it raises nothing.
template <typename Rule>
std::string CodeOf(Rule&& rule, std::string* message = nullptr) {
    // Catches just the rules' own exception type. Anything else a rule throws passes through and
    // fails the calling test, so a database or conversion error cannot pass for "no code raised".
    try {
        rule();
    } catch (const EDERoziValidationException& e) {
        // The text is written on a raise and otherwise left alone, so a caller who reads message
        // after a pass sees what was in it before the call.
        if (message) *message = e.what();
        return e.Code();
    }
    return "";
}

// Adds nothing to SumAssuredTest. It gives these tests a suite name of their own on the same quote
// and product database.
class LoadingPercentageTest : public testing::SumAssuredTest {};

// Drives the eighteen loading setters through the same steps by member pointer, so that a loading
// the rule fails to look at shows up by its number in the trace.
TEST_F(LoadingPercentageTest, LoadingsAreHeldToTheirMaxima) {
    using TSetter = void (TKDesignerQuoteDataEntity::*)(const double&);
    using Q = TKDesignerQuoteDataEntity;
    // Benefit, rider and second-life loadings share one fixed maximum of 33, which is why a single
    // loop can check the nine of them.
    const TSetter fixed[] = {&Q::SetBenefitOccupationLoading,    &Q::SetBenefitAvocationLoading,
                             &Q::SetBenefitMedicalLoading,       &Q::SetRiderOccupationLoading,
                             &Q::SetRiderAvocationLoading,       &Q::SetRiderMedicalLoading,
                             &Q::SetBenefitSubOccupationLoading, &Q::SetBenefitSubAvocationLoading,
                             &Q::SetBenefitSubMedicalLoading};
    const TSetter percentages[] = {
        &Q::SetBenefitMedicalLoadingPercentage,    &Q::SetBenefitOccupationLoadingPercentage,
        &Q::SetBenefitAvocationLoadingPercentage,  &Q::SetRiderMedicalLoadingPercentage,
        &Q::SetRiderOccupationLoadingPercentage,   &Q::SetRiderAvocationLoadingPercentage,
        &Q::SetBenefitSubMedicalLoadingPercentage, &Q::SetBenefitSubOccupationLoadingPercentage,
        &Q::SetBenefitSubAvocationLoadingPercentage};
    Select(1, 2);
    // Both lambdas work on quote_ by reference, so a call to check sees the values as they stand
    // at that moment, not as they were here.
    auto check = [&] { R::ValidateMaximumLoadings(quote_); };
    // Puts the eighteen loadings back to 0 so that one alone can raise. Without it the 33.01 left
    // by one round would make the next round's pass at 33 fail.
    auto reset = [&] {
        for (TSetter s : fixed) (quote_.*s)(0);
        for (TSetter s : percentages) (quote_.*s)(0);
    };
    int n = 0;
    for (TSetter s : fixed) {
        SCOPED_TRACE("fixed loading " + std::to_string(++n));
        reset();
        (quote_.*s)(33);
        // The maximum itself is allowed: 33 passes and 33.01 raises.
        EXPECT_EQ(CodeOf(check), "");
        (quote_.*s)(33.01);
        std::string message;
        EXPECT_EQ(CodeOf(check, &message), "PM6021");
        // The message names the limit, 33, and not the value that broke it.
        EXPECT_EQ(message, PMErrorTextWithParams("PM6021", {33}));
    }
    n = 0;
    for (TSetter s : percentages) {
        SCOPED_TRACE("percentage loading " + std::to_string(++n));
        reset();
        (quote_.*s)(500);
        EXPECT_EQ(CodeOf(check), "");
        (quote_.*s)(500.5);
        // Again the bound is inclusive: 500 passes and 500.5 raises. The -1 below has a code of
        // its own, PM6031, whose message carries the lower limit 0.
        EXPECT_EQ(CodeOf(check), "PM6022");
        (quote_.*s)(-1);
        std::string message;
        EXPECT_EQ(CodeOf(check, &message), "PM6031");
        EXPECT_EQ(message, PMErrorTextWithParams("PM6031", {0}));
    }
    // The fixed loadings come first, then the maxima of the percentages, then their minima.
    reset();
    // Taken alone, this -1 would raise PM6031. With the 600 beside it PM6022 comes out, so the
    // maxima of the percentages are gone through before the first minimum is looked at.
    quote_.SetRiderAvocationLoadingPercentage(-1);
    quote_.SetBenefitSubAvocationLoadingPercentage(600);
    EXPECT_EQ(CodeOf(check), "PM6022");
    // A third broken loading, 40 against 33, now hides the other two, because the rule stops at
    // the first code it raises.
    quote_.SetBenefitSubMedicalLoading(40);
    EXPECT_EQ(CodeOf(check), "PM6021");
}

// The rule applies under two conditions: the occupation has extensions and the caller did not ask
// for silence. The split 50+30+10+5 = 95 is tried with both met, then with one and then the other
// missing.
TEST_F(LoadingPercentageTest, TheWorkingTimeAddsUpTo100WhereTheOccupationHasExtensions) {
    // Fractions may be used: 33.3+33.3+33.4 counts as 100. The sum is still held tightly, as
    // 50+30+10+10.001 = 100.001 raises, and an unfilled split of four zeros is no exception.
    struct TCase {
        double Travel, Admin, Supervision, Labour;
        int Occupation;  // sample occupation 2 has extensions, 1 has none
        bool Silent;
        const char* Expected;
    } cases[] = {
        {50, 30, 10, 10, 2, false, ""},      {50, 30, 10, 5, 2, false, "PM7027"},
        {50, 30, 10, 5, 1, false, ""},       {50, 30, 10, 5, 2, true, ""},
        {33.3, 33.3, 33.4, 0, 2, false, ""}, {0, 0, 0, 0, 2, false, "PM7027"},
        {50, 30, 10, 10.001, 2, false, "PM7027"},
    };
    for (const TCase& c : cases) {
        // The setters write to the current life, and the five values are set in each round, so no
        // case inherits a share or an occupation from the one before.
        quote_.SetLifeAssuredWorkTravelling(c.Travel);
        quote_.SetLifeAssuredWorkAdmin(c.Admin);
        quote_.SetLifeAssuredWorkSupervision(c.Supervision);
        quote_.SetLifeAssuredWorkManualLabour(c.Labour);
        quote_.SetLifeAssuredOccupation(c.Occupation);
        std::string message;
        EXPECT_EQ(CodeOf([&] { R::ValidateOccExtentionPercentages(quote_, c.Silent); }, &message), c.Expected)
            << c.Travel << " " << c.Labour << " occupation " << c.Occupation << (c.Silent ? " silent" : "");
        // An empty Expected has the terminating zero as its first character, so the text is
        // compared for the raising cases alone. PM7027 takes no parameters.
        if (*c.Expected) EXPECT_EQ(message, TKPMErrorLookupServiceRSK::GetErrorMsg("PM7027"));
    }
}

TEST_F(LoadingPercentageTest, TheFundingOptionPercentageLiesInItsBandOnWholeSteps) {
    // Product FOPT: bands 1-10 % up to age 40 and 2-15 % up to 65.
    CloneProduct("WDLS", "FOPT");
    // Gives FOPT the rule sequence 9504, the number under which the two bands are inserted next.
    // Without this link the product would not find them.
    pm_.Exec("update fpdprdrlpf set prdcgrseq = 9504 where prdtabcde = 'FOPT'");
    // The upper age picks the band: age 35 falls under the row up to 40 (1 to 10), age 50 under
    // the row up to 65 (2 to 15).
    for (auto [upper, min, max] : {std::tuple{40, 1.0, 10.0}, std::tuple{65, 2.0, 15.0}})
        pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(9504)}, {"grurtedte", TValue("2021-09-01")},
                                  {"gruupagel", TValue(upper)}, {"gruminper", TValue(min)},
                                  {"grumaxper", TValue(max)}, {"gruretage", TValue(0)}});
    // With two lives the younger one's band holds. 12 % is fine for a life of 50 alone but too
    // much once a life of 35 joins. For 30 and 50, 1.5 % gets the step code PM0136; the older
    // life's band would have called it too low.
    struct TCase {
        int Age, SecondAge;  // 0: no second life
        double Value;
        const char* Expected;
        // The limits as the message shows them, "min|max", split at the bar further down. Empty
        // where the expected outcome mentions no range.
        const char* Range;
    } cases[] = {
        {35, 0, 0.5, "PM0125", "1%|10%"}, {35, 0, 11, "PM0126", "1%|10%"}, {35, 0, 5.5, "PM0136", ""},
        {35, 0, 5, "", ""},               {35, 0, 1, "", ""},              {35, 0, 10, "", ""},
        {50, 0, 12, "", ""},              {50, 35, 12, "PM0126", "1%|10%"}, {30, 50, 1.5, "PM0136", ""},
        {50, 0, 1, "PM0125", "2%|15%"},
    };
    Select(3);
    // Life 2's own age is remembered before the loop, so that a case without a second life can put
    // it back after an earlier case has changed it.
    const std::int16_t ageOfLife2 = quote_.LifeAssuredAgeNextBirthday();
    for (const TCase& c : cases) {
        const std::string what =
            std::to_string(c.Age) + "/" + std::to_string(c.SecondAge) + " " + std::to_string(c.Value);
        Select(3);
        // The age setter writes to whichever life is current, so the second life's age has to be
        // set here, before SetBenefit moves to benefit 1.
        quote_.SetLifeAssuredAgeNextBirthday(c.SecondAge ? c.SecondAge : ageOfLife2);
        SetBenefit(1, "FOPT", 100000);
        // Now the first life is current, and this age goes to it. Swapping the two age settings
        // would give the lives each other's ages.
        quote_.SetLifeAssuredAgeNextBirthday(c.Age);
        // An empty number means that the benefit has no second life, which leaves the first life's
        // age alone to choose the band.
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SecondAge ? "2" : "");
        quote_.SetBenefitFundingOptionPercentage(c.Value);
        // Starts the rule from a known place, so that the Places check after it can tell whether
        // the rule left the current rows as it found them, on a pass and on a raise.
        Select(1, 2);
        std::string message;
        EXPECT_EQ(CodeOf([&] { R::ValidateFundingOptionPercentage(quote_); }, &message), c.Expected) << what;
        EXPECT_EQ(Places(), "1/1/2") << what;
        const std::string expected = c.Expected;
        // The parameter is the step, 1: 5.5 lies inside 1 to 10 but not on a whole number.
        if (expected == "PM0136") EXPECT_EQ(message, PMErrorTextWithParams("PM0136", {"1"})) << what;
        if (expected == "PM0125" || expected == "PM0126") {
            const std::string range = c.Range;
            // Cuts the range at the bar: "2%|15%" gives min "2%" and max "15%". The percent signs
            // are part of the message parameters.
            const std::string min = range.substr(0, range.find('|')), max = range.substr(range.find('|') + 1);
            EXPECT_EQ(message, PMErrorTextFmt(expected, {min, max})) << what;
        }
    }
    // The sample line's level premiums take no percentage.
    SetBenefit(1, "WDLS", 100000);
    // The band of WDLS here has 0 as its maximum: 0 passes and 1 is already reported as too high,
    // with PM0126.
    quote_.SetBenefitFundingOptionPercentage(0);
    EXPECT_EQ(CodeOf([&] { R::ValidateFundingOptionPercentage(quote_); }), "");
    quote_.SetBenefitFundingOptionPercentage(1);
    EXPECT_EQ(CodeOf([&] { R::ValidateFundingOptionPercentage(quote_); }), "PM0126");
}

// A quote in which two different lives can each hold a benefit on the same child, with a known
// child maximum per country. Tests fill in the benefits through Child and run the rule through
// Check.
class ChildMaximumTest : public testing::SumAssuredTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: the steps after it discard the contents of the
        // inherited quote_ and build another quote in it, and add rows through pm_.
        SumAssuredTest::SetUp();
        // Three lives: life 3 is the child that benefits 1 (of life 1) and 3 (of life 2) cover.
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {3, 1, 0, true, 0, 0, 0});
        // Benefit n belongs to life n in this quote, so one string serves as both numbers. The
        // same holds in Child below.
        for (const char* life : {"1", "2", "3"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
            // No second life and an amount of 0 on the three benefits, so that a total holds just
            // what a test puts in with Child.
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            quote_.SetBenefitInsuredAmount(0);
        }
        // A special quote skips the rule altogether, so the flag must be off for any of the limits
        // to show.
        quote_.SetSpecialQuote("No");
        // The child maximum of TDTP: 30000 in South Africa, 20000 in Namibia.
        for (auto [country, seq, max] : {std::tuple{"RSA", 9702, 30000.0}, std::tuple{"NAB", 9752, 20000.0}}) {
            // The sequence ties the product row of a country to its cover row. The ordinary
            // maximum, cvrmaxcov, is 100000 in both, so a result of 30000 or 20000 can come from
            // cvrmaxsac alone.
            testing::TProductRow("TDTP").Set("prdcntryo", TValue(country)).Set("prdcovrsq", TValue(seq)).Insert(pm_);
            pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(seq)}, {"cvrrtedte", TValue("2021-09-01")},
                                      {"cvrmincov", TValue(1000.0)}, {"cvrmaxcov", TValue(100000.0)},
                                      {"cvrmaxsac", TValue(max)}});
        }
    }
    // Turns the benefit of the given life into one on the child and leaves it current. A failed
    // ASSERT here returns from this helper only; the test goes on and fails at a later check.
    void Child(const std::string& life, const std::string& code, double amount, const std::string& child = "3") {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        quote_.SetBenefitDescription(code);
        quote_.SetBenefitInsuredAmount(amount);
        quote_.SetBenefitSubLifeAssuredSeqNo(child);
    }
    std::string Check(std::string* message = nullptr) {
        return CodeOf([&] { R::ValidateChildMaxSumAssured(quote_); }, message);
    }
};

TEST_F(ChildMaximumTest, TheChildBenefitsOfOneChildAddUpAgainstTheChildMaximum) {
    // 20000 from one life and 10000 from another make exactly 30000, which is allowed. One cent
    // more, 30000.01, raises.
    Child("1", "TDTP", 20000);
    Child("2", "TDDP", 10000);
    // The child's own row is made current before the rule runs, since the rule has to walk the
    // benefits of other lives and, on a pass, come back here.
    ASSERT_TRUE(quote_.SelectLifeAssured("3"));
    EXPECT_EQ(Check(), "");
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "3");
    Child("2", "TDDP", 10000.01);
    ASSERT_TRUE(quote_.SelectLifeAssured("3"));
    std::string message;
    EXPECT_EQ(Check(&message), "PM9000");
    EXPECT_EQ(message, PMErrorTextFmt("PM9000", {quote_.GetLifeAssuredDescriptionFromCode("3", 0), "30000"}));
    // The literal text guards the message itself. The check above builds its expectation with the
    // same functions as the rule, so a wrong template or description would slip through there.
    EXPECT_EQ(message,
              "The total cover of the child Life3 Fixture (1973-01-01) exceeds the maximum of 30000 for a child.");
    // The last benefit that added to the child is left current.
    EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(), "2/2");
    // The raise must not leave a transaction open on the quote, even though it leaves the current
    // rows moved.
    EXPECT_FALSE(quote_.InTransaction());

    // Other benefits, other children and a special quote do not count.
    Child("2", "WDLS", 10000.01);
    // WDLS is no child benefit, so child 3 is back to the 20000 of life 1.
    EXPECT_EQ(Check(), "");
    // The same excess amount on child 1 instead: 20000 for child 3 and 10000.01 for child 1 are
    // totalled apart, and both stay under 30000.
    Child("2", "EP", 10000.01, "1");
    EXPECT_EQ(Check(), "");
    // TDFP counts again, for 30000.01 in total. The pass with "Yes" and the raise with "No" use
    // the same benefits, so the flag alone makes the difference.
    Child("2", "TDFP", 10000.01);
    quote_.SetSpecialQuote("Yes");
    EXPECT_EQ(Check(), "");
    quote_.SetSpecialQuote("No");
    EXPECT_EQ(Check(), "PM9000");
    // A child benefit with no second life counts for no child.
    Child("1", "TDTP", 50000, "");
    Child("2", "EP", 50000, "");
    // Either amount is above 30000 by itself, so a pass shows that benefits without a child number
    // are left out, not merely totalled separately.
    EXPECT_EQ(Check(), "");
}

TEST_F(ChildMaximumTest, TheChildMaximumIsKeptPerCountryAndADatabaseFailureTakes50000) {
    EXPECT_EQ(R::ChildMaxSumAssured(), 30000);
    // Kept in the cache: changing the row changes nothing until the cache is cleared.
    pm_.Exec("update fpdcoverpf set cvrmaxsac = 25000 where cvrseqnce = 9702");
    EXPECT_EQ(R::ChildMaxSumAssured(), 30000);
    // The other country gets its own value, and going back still gives 30000 although the row now
    // says 25000. Switching country therefore neither drops nor overwrites what was kept.
    pm_.SetCountry(1);
    EXPECT_EQ(R::ChildMaxSumAssured(), 20000);
    pm_.SetCountry(0);
    EXPECT_EQ(R::ChildMaxSumAssured(), 30000);
    TDBCache::ClearDBCache();
    EXPECT_EQ(R::ChildMaxSumAssured(), 25000);

    // No row: 0, so every child benefit above 0 fails.
    pm_.Exec("delete from fpdprdrlpf where prdtabcde = 'TDTP'");
    // The cache must be emptied first; otherwise the 25000 read a moment ago would hide that the
    // row is gone.
    TDBCache::ClearDBCache();
    EXPECT_EQ(R::ChildMaxSumAssured(), 0);
    Child("1", "TDTP", 1);
    std::string message;
    EXPECT_EQ(Check(&message), "PM9000");
    EXPECT_EQ(message, PMErrorTextFmt("PM9000", {quote_.GetLifeAssuredDescriptionFromCode("3", 0), "0"}));

    // A failed query leaves 50000 and keeps nothing.
    TDBCache::ClearDBCache();
    // Renaming the table makes the query itself fail, which is a different case from a query that
    // finds no row: the first gives 50000, the second 0.
    pm_.Exec("alter table fpdcoverpf rename to fpdcoverpf_away");
    EXPECT_EQ(R::ChildMaxSumAssured(), 50000);
    pm_.Exec("alter table fpdcoverpf_away rename to fpdcoverpf");
    // 0 and not 50000, without clearing the cache: the fallback was not kept and the query ran
    // again. It finds nothing because the TDTP product row is still deleted.
    EXPECT_EQ(R::ChildMaxSumAssured(), 0);
}

TEST_F(LoadingPercentageTest, TheOccupationAndIncomeOfALifeByNumber) {
    SetOccupation("2", kOtherOccupation);
    // Goes to life 2, which SetOccupation left current. Moving the Select call above this line
    // would give the income to another life.
    quote_.SetLifeAssuredIncome(12500);
    Select(1, 2);
    // Start values that no life has, so that an output left untouched can be told from one set to
    // 0.
    std::int32_t occupation = -1;
    double income = -1;
    R::GetLifeOccupationAndIncome(quote_, "", occupation, income);
    EXPECT_EQ(occupation, -1);
    EXPECT_EQ(income, -1);
    // An empty number changes neither output. A number that no life has sets the occupation to 0
    // but leaves the income as it was, so a caller has to initialise the income.
    R::GetLifeOccupationAndIncome(quote_, "9", occupation, income);
    EXPECT_EQ(occupation, 0);
    EXPECT_EQ(income, -1);
    R::GetLifeOccupationAndIncome(quote_, "2", occupation, income);
    EXPECT_EQ(occupation, kOtherOccupation);
    EXPECT_EQ(income, 12500);
    EXPECT_EQ(Places(), "1/1/2");
}

TEST_F(LoadingPercentageTest, TheDetailsOfAnIncomeBenefitOfTheLife) {
    for (const char* code : {"DMIO", "GMIT"}) CloneProduct("WDLS", code);
    // The maxima are chosen so that the limits differ by source: for DMIO the net income of 30000
    // lies below its 40000, and for GMIT the professional 25000 lies below its general 30000.
    SetCover("DMIO", {.Max = 1e6, .ProfMax = 40000, .OccMax21 = 1e6});
    SetCover("GMIT", {.Max = 30000, .ProfMax = 25000, .OccMax21 = 1e6});
    quote_.SetLifeAssuredActualNetIncome(30000);
    SetBenefit(1, "DMIO", 20000);
    // Waiting period and term go to the benefit that the SetBenefit call just before left current,
    // so they must follow their own call.
    quote_.SetBenefitWaitingPeriod(30);
    quote_.SetBenefitPaymentTerm(24);
    SetBenefit(2, "GMIT", 15000);
    quote_.SetBenefitWaitingPeriod(14);
    quote_.SetBenefitPaymentTerm(12);
    Select(1, 2);
    struct TCase {
        const char* Code;
        int Waiting, Term;
        double Amount, Limit;
    } cases[] = {
        // The income protector's limit is its income rule: the net income, within 40000.
        {"DMIO", 30, 24, 20000, 30000},
        // The replacer's is its professional maximum, or MaxSA without one.
        {"GMIT", 14, 12, 15000, 25000},
        // No such benefit of the life, or no income benefit: as given.
        {"GMII", -1, -1, -1, -1},
        {"TIRP", -1, -1, -1, -1},
        {"WDLS", -1, -1, -1, -1},
    };
    for (const TCase& c : cases) {
        // The -1 start values double as the expected result for codes with no details: the four
        // outputs must come back as they went in.
        std::int32_t waiting = -1, term = -1;
        double amount = -1, limit = -1;
        R::GetIncomeBenefitDetails(quote_, c.Code, waiting, term, amount, limit);
        EXPECT_EQ(waiting, c.Waiting) << c.Code;
        EXPECT_EQ(term, c.Term) << c.Code;
        EXPECT_EQ(amount, c.Amount) << c.Code;
        EXPECT_EQ(limit, c.Limit) << c.Code;
        EXPECT_EQ(Places(), "1/1/2") << c.Code;
    }
    // With an occupation that is not professional, the 25000 in the cover row no longer applies
    // and the limit becomes the general maximum, 30000.
    SetOccupation("1", kOtherOccupation);
    SetCover("GMIT", {.Max = 30000, .ProfMax = 25000, .OccMax22 = 1e6});
    std::int32_t waiting = 0, term = 0;
    double amount = 0, limit = 0;
    R::GetIncomeBenefitDetails(quote_, "GMIT", waiting, term, amount, limit);
    EXPECT_EQ(limit, 30000);
}

TEST(SumAssuredCodeLists, LumpSumAndDisabilityCodesAreExactlyTheirLists) {
    for (const char* c : {"LMTE", "LAWE", "LATE", "LMFE", "LW", "LF", "LT"})
        EXPECT_TRUE(R::IsLumpSumBenefit(c)) << c;
    // The match is on the whole code and its exact case: a shorter or longer code, a lower-case
    // one or one with a leading blank is refused.
    for (const char* c : {"lmte", "LMT", "LMTEX", "L", "", "BALO", " LW"}) EXPECT_FALSE(R::IsLumpSumBenefit(c)) << c;
    const char* disability[] = {"BALD", "BALJ", "BALK", "BALN", "BALO", "BALQ", "BALR", "BALS", "BALT", "BALV",
                                "BALW", "BALX", "BALY", "BMFD", "BMFJ", "BMFK", "BMFN", "BMFO", "BMFQ", "BMFR",
                                "BMFS", "BMFT", "BMFV", "BMFW", "BMFX", "BMFY", "BMTS", "BMTT", "BMTY"};
    for (const char* c : disability) EXPECT_TRUE(R::IsDisabilityBenefit(c)) << c;
    // BALA and BMTD have the look of listed codes but are not in the list, so a test on the first
    // letters would be wrong.
    for (const char* c : {"JALA", "balo", "BALOX", "BAL", "BALA", "BMTD", "", "LMTE", "DALF"})
        EXPECT_FALSE(R::IsDisabilityBenefit(c)) << c;
}

// The result is a whole number of ten-thousandths: 5000 gives 50000000. Halves go away from zero
// on both sides, so 0.00005 (half a unit) gives 1 and -0.00005 gives -1, while 0.00004 gives 0.
TEST(SumAssuredCodeLists, ADeathIncomeMaximumIsRoundedHalfAwayFromZeroInTenThousandths) {
    struct TCase {
        double MaxSA;
        std::int64_t Units;
    } cases[] = {
        {5000, 50000000}, {0.00005, 1}, {-0.00005, -1}, {0.00004, 0}, {12.34565, 123457},
        // 1.00005 x 10000 is a hair below 10000.5 in binary; its decimal text is not.
        {1.00005, 10001}, {0, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(R::DeathIncomeMaximumUnits(c.MaxSA), c.Units) << c.MaxSA;
}

TEST_F(LoadingPercentageTest, TheQuoteModelAsksTheRealDisabilityListOnceInstalled) {
    // The test double knows two codes only; the rules' own list knows BMTY.
    EXPECT_FALSE(ValidationRulesService().IsDisabilityBenefit("BMTY"));
    {
        // Holds the present services and puts them back at the end of the block. Without it the
        // installed rules would stay in force for later tests; the last check of this test
        // confirms the return.
        TScopedQuoteModelServices keep(QuoteModelServices());
        InstallValidationRuleServices();
        EXPECT_TRUE(ValidationRulesService().IsDisabilityBenefit("BMTY"));
        EXPECT_FALSE(ValidationRulesService().IsDisabilityBenefit("JALA"));
        // Installing the validation rules must leave the other services alone: the product
        // definitions are still those of the test environment.
        EXPECT_EQ(&ProductDefinitionsService(), &env_.ProductDefinitions);
        // A longevity disability rider links a disability benefit to it.
        SetRider(1, 1, "TAOL", 1000);
        Select(1);
        // The link is decided through the installed service: BMTY is in the real list, BALA is
        // not.
        EXPECT_TRUE(quote_.IsBenefitLinkToLongevityDisability("BMTY"));
        EXPECT_FALSE(quote_.IsBenefitLinkToLongevityDisability("BALA"));
    }
    EXPECT_FALSE(ValidationRulesService().IsDisabilityBenefit("BMTY"));
}

// What the rules read for the sample products is there, in both countries, and every
// code they raise has its text in both languages.
TEST_F(LoadingPercentageTest, TheSampleLineHasTheRowsAndTextsTheseRulesRead) {
    struct TProduct {
        const char* Code;
        const char* Level;
    } products[] = {{"WDLS", "M"}, {"DALF", "S"}, {"WBOL", "S"}, {"WDFB", "M"}, {"TDCH", "M"}, {"WDEF", "M"}};
    for (std::uint8_t country : {0, 1}) {
        pm_.SetCountry(country);
        for (const TProduct& p : products) {
            const std::string what = std::string(p.Code) + " in country " + std::to_string(country);
            TSumAssuredRulesArray rules;
            TPMStoredProcDSN::GetSumAssuredRules(p.Code, "STLV", p.Level, 0, 1, rules);
            // Missing rows would leave these values at nothing, so a bare "greater than 0" is
            // enough to show that the rows were found for this product and country.
            EXPECT_GT(rules[1].MaxSA, 0) << what;
            EXPECT_GT(rules[1].MinSA, 0) << what;
            EXPECT_GT(rules[1].MaxOccSA, 0) << what;
            EXPECT_GT(rules[1].MaxGroupSA, 0) << what;
            EXPECT_GT(rules[1].GroupSeq, 0) << what;
            EXPECT_FALSE(rules[1].GroupSADescr.empty()) << what;
            // Starts at 0 so that a call that finds no payment rule fails the check after it.
            double minimum = 0, single = -1;
            TPMStoredProcDSN::GetPaymentRule(p.Code, "STLV", 0, minimum, single);
            EXPECT_GT(minimum, 0) << what;
            TFundPercArray band;
            TPMStoredProcDSN::GetFundingOptPercRules(p.Code, "STLV", 0, 40, 65, band);
            EXPECT_EQ(band[1].MaxAge, 120) << what;
            EXPECT_FALSE(R::BenefitDescriptionText("English", p.Code, p.Level).empty()) << what;
        }
    }
    // Back to the first country before the texts are looked up, as the loop above ended in the
    // second.
    pm_.SetCountry(0);
    for (const char* code : {"PM0125", "PM0126", "PM0136", "PM6001", "PM6011", "PM6012", "PM6013", "PM6021", "PM6022",
                             "PM6025", "PM6026", "PM6028", "PM6030", "PM6031", "PM6032", "PM6033", "PM6035", "PM7027",
                             "PM9000", "PM9018", "WDIB"}) {
        for (const char* language : {"English", "Afrikaans"}) {
            // The lookup takes its language from these program-wide settings, so English is put
            // back after each code and the comparison at the end runs in English.
            ProgramSettings().ApplicationSettings.Settings.Language = language;
            EXPECT_FALSE(TKPMErrorLookupServiceRSK::GetErrorMsg(code).empty()) << code << " " << language;
        }
        ProgramSettings().ApplicationSettings.Settings.Language = "English";
    }
    // Two codes sharing one text would satisfy the check for non-empty texts, so this pair is
    // compared directly.
    EXPECT_NE(TKPMErrorLookupServiceRSK::GetErrorMsg("PM6011"), TKPMErrorLookupServiceRSK::GetErrorMsg("PM6026"));
}

}  // namespace
}  // namespace vx
