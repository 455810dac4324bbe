// The invalid-benefit list and its list rules on the sample line: what is listed for
// each payment frequency and for a life that is not the policyholder, the rows'
// columns, and that the quote's current rows are back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"

namespace vx {
namespace {

class InvalidBenefitListTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    std::unique_ptr<TAnyDBTable> list_;

    // Two lives: life 1 holds benefit 1, life 2 benefit 2, each with riders 1 and 2.
    // The codes are set per test; both riders of benefit 2 take one code.
    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 1, 2, true, 0, 0, 0});
        SetCodes("WDLS", "DALF", "WBOL", "WDLS", "DALF");
        list_ = TPMValidationDSNImpl::CreateInvalidBenefitList();
    }
    void TearDown() override { ForgetKeptProductValues(); }

    void SetCode(const std::string& life, const std::string& benefit, const std::string& rider,
                 const std::string& code) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (rider.empty()) {
            quote_.SetBenefitDescription(code);
        } else {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderBenefitDescription(code);
        }
    }
    void SetCodes(const std::string& b1, const std::string& r11, const std::string& r12, const std::string& b2,
                  const std::string& r21) {
        SetCode("1", "1", "", b1);
        SetCode("1", "1", "1", r11);
        SetCode("1", "1", "2", r12);
        SetCode("2", "2", "", b2);
        SetCode("2", "2", "1", r21);
        SetCode("2", "2", "2", r21);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    }
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(); }

    // The rows as "level life benefit rider", joined by "; ".
    std::string Rows() {
        std::string out;
        TMemTable& t = list_->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next()) {
            if (!out.empty()) out += "; ";
            out += t.FieldByName("BNFLEVEL").AsString() + " " + t.FieldByName("LIFESEQNO").AsString() + " " +
                   t.FieldByName("BNFSEQNO").AsString() + " " + t.FieldByName("RIDBNFSEQNO").AsString();
        }
        return out;
    }
};

TEST_F(InvalidBenefitListTest, TheFrequencyRuleListsWhatThePaymentRulesDoNotAllow) {
    // Payment rules of the sample line: WDLS, DALF and WBOL monthly and annual, WDFB
    // monthly only; XXXX has no product row and so no payment rule at all.
    struct TCase {
        const char* Frequency;
        const char* B1;
        const char* R11;
        const char* R12;
        const char* B2;
        const char* R21;
        const char* Rows;
    } cases[] = {
        {"M", "WDLS", "DALF", "WBOL", "WDLS", "DALF", ""},
        {"A", "WDLS", "DALF", "WBOL", "WDLS", "DALF", ""},
        {"A", "WDLS", "DALF", "WBOL", "WDFB", "DALF", "M 2 2 "},
        {"", "WDLS", "DALF", "WBOL", "WDFB", "DALF", ""},
        {"", "XXXX", "DALF", "WBOL", "WDLS", "DALF", "M 1 1 "},  // an empty frequency is monthly
        {"Q", "XXXX", "XXXX", "XXXX", "XXXX", "XXXX", ""},
        {"M", "XXXX", "DALF", "XXXX", "WDLS", "XXXX", "M 1 1 ; S 1 1 2; S 2 2 1; S 2 2 2"},
        {"A", "XXXX", "DALF", "XXXX", "WDLS", "XXXX", "M 1 1 ; S 1 1 2; S 2 2 1; S 2 2 2"},
        // A single retirement annuity is never listed, but its riders are.
        {"M", "RFTS", "XXXX", "DALF", "RFTS", "DALF", "S 1 1 1"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.Frequency) + " " + c.B1 + " " + c.B2;
        SetCodes(c.B1, c.R11, c.R12, c.B2, c.R21);
        quote_.SetLmrQuoteFrequency(c.Frequency);
        TPMValidationDSNImpl::ValidateFrequency(quote_, *list_);
        EXPECT_EQ(Rows(), c.Rows) << what;
        EXPECT_EQ(Places(), "2/2/1") << what;
        EXPECT_FALSE(quote_.InTransaction()) << what;
    }
}

