// Default setters and the upgrade of quotes saved by older versions.
#include <gtest/gtest.h>

#include <string>

#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "quotemodel/dataentity.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Runs the definition layer's default setters, and the upgrade of old quotes, against the
// fixture's quote. The setters read and write the quote's current life, benefit and rider, so a
// test first selects a place or writes the fields concerned, then calls the setter and reads the
// same fields back. Fields and output arguments mostly start at a value the setter must change, or
// must visibly leave alone. The upgrade test spreads outdated values over several lives and
// benefits, runs all the steps in one call, and revisits each place.
class DefaultSettersTest : public testing::DefinitionsTest {};

// Either the term type GB or the template FSMB is enough for the default term of 10. DT with DAL
// matches neither, and the lower-case pair shows that both codes are compared case-sensitively.
TEST_F(DefaultSettersTest, RiderTermByItsTypeOrTemplate) {
    Select("1", "1", "1");
    struct TCase {
        const char* TermType;
        const char* Template;
        bool Has;
        int Term;
    } cases[] = {{"GB", "DAL", true, 10}, {"DT", "FSMB", true, 10}, {"DT", "DAL", false, 7}, {"gb", "fsmb", false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.TermType) + " " + c.Template);
        quote_.SetRiderTermType(c.TermType);
        WriteRider("temporary_code", c.Template);
        // Reset on every pass, because an earlier case leaves 10 behind. A 7 afterwards proves
        // that the setter did not touch the term.
        quote_.SetRiderTerm(7);
        EXPECT_EQ(D::HasDefaultBenefitTerm(quote_), c.Has);
        D::SetRiderDefaults(quote_);
        EXPECT_EQ(quote_.RiderTerm(), c.Term);
    }
}

TEST_F(DefaultSettersTest, ShareOfSalaryOfADefaultStructure) {
    for (const auto& [code, share] :
         {std::pair{"GMII", 75.0}, std::pair{"DMIO", 75.0}, std::pair{"BUPP", 100.0}, std::pair{"gmii", 100.0}}) {
        quote_.SetBenefitDescription(code);
        // Starts at 1, which is no expected share, so the 100 for BUPP and for lower-case gmii has
        // to be written by the setter.
        quote_.SetBenefitPercentageOfSalary(1);
        D::SetDefaultStructureBenefitDefaults(quote_);
        EXPECT_DOUBLE_EQ(quote_.BenefitPercentageOfSalary(), share) << code;
    }
    try {
        D::SetDefaultStructureLifeDefaults(quote_);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Not supported: TPMDefinitionDSNImpl.SetDefaultStructureLifeDefaults");
    }
    try {
        // The stored procedure's exception passes through ReplaceOldBenefits uncaught.
        // SetOldQuoteReqValues does not have this call among its steps.
        D::ReplaceOldBenefits(quote_);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Not implemented: TPMStoredProcDSN.GetBnfReplaceCode");
    }
}

TEST_F(DefaultSettersTest, DefaultAmountOfAnIncomeBenefit) {
    // An income protector with cover from 1000 to 1000000 a month.
    testing::TProductRow("DMIO").Set("prdcovrsq", TValue(9901)).Insert(pm_);
    // Sequence 9901 ties the product, cover and category rows together; all three must carry the
    // same number.
    pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(9901)}, {"cvrrtedte", TValue("2021-09-01")},
                              {"cvrmincov", TValue(1000.0)}, {"cvrmaxcov", TValue(1000000.0)}});
    pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue("DMIO")}, {"ccvseqnce", TValue(9901)}, {"ccvexcpt", TValue(0)}});
    quote_.SetPackageCode(0);
    quote_.SetLifeAssuredActualNetIncome(25000);
    double amount = -1;
    // The template code is the one asked about; no funding option is "STLV".
    quote_.SetBenefitTemporaryCode("DMIO");
    quote_.SetBenefitFundingOption("");
    EXPECT_TRUE(D::HasDefaultInsuredAmount(quote_, amount));
    EXPECT_DOUBLE_EQ(amount, 25000);  // the net income, below the cap
    quote_.SetBenefitTemporaryCode("DL");
    quote_.SetBenefitDescription("DMIO");
    // DMIO as the description does not help when the template code is DL. The refusal also
    // overwrites the 25000 left in amount by the call before, giving 0.
    EXPECT_FALSE(D::HasDefaultInsuredAmount(quote_, amount));
    EXPECT_DOUBLE_EQ(amount, 0);
}

