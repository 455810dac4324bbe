// Special-quote, term and age rules; the income benefits' maximum amount; the
// occupation class of a life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using R = TPMExceptionRulesDSN;

// Checks the exception rules that set or limit ages, terms, cover amounts and occupation classes.
// The rules that need only their arguments are called directly, and they answer through a return
// value or output parameters. Those that read product rows or change the quote run on a fixture,
// which inserts its own income products and reads the results back from quote_. Many expected
// amounts follow from a percentage of the income that is then held against the cover limits of the
// product.
TEST(SpecialQuoteRules, MaximumEntryAge) {
    struct TCase {
        int Age, MaxExAge, MaxContrAge;
        const char* Type;
        const char* Expression;
    } cases[] = {{64, 65, 0, "TR", "Override"}, {65, 65, 0, "TR", "64"}, {80, 0, 100, "HL", "Override"},
                 {81, 0, 100, "HL", "80"}};
    for (const auto& c : cases) {
        // The start values show that both strings are overwritten in every case.
        std::string error = "x", expression = "y";
        // The error code is set even when the age is allowed; the expression tells the cases
        // apart. It is "Override" up to the highest age and otherwise that age as text: "64" for
        // "TR" with a maximum of 65, "80" for "HL" with 100.
        R::SQuoteMaxAge(c.Age, c.MaxExAge, 99, 99, c.MaxContrAge, c.Type, error, expression);
        EXPECT_EQ(error, "PM4008");
        EXPECT_EQ(expression, c.Expression) << c.Age << " " << c.Type;
    }
}