TEST_F(InvalidBenefitListTest, ARowCarriesTheLifeTheBenefitAndTheMessage) {
    SetCodes("XXXX", "WDLS", "XXXX", "WDLS", "WDLS");
    quote_.SetLmrQuoteFrequency("M");
    TPMValidationDSNImpl::ValidateFrequency(quote_, *list_);
    TMemTable& t = list_->ClientDataSet();
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_EQ(t.FieldByName("LIFEDESCR").AsString(), "Life1 Fixture (1971-01-01)");
    EXPECT_EQ(t.FieldByName("BNFLEVEL").AsString(), "M");
    EXPECT_EQ(t.FieldByName("RIDBNFSEQNO").AsString(), "");
    EXPECT_EQ(t.FieldByName("DESCR").AsString(),
              "This benefit is not available for the payment frequency of the quote.");
    t.Next();
    EXPECT_EQ(t.FieldByName("BNFLEVEL").AsString(), "S");
    EXPECT_EQ(t.FieldByName("RIDBNFSEQNO").AsString(), "2");

    // A code the product model describes carries its description.
    SetCodes("WDFB", "WDLS", "WDLS", "WDLS", "WDLS");
    quote_.SetLmrQuoteFrequency("A");
    TPMValidationDSNImpl::ValidateFrequency(quote_, *list_);
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("BNFDESCR").AsString(), TPMValidationDSNImpl::BenefitDescriptionText("English", "WDFB", "M"));
    EXPECT_FALSE(t.FieldByName("BNFDESCR").AsString().empty());
}

TEST_F(InvalidBenefitListTest, TheListHoldsOnlyTheLastRulesRows) {
    SetCodes("XXXX", "XXXX", "XXXX", "XXXX", "XXXX");
    quote_.SetLmrQuoteFrequency("M");
    TPMValidationDSNImpl::ValidateFrequency(quote_, *list_);
    EXPECT_EQ(list_->ClientDataSet().RecordCount(), 6);
    SetCodes("WDLS", "DALF", "WBOL", "WDLS", "XXXX");
    TPMValidationDSNImpl::ValidateFrequency(quote_, *list_);
    EXPECT_EQ(Rows(), "S 2 2 1; S 2 2 2");
}

TEST_F(InvalidBenefitListTest, ALifeThatIsNotThePolicyholderCannotHoldAnIncomeBenefit) {
    // Life 1 is the applicant (the same client); life 2 is not.
    quote_.SetApplicantCRMClientID(1001);
    struct TCase {
        const char* TaxStatus;
        const char* CurLife;
        const char* B1;
        const char* B2;
        const char* R21;
        const char* Rows;
    } cases[] = {
        {"N", "", "DMIO", "DMIO", "WDLS", "M 2 2 "},
        {"N", "", "WDLS", "WDLS", "DMIO", "S 2 2 1; S 2 2 2"},
        {"N", "", "WDLS", "BUPP", "WDLS", ""},   // BUPP is excepted
        {"T", "", "WDLS", "DMIO", "DMIO", ""},   // a trust may hold it
        {"S", "2", "DMIO", "DMIO", "DMIO", "M 2 2 ; S 2 2 1; S 2 2 2"},
        {"N", "1", "DMIO", "DMIO", "DMIO", ""},
        {"N", "9", "DMIO", "DMIO", "DMIO", ""},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.TaxStatus) + " life '" + c.CurLife + "' " + c.B2 + " " + c.R21;
        SetCodes(c.B1, "WDLS", "WDLS", c.B2, c.R21);
        quote_.SetTaxStatus(c.TaxStatus);
        if (*c.CurLife)
            TPMValidationDSNImpl::ValidateBenefitsForSameApplicantAndInsuredLifeReq(quote_, *list_, c.CurLife);
        else
            TPMValidationDSNImpl::ValidateBenefitsForSameApplicantAndInsuredLifeReq(quote_, *list_);
        EXPECT_EQ(Rows(), c.Rows) << what;
        EXPECT_EQ(Places(), "2/2/1") << what;
    }
    TMemTable& t = list_->ClientDataSet();
    SetCodes("WDLS", "WDLS", "WDLS", "DMIO", "WDLS");
    quote_.SetTaxStatus("N");
    TPMValidationDSNImpl::ValidateBenefitsForSameApplicantAndInsuredLifeReq(quote_, *list_);
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("DESCR").AsString(), "The policyholder of this benefit must be the insured life.");
    EXPECT_EQ(t.FieldByName("LIFEDESCR").AsString(), "Life2 Fixture (1972-01-01)");
}

TEST_F(InvalidBenefitListTest, AFailedAppendLeavesNoHalfRowAndThePlacesAreBack) {
    // A list without the columns the rule writes fails at the first item.
    TAnyDBTable narrow("DOC", "DOC", "application.s3db", false);
    SetCodes("XXXX", "WDLS", "WDLS", "WDLS", "WDLS");
    quote_.SetLmrQuoteFrequency("M");
    EXPECT_ANY_THROW(TPMValidationDSNImpl::ValidateFrequency(quote_, narrow));
    EXPECT_EQ(narrow.ClientDataSet().RecordCount(), 0);
    EXPECT_EQ(Places(), "2/2/1");
}

}  // namespace
}  // namespace vx
