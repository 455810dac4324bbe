// The list rule of a life's occupation, income and employment, the dependant riders
// and the small predicates beside them, on the sample line.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

class OccupationRulesTest : public testing::TSampleLineRuleTest {
protected:
    std::unique_ptr<TAnyDBTable> list_;

    // Two lives of 40, accountants: life 1 holds benefit 1 (WDLS with DALF and its
    // compulsory waiver WBOL), life 2 benefit 2 (WDLS with DALF and WBOL). The
    // fixture names each life as the other's second life on its benefit.
    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        for (const char* life : {"1", "2"}) {
            SampleLifeAndBenefit(life, life);
            quote_.SetLifeAssuredSelfEmployed("No");
            // Terms of 20 years: the riders' shortest cover term is 5.
            for (const char* rider : {"1", "2"}) {
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderTerm(20);
            }
        }
        Select("1", "1");
        list_ = TPMValidationDSNImpl::CreateInvalidBenefitList();
    }

    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    // A rider of benefit 1 of life 1.
    void AppendRider(const std::string& number, const std::string& code) {
        testing::AppendQuoteRow(quote_, TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", "1"},
                                 {"BENEFIT_SEQ_NO", "1"},
                                 {"seq_no", number},
                                 {"quote_code", quote_.Code()},
                                 {"description", code}});
        Select("2", "2");
        Select("1", "1");
    }
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(); }

    std::string Rows() { return testing::InvalidBenefitRows(*list_, {"PM0147", "PM0161", "PM9015", "PM9022", "PM9024"}); }
    std::string RunFor(const std::string& life) {
        Select(life, life);
        const std::string before = Places();
        TPMValidationDSNImpl::ValidateBenefitsAccordingToOccOrIncome(quote_, *list_);
        EXPECT_EQ(Places(), before);
        EXPECT_FALSE(quote_.InTransaction());
        return Rows();
    }
};

TEST_F(OccupationRulesTest, TheSampleQuoteKeepsEveryBenefit) {
    EXPECT_EQ(RunFor("1"), "");
    EXPECT_EQ(RunFor("2"), "");
}

TEST_F(OccupationRulesTest, AMainBenefitIsListedByWhatTheLifeIsOffered) {
    struct TCase {
        const char* Code;
        const char* SelfEmployed;
        int Occupation;  // 1 professional, 2 not
        const char* Rows;
    } cases[] = {
        {"XXXX", "No", 1, "M 1 1  PM0147"},
        {"WDEF", "No", 1, ""},
        {"TDCH", "No", 1, ""},
        {"BUPS", "No", 1, "M 1 1  PM9022; M 1 1  PM0147"},
        {"BUPS", "", 1, "M 1 1  PM9022; M 1 1  PM0147"},
        {"BUPS", "Yes", 2, "M 1 1  PM0147"},
        {"BUPP", "yes", 1, "M 1 1  PM0147"},
        {"BUPP", "YES", 2, "M 1 1  PM9015; M 1 1  PM0147"},
        {"GMII", "Yes", 1, "M 1 1  PM9024; M 1 1  PM0147"},
        {"GMIT", "No", 1, "M 1 1  PM0147"},
    };
    for (const auto& c : cases) {
        SetUp();
        Select("1", "1");
        quote_.SetBenefitDescription(c.Code);
        quote_.SetLifeAssuredSelfEmployed(c.SelfEmployed);
        quote_.SetLifeAssuredOccupation(static_cast<std::int16_t>(c.Occupation));
        // The riders are another life's, so that only the main benefit is looked at.
        for (const char* rider : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
            quote_.SetRiderSubLifeAssuredSeqNo("2");
        }
        EXPECT_EQ(RunFor("1"), c.Rows) << c.Code << " " << c.SelfEmployed;
    }
}

TEST_F(OccupationRulesTest, AnInvalidRiderIsListedWithTheDependantItWouldLeaveAlone) {
    // WBOL withdrawn from the riders of WDLS: it goes, and DALF, which needs it, with it.
    pm_.Exec("delete from fpdprtorpf where prrtabcde = 'WBOL'");
    TDBCache::ClearDBCache();
    EXPECT_EQ(RunFor("1"), "S 1 1 2 PM0147; S 1 1 1 PM0161");
    // A rider named for another life is that life's to check in the first pass.
    Select("1", "1");
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    EXPECT_EQ(RunFor("1"), "");
    // ... and is checked for the second life, its dependant row naming the holder.
    EXPECT_EQ(RunFor("2"), "S 2 2 2 PM0147; S 2 2 1 PM0161; S 2 1 2 PM0147; S 1 1 1 PM0161");
}