TEST(SpecialQuoteRules, SmallRules) {
    // For "HL" the answer rises in steps with the age: 30 gives 70, 60 gives 90 and 85 gives 95.
    // "FT" and "TF" have their own values at the same age of 30.
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("HL", 30, 0, 0), 70);
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("HL", 60, 0, 0), 90);
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("HL", 85, 0, 0), 95);
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("FT", 30, 0, 0), 70);
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("TF", 30, 0, 0), 65);
    // For "TR" the age and the last argument are added: 30 + 15 = 45. The unknown type below
    // ignores that sum and hands back the 61 it was given.
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("TR", 30, 0, 15), 45);
    EXPECT_EQ(R::RetireAgeSecondLAOnAncillary("XX", 30, 61, 15), 61);

    EXPECT_EQ(R::StudentPackageAgeExceptionRule(1, 55), 30);
    EXPECT_EQ(R::StudentPackageAgeExceptionRule(2, 55), 55);
    double minimum = -1;
    EXPECT_TRUE(R::StudentPackagePaymentException(901, minimum));
    EXPECT_EQ(minimum, 100);
    // A refusal also writes the output: the 100 left by the call before becomes 0.
    EXPECT_FALSE(R::StudentPackagePaymentException(0, minimum));
    EXPECT_EQ(minimum, 0);
    EXPECT_TRUE(R::PaymentException("Yes", minimum));
    EXPECT_EQ(minimum, 100);
    EXPECT_FALSE(R::PaymentException("yes", minimum));

    double income = -1;
    std::int32_t education = -1;
    std::string code = "x";
    // This refusal gives a code and leaves the education at its start value, so a caller can go on
    // with its old figures.
    EXPECT_FALSE(R::ResetMonthlyIncomeAndEducationValue(true, 562, 3, 9000, income, education, code));
    EXPECT_EQ(code, "PM7032");
    EXPECT_EQ(education, -1);
    // The same figures pass once the flag is false. The code is cleared, the income is copied and
    // the education is set by the rule, to 2 for 562 and to 4 for 1006, not to the 3 passed in.
    EXPECT_TRUE(R::ResetMonthlyIncomeAndEducationValue(false, 562, 3, 9000, income, education, code));
    EXPECT_EQ(code, "");
    EXPECT_EQ(education, 2);
    EXPECT_EQ(income, 9000);
    EXPECT_TRUE(R::ResetMonthlyIncomeAndEducationValue(false, 1006, 3, 100, income, education, code));
    EXPECT_EQ(education, 4);
    // These two refusals leave the code empty, so an empty code does not mean success; only the
    // return value does.
    EXPECT_FALSE(R::ResetMonthlyIncomeAndEducationValue(false, 2, 3, 100, income, education, code));
    EXPECT_FALSE(R::ResetMonthlyIncomeAndEducationValue(true, 513, 3, 100, income, education, code));
    EXPECT_EQ(code, "");

    // The sign of the last argument decides: zero gives back the first argument, a negative value
    // gives 0 and a positive one moves the index, here to 0.5.
    EXPECT_DOUBLE_EQ(R::SetUpOccClassAdjustmentIndex(0.2, 0.9, 0.4, 0), 0.2);
    EXPECT_DOUBLE_EQ(R::SetUpOccClassAdjustmentIndex(0.2, 0.9, 0.4, 0.1), 0.5);
    EXPECT_EQ(R::SetUpOccClassAdjustmentIndex(0.2, 0.9, 0.4, -0.1), 0);

    std::string growthType, growthOption;
    double growth = 0;
    // With "STCG" the growth passed in is kept at 7.5; for "PH" and "DMIO" with "STLV" the rule
    // replaces it by 10.
    EXPECT_TRUE(R::GrowthDefaults("TR", "WDLS", "STCG", 7.5, growthType, growthOption, growth));
    EXPECT_EQ(growthType, "PFIX");
    EXPECT_EQ(growthOption, "PRE");
    EXPECT_EQ(growth, 7.5);
    EXPECT_TRUE(R::GrowthDefaults("PH", "DMIO", "STLV", 7.5, growthType, growthOption, growth));
    EXPECT_EQ(growthType, "DFIX");
    EXPECT_EQ(growthOption, "COV");
    EXPECT_EQ(growth, 10);
    EXPECT_TRUE(R::GrowthDefaults("TR", "TFIB", "STLV", 7.5, growthType, growthOption, growth));
    EXPECT_EQ(growthType, "DFIX");

    EXPECT_EQ(R::AccessToCash("WDLS", "STLV", "", "Y", "LONG", 29, 20, 65), "N");
    EXPECT_EQ(R::AccessToCash("WDLS", "STCG", "", "N", "LONG", 30, 20, 65), "Y");
    // "Q" is no answer of the rule's own, so getting it back shows that the current value was
    // passed through untouched.
    EXPECT_EQ(R::AccessToCash("WDLS", "SPLV", "", "Q", "LONG", 30, 20, 65), "Q");
    EXPECT_EQ(R::AccessToCash("DMFO", "STLV", "No", "Q", "LONG", 56, 20, 65), "N");
    EXPECT_EQ(R::AccessToCash("DMFO", "STLV", "Yes", "Q", "LONG", 56, 20, 65), "Q");
    EXPECT_EQ(R::AccessToCash("HMFG", "STCG", "Yes", "Q", "LONG", 55, 20, 65), "Y");
    EXPECT_EQ(R::AccessToCash("WDLS", "STLV", "", "Y", "CAPP", 50, 20, 65), "N");
}

using TRecordedDialogs = vx::testing::TRecordedDialogs;

class SpecialQuoteTest : public testing::DefinitionsTest {
protected:
    // An income product of both countries with cover limits MinSA .. MaxSA (package 0, STLV).
    void IncomeProduct(const char* code, int seq, double minSA, double maxSA) {
        // The product is inserted once per country, but its cover limits only once. The cover
        // sequence joins the three tables, so each product of a test needs a sequence of its own.
        for (const char* country : {"RSA", "NAB"}) {
            testing::TProductRow(code).Set("prdcntryo", TValue(country)).Set("prdcovrsq", TValue(seq)).Insert(pm_);
        }
        pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(seq)}, {"cvrrtedte", TValue("2021-09-01")},
                                  {"cvrmincov", TValue(minSA)}, {"cvrmaxcov", TValue(maxSA)}});
        pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue(code)}, {"ccvseqnce", TValue(seq)}, {"ccvexcpt", TValue(0)}});
    }
};