TEST_F(DefaultSettersTest, IncomeAndEducationOfAnOccupation) {
    struct TCase {
        int Occupation;
        int Education;
        bool Special;
        int After;
        bool EducationChanged;
    } cases[] = {
        {1072, 2, false, 4, true},
        {1072, 4, false, 4, false},  // already so
        {562, 4, false, 2, true},
        {1072, 2, true, 2, false},   // not on a special quote
        {586, 2, false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Occupation);
        quote_.SetLifeAssuredOccupation(c.Occupation);
        quote_.SetLifeAssuredEducation(c.Education);
        quote_.SetLifeAssuredIncome(30000);
        quote_.SetIsSpecialQuote(c.Special);
        // Both flags start opposite to the expected result, so the call must write them even when
        // nothing changes. For occupation 586, education starts true and must come back false.
        bool income = true, education = !c.EducationChanged;
        EXPECT_FALSE(D::SetMonthlyIncomeAndEducation(quote_, income, education));
        EXPECT_FALSE(income);
        EXPECT_EQ(education, c.EducationChanged);
        EXPECT_EQ(quote_.LifeAssuredEducation(), c.After);
        EXPECT_DOUBLE_EQ(quote_.LifeAssuredIncome(), 30000);
    }
    D::SetSalaryHasChanged(quote_, true);
    EXPECT_TRUE(quote_.SalaryChanged());
    D::SetSalaryHasChanged(quote_, false);
    EXPECT_FALSE(quote_.SalaryChanged());
}

class OldQuoteUpgradeTest : public testing::DefinitionsTest {
protected:
    // Writes the column of the current rider row directly, so the rider must be selected first.
    void WriteRider(const char* column, const TValue& value) {
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        riders.Edit();
        riders.FieldByName(column).SetValue(value);
        riders.Post();
    }
    // Going through the table lets a test store a null, as for SELF_EMPLOYED below. It changes the
    // current life's row only.
    void WriteLife(const char* column, const TValue& value) {
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        lives.Edit();
        lives.FieldByName(column).SetValue(value);
        lives.Post();
    }
};

// An old quote holding everything the upgrade used to stop at (an investment benefit,
// a tapering rider without an age) is brought up to date by every step.
TEST_F(OldQuoteUpgradeTest, EveryStepRunsOnItsOwn) {
    quote_.SetLmrQuoteFrequency("");
    Select("1", "1", "1");
    quote_.SetBenefitDescription("IMVS");
    quote_.SetBenefitPortfolio("OLDPF");
    quote_.SetBenefitFundingOption("STCG");
    // A zero percentage under STCG counts as not stored and becomes 5. The 3 on benefit 4 of life
    // 2 is kept.
    quote_.SetBenefitFundingOptionPercentage(0);
    WriteRider("temporary_code", TValue("DMO"));
    quote_.SetRiderTaperingAge(0);
    WriteLife("SELF_EMPLOYED", TValue::Null());
    quote_.SetLifeAssuredOccupation(585);
    Select("2", "3", "1");
    quote_.SetBenefitFundingOption("SPLV");
    quote_.SetBenefitTerm(10);
    // The step term of 15 exceeds the benefit term of 10; the upgrade is expected to reset it to
    // 0.
    quote_.SetBenefitStepTerm(15);
    quote_.SetLifeAssuredSelfEmployed("Yes");
    quote_.SetLifeAssuredOccupation(59);
    Select("2", "4", "2");
    quote_.SetBenefitFundingOption("STCG");
    quote_.SetBenefitFundingOptionPercentage(3);
    // Leaves the quote on a place that is neither first nor last touched by the upgrade's checks,
    // so a step that walks the rows without restoring the position shows up in Places().
    Select("1", "2", "2");

    D::SetOldQuoteReqValues(quote_);

    EXPECT_EQ(Places(), "1/2/2");
    EXPECT_EQ(quote_.LmrQuoteFrequency(), "M");
    // The getters read the current rows, so each place is selected again before its values are
    // checked.
    Select("1", "1", "1");
    EXPECT_DOUBLE_EQ(quote_.BenefitFundingOptionPercentage(), 5);
    EXPECT_EQ(quote_.BenefitPortfolio(), "OLDPF");  // no list of valid portfolios: kept
    EXPECT_EQ(quote_.RiderTaperingAge(), 0);
    EXPECT_EQ(quote_.LifeAssuredSelfEmployed(), "No");
    EXPECT_EQ(quote_.LifeAssuredOccupation(), 0);
    Select("2", "3", "1");
    EXPECT_EQ(quote_.BenefitStepTerm(), 0);
    EXPECT_EQ(quote_.LifeAssuredSelfEmployed(), "Yes");
    EXPECT_EQ(quote_.LifeAssuredOccupation(), 0);
    Select("2", "4", "2");
    EXPECT_DOUBLE_EQ(quote_.BenefitFundingOptionPercentage(), 3);
}

}  // namespace
}  // namespace vx