TEST_F(OccupationRulesTest, RidersOfAFamilyBenefitWithoutASecondLifeAreNotChecked) {
    Select("1", "1");
    for (const char* code : {"WDFB", "TDTP"}) {
        quote_.SetBenefitDescription(code);
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetRiderBenefitDescription("XXXX");
        const std::string rows = RunFor("1");
        EXPECT_EQ(rows.find("S 1 1 1"), std::string::npos) << code << ": " << rows;
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetRiderSubLifeAssuredSeqNo("1");
        EXPECT_NE(RunFor("1").find("S 1 1 1 PM0147"), std::string::npos) << code;
        quote_.SetRiderSubLifeAssuredSeqNo("");
    }
}

TEST_F(OccupationRulesTest, ABenefitNamingTheLifeAsSecondLifeIsCheckedForIt) {
    // Benefit 2 of life 2 names life 1 as its second life.
    Select("2", "2");
    quote_.SetBenefitDescription("XXXX");
    EXPECT_EQ(RunFor("1"), "M 1 2  PM0147");
    // A family benefit naming the life is left to its own rules.
    Select("2", "2");
    quote_.SetBenefitDescription("WDFB");
    EXPECT_EQ(RunFor("1"), "");
    // No benefit or rider names life 1: the second pass does not run.
    Select("2", "2");
    quote_.SetBenefitDescription("XXXX");
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    EXPECT_EQ(RunFor("1"), "");
}

// An income protector that names the life as second life is held to what its own
// life's income insures: 75 % of it here, so 7 500 of an income of 10 000.
TEST_F(OccupationRulesTest, AnIncomeBenefitNamingTheLifeIsCappedByItsOwnLifesIncome) {
    // DMIO on the sample line's life-cover rows, for this test only.
    pm_.Exec("create temp table dmio_p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
    pm_.Exec("update dmio_p set prdtabcde = 'DMIO'");
    pm_.Exec("insert into fpdprdrlpf select * from dmio_p");
    pm_.Exec("create temp table dmio_t as select * from fpdtabsppf where tabtabcde = 'WDLS'");
    pm_.Exec("update dmio_t set tabtabcde = 'DMIO', tabtblcde = 'DMIO'");
    pm_.Exec("insert into fpdtabsppf select * from dmio_t");
    pm_.Exec("create temp table dmio_c as select * from FPDCATCVPF where CCVTABCDE = 'WDLS'");
    pm_.Exec("update dmio_c set CCVTABCDE = 'DMIO'");
    pm_.Exec("insert into FPDCATCVPF select * from dmio_c");
    pm_.Exec("insert into fpdoccbgpf (obgbgrpcd, obgtabcde) values ('DTH', 'DMIO')");
    pm_.Exec("insert into ftxphmxcpf values ('RSA', 'DMIO', 1000000000, 20000101, 20991231, 75, 30)");
    TDBCache::ClearDBCache();
    struct TCase {
        double Amount;
        double After;
        bool Entered;
    } cases[] = {{200000, 7500, true}, {7500, 7500, false}, {5000, 5000, false}};
    for (const auto& c : cases) {
        SetUp();
        for (const char* life : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
            quote_.SetLifeAssuredIncome(life[0] == '1' ? 1000000 : 10000);
        }
        Select("2", "2");
        quote_.SetBenefitDescription("DMIO");
        quote_.SetBenefitInsuredAmount(c.Amount);
        quote_.SetBenefitInsuredAmountEntered(false);
        const std::string rows = RunFor("1");
        EXPECT_EQ(rows.find("M 1 2"), std::string::npos) << rows;
        Select("2", "2");
        EXPECT_EQ(quote_.BenefitInsuredAmount(), c.After) << c.Amount;
        EXPECT_EQ(quote_.BenefitInsuredAmountEntered(), c.Entered) << c.Amount;
    }
}

TEST_F(OccupationRulesTest, TheFirstPassNeedsACurrentBenefit) {
    Select("1", "1");
    quote_.SetBenefitDescription("");
    EXPECT_EQ(RunFor("1"), "");
}

TEST_F(OccupationRulesTest, RemovingACompulsoryPartnerRaisesForTheDependantLeftAlone) {
    Select("1", "1");
    std::string toDelete = "stale", code = "stale", number = "stale";
    try {
        TPMValidationDSNImpl::ValidateDependantRiders(quote_, "WBOL", "English", toDelete);
        ADD_FAILURE() << "nothing raised";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0161");
        EXPECT_STREQ(e.what(), (TKPMErrorLookupServiceRSK::GetErrorMsg("PM0161") + ": Disability cover(DALF)").c_str());
    }
    EXPECT_EQ(toDelete, "1");
    TPMValidationDSNImpl::FindDependantRiderToRemove(quote_, "WBOL", "English", code, number);
    EXPECT_EQ(code, "DALF");
    EXPECT_EQ(number, "1");
    EXPECT_EQ(Places(), "1/1/1");

    // Without the dependant on the benefit nothing is raised.
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    quote_.SetRiderBenefitDescription("XXXX");
    EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateDependantRiders(quote_, "WBOL", "English", toDelete));
    EXPECT_EQ(toDelete, "");
    TPMValidationDSNImpl::FindDependantRiderToRemove(quote_, "WBOL", "English", code, number);
    EXPECT_EQ(code + number, "");
}