TEST_F(SpecialQuoteTest, TermsOfASpecialQuote) {
    quote_.SetBenefitTerm(4);
    R::SQuoteMinBnfRetireAge(40, 40, 0, 4, "TR", quote_);  // needed 0
    EXPECT_EQ(quote_.BenefitTerm(), 4);
    // The least term is 45 - 40 = 5, so 4 is raised to 5. The call before needed 40 - 40 = 0 and
    // left the term alone.
    R::SQuoteMinBnfRetireAge(40, 45, 0, 4, "TR", quote_);
    EXPECT_EQ(quote_.BenefitTerm(), 5);
    // "HL" is exempt: 60 - 40 would ask for 20 years, yet the term stays at 5.
    R::SQuoteMinBnfRetireAge(40, 60, 0, 4, "HL", quote_);
    EXPECT_EQ(quote_.BenefitTerm(), 5);
    // The longest term is 60 - 40 = 20, so 25 is cut to 20. An allowed term of 0 does not cut
    // anything, as the next call shows.
    R::SQuoteMaxBnfRetireAge(40, 60, 0, 25, "TR", quote_);
    EXPECT_EQ(quote_.BenefitTerm(), 20);
    R::SQuoteMaxBnfRetireAge(40, 40, 0, 25, "TR", quote_);  // allowed 0
    EXPECT_EQ(quote_.BenefitTerm(), 20);
}

TEST_F(SpecialQuoteTest, FutureCoverRiderTermsAreWarnedAndCorrected) {
    TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    Select("1", "1", "1");
    quote_.SetRiderTerm(3);
    // The first argument is held against the expiry ages 60 and 70. 50 is too low, so the term
    // becomes 60 - 40 = 20; 75 in the next call is too high, so it becomes 70 - 40 = 30.
    R::RiderFCOTerm(50, 40, 60, 70, 3, "GT", "DALF", "Life cover", quote_);
    EXPECT_EQ(quote_.RiderTerm(), 20);
    R::RiderFCOTerm(75, 40, 60, 70, 35, "GV", "DALF", "Life cover", quote_);
    EXPECT_EQ(quote_.RiderTerm(), 30);
    R::RiderFCOTerm(75, 40, 60, 70, 35, "TR", "DALF", "Life cover", quote_);  // not a future-cover rider
    EXPECT_EQ(quote_.RiderTerm(), 30);
    // Removed before the ASSERT, which leaves the test at once when it fails, while dialogs is a
    // local that would die with the service still pointing to it.
    SetDialogService(nullptr);
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0], "The rider term has been lengthened to end at the lowest expiry age of 60 - Life cover(DALF).");
    EXPECT_EQ(dialogs.Messages[1], "The rider term has been shortened to end at the highest expiry age of 70 - Life cover(DALF).");
}

TEST_F(SpecialQuoteTest, RiderTermAgainstTheMinimumCoverTerm) {
    Select("1", "1", "1");
    quote_.SetRiderBenefitDescription("DALF");
    quote_.SetBenefitFundingOption("STLV");
    quote_.SetLifeAssuredGender("M");
    quote_.SetPackageCode(0);
    quote_.SetRiderTerm(0);
    // The answer for term 0 is taken now and checked later, because the next lines change the same
    // quote.
    const bool zeroFits = R::CoverTermException(quote_);
    quote_.SetRiderTerm(99);
    EXPECT_TRUE(R::CoverTermException(quote_));
    EXPECT_FALSE(zeroFits);  // the sample minimum cover term is above 0
    EXPECT_EQ(R::FundingOptionException("WDLT", quote_), "STLV");
    quote_.SetBenefitFundingOption("SPLV");
    EXPECT_EQ(R::FundingOptionException("WDLS", quote_), "SPLV");
}

TEST_F(SpecialQuoteTest, IncomeBenefitMaximumInSouthAfrica) {
    // Income-cover share of DMIO in the sample line: 75 % up to 20000 a month.
    IncomeProduct("DMIO", 9901, 3000, 50000);
    IncomeProduct("GMII", 9902, 3000, 50000);
    IncomeProduct("BUPP", 9903, 3000, 90000);
    IncomeProduct("BUPS", 9904, 3000, 90000);
    // A net income is used in place of the 75 % share and is cut to a whole amount here: 12000.4
    // gives 12000. "TIRP" below keeps its cents and may exceed the gross income.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("DMIO", 15000, 0, 0, "STLV", "N", 12000.4, 0, 0, "", ""), 12000);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("GMII", 15000, 0, 0, "STLV", "N", 20000, 0, 0, "", ""), 15000);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("TIRP", 15000, 0, 0, "STLV", "N", 18000.4, 0, 0, "", ""), 18000.4);
    // No net income: the gross income's share (no income-cover row for GMII: share 0).
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("DMIO", 15000, 0, 0, "STLV", "N", 0, 0, 0, "", ""), 11250);
    // A missing income-cover row does not raise: the share counts as 0, so the amount is 0 and a
    // line goes to the log.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("GMII", 15000, 0, 0, "STLV", "N", 0, 0, 0, "", ""), 0);
    EXPECT_NE(pm_.LogText().find("No income-cover limit for GMII"), std::string::npos);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("DMIO", 100000, 0, 0, "STLV", "N", 0, 0, 0, "", ""), 50000);  // capped

    // Professional fees and turnover: 85 % unless section 11 applies, then capped.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPP", 0, 0, 0, "STLV", "S", 0, 100000, 0, "", ""), 85000);
    // With section 11 the full 100000 counts instead of 85 % of it, and the product's maximum of
    // 90000 then cuts it.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPP", 0, 0, 0, "STLV", "S", 0, 100000, 0, "", "Yes"), 90000);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPP", 0, 0, 0, "STLV", "N", 0, 50000, 0, "Yes", ""), 42500);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPP", 0, 0, 0, "STLV", "N", 0, 50000, 0, "No", ""), 0);  // case 4
    // 20000.5 x 0.85 = 17000.425, which is given as the whole amount 17000.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPS", 0, 0, 0, "STLV", "N", 0, 0, 20000.5, "", ""), 17000);
    // A conforming policy's temporary income replacer takes the income itself.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("TIRP", 1234.5, 0, 503, "STLV", "M", 0, 0, 0, "", ""), 1234.5);
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPR", 2000, 0, 0, "STLV", "M", 0, 0, 0, "", ""), 0);  // no limits: cap 0
}

TEST_F(SpecialQuoteTest, IncomeBenefitMaximumInNamibia) {
    IncomeProduct("DMIO", 9901, 3000, 50000);
    IncomeProduct("BUPP", 9903, 3000, 90000);
    // Country 1 is Namibia. The same "DMIO" product now gives 15000 x 0.72 = 10800, although a net
    // income of 9000 is passed.
    pm_.SetCountry(1);
    // Net income and the 85 % factor play no part: 72 % up to 20000 a month.
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("DMIO", 15000, 0, 0, "STLV", "N", 9000, 0, 0, "", ""), 10800);
    // Gives "BUPP" a Namibian share of 50 % for any ordinary income, so fees of 100000 yield
    // 50000. That is under the maximum of 90000, so the share and not the cap is tested.
    pm_.Insert("ftxphmxcpf", {{"txpcntryo", TValue("NAB")}, {"txptabcde", TValue("BUPP")},
                              {"txpgrsinc", TValue(999999999.0)}, {"txpstrdte", TValue(20210301)},
                              {"txpenddte", TValue(20220228)}, {"TXPMAXCVP", TValue(50.0)}, {"TXPTAXRTE", TValue(30.0)}});
    EXPECT_EQ(R::IncomeProtectorSumAssuredRule("BUPP", 15000, 0, 0, "STLV", "S", 0, 100000, 0, "", ""), 50000);
    pm_.SetCountry(0);
}