TEST_F(OccupationRulesTest, ADependantWithAnotherPartnerOnTheBenefitStays) {
    // DALF needs WBOL and also WDLS (a rider here for the test); both are on the benefit.
    pm_.Exec("insert into fpdritorpf (rtrseqnce, rtrtabcde, rtrcompin, rtrrtedte) values (212, 'WDLS', 'V', '2021-09-01')");
    TDBCache::ClearDBCache();
    Select("1", "1");
    EXPECT_FALSE(TPMValidationDSNImpl::HasOtherCompulsoryPartner(quote_, "DALF"));
    AppendRider("3", "WDLS");
    EXPECT_TRUE(TPMValidationDSNImpl::HasOtherCompulsoryPartner(quote_, "DALF"));
    std::string toDelete;
    EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateDependantRiders(quote_, "WBOL", "English", toDelete));
    EXPECT_EQ(toDelete, "");
}

TEST(BenefitCodePredicates, ChildAndFamilyCodes) {
    for (const char* c : {"TDTP", "TDDP", "TDFP", "EP"}) EXPECT_TRUE(TPMValidationDSNImpl::IsChildBenefit(c)) << c;
    for (const char* c : {"WDFB", "FB", "TDCH", "FC", "WDEF", "FE"}) {
        EXPECT_TRUE(TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(c)) << c;
        EXPECT_FALSE(TPMValidationDSNImpl::IsChildBenefit(c)) << c;
    }
    for (const char* c : {"", "WDLS", "tdtp", "EPX", "WDF"}) {
        EXPECT_FALSE(TPMValidationDSNImpl::IsChildBenefit(c)) << c;
        EXPECT_FALSE(TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(c)) << c;
    }
}

TEST_F(OccupationRulesTest, ARetrenchmentWaiverNeedsALifeThatIsNotSelfEmployed) {
    struct TCase {
        const char* Rider;
        const char* SubLife;
        const char* SelfEmployed;
        bool Result;
    } cases[] = {
        {"WROI", "1", "Yes", true}, {"WROL", "1", "", true},  {"WROL", "1", "No", false},
        {"WROL", "2", "Yes", false}, {"DALF", "1", "Yes", false},
    };
    for (const auto& c : cases) {
        Select("1", "1");
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetRiderBenefitDescription(c.Rider);
        quote_.SetRiderSubLifeAssuredSeqNo(c.SubLife);
        quote_.SetLifeAssuredSelfEmployed(c.SelfEmployed);
        EXPECT_EQ(TPMValidationDSNImpl::ValidateSelfEmployRetrenchWaiver(quote_), c.Result)
            << c.Rider << " " << c.SubLife << " " << c.SelfEmployed;
    }
}

TEST_F(OccupationRulesTest, Section11wMakesTheQuotePolicyConforming) {
    struct TCase {
        std::uint8_t Country;
        int Package;
        const char* Tax;
        const char* Before;
        bool Result;
        const char* After;
    } cases[] = {
        {0, 506, "T", "No", true, "Yes"},  {0, 507, "C", "", true, "Yes"},  {0, 506, "N", "No", false, "No"},
        {0, 506, "S", "No", false, "No"},  {0, 505, "T", "No", false, "No"}, {0, 506, "T", "Yes", false, "Yes"},
        // Namibia knows no policy-conforming quotes: the write stores "No".
        {1, 506, "T", "No", true, "No"},
    };
    for (const auto& c : cases) {
        pm_.SetCountry(c.Country);
        quote_.SetPackageCode(c.Package);
        quote_.SetTaxStatus(c.Tax);
        quote_.SetPolicyConforming(c.Before);
        EXPECT_EQ(TPMValidationDSNImpl::ValidateSection11wPolicyConforming(quote_), c.Result) << c.Package << c.Tax;
        EXPECT_EQ(quote_.PolicyConforming(), c.After) << c.Package << c.Tax;
    }
}

}  // namespace
}  // namespace vx