TEST_F(SpecialQuoteTest, NetIncomeAndTheIncomeProtectorOffer) {
    EXPECT_EQ(R::GetNetIncome("DMIO", 10000, 0, 0, "", ""), 7400);       // 26 % up to 20000
    // The rate of the income's bracket is taken off the whole income and not slice by slice:
    // 100000 less 45 % is 55000.
    EXPECT_EQ(R::GetNetIncome("DMIO", 100000, 0, 0, "", ""), 55000);     // 45 %
    EXPECT_EQ(R::GetNetIncome("WDLS", 10000, 0, 0, "", ""), 10000);      // no row: the gross
    EXPECT_EQ(R::GetDefaultInsuredAmount("BUPR", "STLV", 0, 0, 10000, 0, "M", 0, 0, 0, "", ""), 0);
    // Needed before the calls below: without cover limits the default amount is 0, as "BUPR" has
    // just shown.
    IncomeProduct("DMIO", 9901, 3000, 50000);
    EXPECT_EQ(R::GetDefaultInsuredAmount("DMIO", "STLV", 0, 0, 10000, 0, "N", 0, 0, 0, "", ""), 7500);
    EXPECT_TRUE(R::AllowIncomeProtector("STLV", "DMIO", 4000, 0, 0, 0));  // 3000 / 0.75
    // 3999.99 x 0.75 = 2999.9925 lies under the minimum of 3000. Rounding to whole amounts before
    // the comparison would let it through.
    EXPECT_FALSE(R::AllowIncomeProtector("STLV", "DMIO", 3999.99, 0, 0, 0));
}

TEST_F(SpecialQuoteTest, OccupationClassOfTheLife) {
    Select("1", "1");
    quote_.SetLifeAssuredOccupation(1);  // no extension: index 0 whatever the shares
    quote_.SetLifeAssuredWorkTravelling(0.5);
    quote_.SetLifeAssuredWorkManualLabour(0.5);
    EXPECT_EQ(TPMDefinitionDSNImpl::GetAdjustedOccClass(quote_), "11");
    TPMDefinitionDSNImpl::GetOccupationClass(quote_);
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "1");
    EXPECT_EQ(quote_.LifeAssuredImpairmentClass(), "1");

    // The blanks in " 2" and "A " are there on purpose: the classes must reach the quote trimmed.
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(7)}, {"occcntryo", TValue("RSA")}, {"occext", TValue(0)},
                            {"occlclass", TValue(" 2")}, {"occclass2", TValue("A ")}});
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(8)}, {"occcntryo", TValue("RSA")}, {"occext", TValue(0)},
                            {"occlclass", TValue("3")}, {"occclass2", TValue("")}});
    quote_.SetLifeAssuredOccupation(7);
    TPMDefinitionDSNImpl::GetOccupationClass(quote_);
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "2");
    EXPECT_EQ(quote_.LifeAssuredImpairmentClass(), "A");
    // The empty second class of this occupation replaces the "A" of the one before, so no old
    // impairment class is left behind.
    quote_.SetLifeAssuredOccupation(8);
    TPMDefinitionDSNImpl::GetOccupationClass(quote_);
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "3");
    EXPECT_EQ(quote_.LifeAssuredImpairmentClass(), "");
    // Occupation 0 ends the rule before it writes, so the "3" of occupation 8 stays in the quote.
    quote_.SetLifeAssuredOccupation(0);  // nothing written
    TPMDefinitionDSNImpl::GetOccupationClass(quote_);
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "3");
}

}  // namespace
}  // namespace vx
