// The real codes of a template benefit, occupation loadings, benefit kinds by the
// code's benefit types, descriptions, and the services the quote model calls.
#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionservices.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "quotemodel/services.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
// Adds nothing of its own; the separate name gives these tests their own suite. The quote, the
// test environment and the product database are members, and gtest builds a new object for each
// test, so rows a test inserts do not carry over through them.
class LookupsTest : public testing::DefinitionsTest {
};

// The conversions read the temporary code and type and write the real ones. The letter picks the
// target: "M" the current benefit, "S" the current rider.
TEST_F(LookupsTest, RealCodesOfTheTemplateBenefitAndRider) {
    Select("1", "1", "2");
    quote_.SetBenefitTemporaryCode("DALF");
    quote_.SetBenefitTermTypeTemp("DT");
    // The real type starts as "DT" so that the empty string expected below shows the field being
    // overwritten when nothing is found, not just left blank.
    quote_.SetBenefitTermType("DT");
    D::BenefitTypeConvertion(quote_, "M");
    EXPECT_EQ(quote_.BenefitTermType(), "");  // DALF is a rider template: level "M" finds none
    D::TableCodeConvertion(quote_, "M");
    EXPECT_EQ(quote_.BenefitDescription(), "");

    quote_.SetBenefitTemporaryCode("WDLS");
    quote_.SetBenefitTermTypeTemp("TR");
    D::BenefitTypeConvertion(quote_, "M");
    EXPECT_EQ(quote_.BenefitTermType(), "TR");
    D::TableCodeConvertion(quote_, "M");
    EXPECT_EQ(quote_.BenefitDescription(), "WDLS");

    // Select made rider 2 current, so this row is the one the "S" conversions read and write.
    WriteRider("temporary_code", "DALF");  // read-only as a property
    quote_.SetRiderTermTypeTemp("DT");
    D::BenefitTypeConvertion(quote_, "S");
    EXPECT_EQ(quote_.RiderTermType(), "DT");
    D::TableCodeConvertion(quote_, "S");
    EXPECT_EQ(quote_.RiderBenefitDescription(), "DALF");
    // Neither conversion may move the quote: the caller's life, benefit and rider are still
    // current afterwards.
    EXPECT_EQ(Places(), "1/1/2");

    // Another level writes nothing.
    D::TableCodeConvertion(quote_, "X");
    D::BenefitTypeConvertion(quote_, "X");
    EXPECT_EQ(quote_.BenefitDescription(), "WDLS");
    EXPECT_EQ(quote_.RiderBenefitDescription(), "DALF");
}

// The larger of the stored loading and the model's loading is kept. The benefit goes from 0 to
// 1.5, while rider 1 stays at 5 because the model offers 3.
TEST_F(LookupsTest, OccupationLoadingsAreRaisedNeverLowered) {
    // Occupation 2 loads the death group (WDLS) by 1.5 and the disability group (DALF) by 3.
    Select("1", "1");
    quote_.SetLifeAssuredOccupation(2);
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitOccupationLoading(0);
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    quote_.SetRiderBenefitDescription("DALF");
    quote_.SetRiderOccupationLoading(5);  // above the model's: stays
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderBenefitDescription("WDFB");  // the model's loading is 0
    quote_.SetRiderOccupationLoading(0);
    // Goes back to rider 1 so that the call starts there. It must still handle rider 2 and then
    // return, which is why the places are checked first.
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    D::GetOccupationLoading(quote_);
    EXPECT_EQ(Places(), "1/1/1");
    EXPECT_EQ(quote_.BenefitOccupationLoading(), 1.5);
    EXPECT_EQ(quote_.RiderOccupationLoading(), 5);
    // Reads the raw column because a null loading has to be told apart from a loading of 0.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    EXPECT_TRUE(quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().FieldByName("occupation_loading").IsNull());

    // A lower loading is raised, a higher one stays.
    quote_.SetBenefitOccupationLoading(1);
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    // Rider 1 held 5 until here. With 2 stored, the model's 3 is the larger value and replaces it.
    quote_.SetRiderOccupationLoading(2);
    D::GetOccupationLoading(quote_);
    EXPECT_EQ(quote_.BenefitOccupationLoading(), 1.5);
    EXPECT_EQ(quote_.RiderOccupationLoading(), 3);
    quote_.SetBenefitOccupationLoading(2);
    D::GetOccupationLoading(quote_);
    EXPECT_EQ(quote_.BenefitOccupationLoading(), 2);
}

// Covers a benefit with a second life. Occupation 1 of the first life gives the benefit's own
// loading of 0, and occupation 2 of the second gives the sub loading of 1.5 and the rider's 3.
TEST_F(LookupsTest, SecondDeathBenefitsLoadByTheSecondLife) {
    // Life 1 (accountant, no loading) holds WDLT with life 2 (electrician) as second life.
    Select("2", "3");
    // The occupation is written to the current life, so each life has to be selected before its
    // own is set. Benefit numbers run on across lives, so life 2 starts at benefit 3.
    quote_.SetLifeAssuredOccupation(2);
    Select("1", "1", "1");
    quote_.SetLifeAssuredOccupation(1);
    quote_.SetBenefitDescription("WDLT");
    quote_.SetBenefitSubLifeAssuredSeqNo("2");
    quote_.SetRiderBenefitDescription("DALF");
    quote_.SetRiderOccupationLoading(0);
    // Puts WDLT in benefit group DTH before the lookup. The 1.5 expected below equals what WDLS
    // gets for occupation 2.
    pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DTH")}, {"obgtabcde", TValue("WDLT")}});
    D::GetOccupationLoading(quote_);
    EXPECT_EQ(Places(), "1/1/1");
    EXPECT_EQ(quote_.BenefitOccupationLoading(), 0);
    EXPECT_EQ(quote_.BenefitSubOccupationLoading(), 1.5);
    EXPECT_EQ(quote_.RiderOccupationLoading(), 3);  // the riders take the second life's occupation
}

// The loading lookup moves through riders other than the current one, so it has to restore the
// position when it leaves by an exception too. Starting at 2/4/2, the last place in the quote,
// makes a plain reset to the first rows show up as a failure.
TEST_F(LookupsTest, PositionsComeBackWhenTheLookupFails) {
    Select("2", "4", "2");
    // Without this table the lookup throws.
    pm_.Exec("drop table fpdocctbpf");
    EXPECT_THROW(D::GetOccupationLoading(quote_), Exception);
    EXPECT_EQ(Places(), "2/4/2");
}

TEST_F(LookupsTest, BenefitKindsByTheCodesBenefitTypes) {
    EXPECT_FALSE(D::IsWholeLife("WDLS"));
    EXPECT_FALSE(D::IsDreadDiseaseRiderBenefit("DALF"));
    // Each new code is asked about only after its row is in, because the types of a code are kept
    // once read and a later insert would go unseen.
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("HLX")}, {"tabtabcde", TValue("HLXX")}, {"tabbnftrm", TValue("HL")},
                              {"tabbnflvl", TValue("M")}});
    EXPECT_TRUE(D::IsWholeLife("HLXX"));
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("HLX")}, {"tabtabcde", TValue("GVXX")}, {"tabbnftrm", TValue("GV")},
                              {"tabbnflvl", TValue("M")}});
    EXPECT_TRUE(D::IsFutureCover("GVXX", "M"));
    EXPECT_TRUE(D::IsFutureCover("FMMT", "M"));  // no type rows: the code alone decides
    EXPECT_FALSE(D::IsFutureCover("NONE", "M"));
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("SEX")}, {"tabtabcde", TValue("SEXX")}, {"tabbnftrm", TValue("SE")},
                              {"tabbnflvl", TValue("A")}});
    // Type SE at level "A" is enough here; this check takes no level argument, unlike
    // IsFutureCover.
    EXPECT_TRUE(D::IsDreadDiseaseRiderBenefit("SEXX"));
}

TEST_F(LookupsTest, BenefitTypesOfACodeAreKeptUntilTheDatabaseOrCountryChanges) {
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("GVY")}, {"tabtabcde", TValue("GVYY")}, {"tabbnftrm", TValue("TR")},
                              {"tabbnflvl", TValue("M")}});
    // This first question reads type TR and keeps it, which is why the change to GV made next is
    // not seen.
    EXPECT_FALSE(D::IsFutureCover("GVYY", "M"));
    pm_.Exec("update fpdtabsppf set tabbnftrm = 'GV' where tabtabcde = 'GVYY'");
    EXPECT_FALSE(D::IsFutureCover("GVYY", "M"));  // kept for the run
    EXPECT_FALSE(D::IsWholeLife("GVYY"));
    ForgetKeptProductValues();  // the database was replaced
    EXPECT_TRUE(D::IsFutureCover("GVYY", "M"));
    // Turns the row back to TR so that the two answers below reveal their source: true can come
    // only from the kept GV, false only from a new read.
    pm_.Exec("update fpdtabsppf set tabbnftrm = 'TR' where tabtabcde = 'GVYY'");
    EXPECT_TRUE(D::IsFutureCover("GVYY", "M"));
    pm_.SetCountry(1);
    EXPECT_FALSE(D::IsFutureCover("GVYY", "M"));  // another country reads again
    pm_.SetCountry(0);
}

// The group is looked up by the occupation of the current life, so changing 2 to 9 changes the
// answer for the same group. HasOccExtentions takes the occupation number directly and does not
// need the quote.
TEST_F(LookupsTest, BenefitGroupOfTheLifesOccupation) {
    quote_.SetLifeAssuredOccupation(2);
    EXPECT_TRUE(D::HasBenefitGroup(quote_, "DIS"));
    EXPECT_FALSE(D::HasBenefitGroup(quote_, "XXX"));
    quote_.SetLifeAssuredOccupation(9);
    EXPECT_FALSE(D::HasBenefitGroup(quote_, "DIS"));
    EXPECT_FALSE(D::HasOccExtentions(1));
    EXPECT_TRUE(D::HasOccExtentions(2));
}

// An empty language gives the English text, and an unknown transfer code gives an empty string
// instead of an error.
TEST_F(LookupsTest, Descriptions) {
    EXPECT_EQ(D::GetTransferDescription("COMRSP2", "Afrikaans"), "Oordrag uit 'n ander fonds");
    EXPECT_EQ(D::GetTransferDescription("COMRSP2", "English"), "Transfer from another fund");
    EXPECT_EQ(D::GetTransferDescription("COMRSP2", ""), "Transfer from another fund");
    EXPECT_EQ(D::GetTransferDescription("NONE", "English"), "");
    EXPECT_EQ(D::GetFrequencyDescr("M", "English"), "Monthly");
    EXPECT_EQ(D::GetFrequencyDescr("A", "Afrikaans"), "Jaarliks");
    // Both outputs start filled, so the empty strings afterwards show that they are cleared even
    // though the call throws.
    std::string code = "x", descr = "y";
    EXPECT_THROW(D::BenefitCategory(quote_, "WDLS", "English", "M", code, descr), Exception);
    EXPECT_EQ(code, "");
    EXPECT_EQ(descr, "");
}

// All three codes take part in the lookup. Under BH01 the underwriting margin is 0.03 for WDLS but
// 0 for WDFB, and the profit margin of WDLS is 0.12 under BH01 but 1 under BH02.
TEST_F(LookupsTest, SpecialGroupMargins) {
    EXPECT_DOUBLE_EQ(D::GetUnderwritingVarnel("SG0001", "BH01", "WDLS"), 0.03);
    EXPECT_DOUBLE_EQ(D::GetProfitVarnel("SG0001", "BH01", "WDLS"), 0.12);
    EXPECT_DOUBLE_EQ(D::GetUnderwritingVarnel("SG0001", "BH01", "WDFB"), 0);
    EXPECT_DOUBLE_EQ(D::GetProfitVarnel("SG0001", "BH02", "WDLS"), 1);  // no group: a margin of 1
}

TEST_F(LookupsTest, ServicesOfTheQuoteModel) {
    // Has to come before the install: it is built from the services in place now, so that the
    // product rules stand in for them only during this test.
    TScopedQuoteModelServices scoped(QuoteModelServices());
    InstallProductRuleServices();
    IProductDefinitions& definitions = ProductDefinitionsService();
    EXPECT_EQ(definitions.GetTariffDate(), EncodeDate(2021, 9, 1));
    EXPECT_TRUE(definitions.IsOptionPolicy(18));
    EXPECT_TRUE(definitions.IsInvestmentBenefit("IMVS"));
    // The code is given in lower case on purpose; the rider check does not depend on case.
    EXPECT_TRUE(definitions.IsLongevityRider("gaii"));
    EXPECT_TRUE(definitions.IsCriticalIllnessBenefit("HMWF"));
    EXPECT_TRUE(definitions.IsCriticalIllnessRiderBenefit("HATG"));
    EXPECT_EQ(definitions.GetTitleAbrDescr(2, "English"), "Mrs");
    EXPECT_TRUE(definitions.GetProfessionalIndicator(1));
    EXPECT_EQ(definitions.GetInsurableInterestCode("31"), "PERS");
    // Recurring and single are tested both ways round: RFTA counts only as recurring and RFTS only
    // as single.
    EXPECT_TRUE(definitions.isRecurringRetiremntAnnuityBenefit("RFTA"));
    EXPECT_FALSE(definitions.isRecurringRetiremntAnnuityBenefit("RFTS"));
    EXPECT_TRUE(definitions.IsSingleRetirementAnnuityBenefit("RFTS"));
    EXPECT_FALSE(definitions.IsSingleRetirementAnnuityBenefit("RFTA"));
    EXPECT_DOUBLE_EQ(definitions.GetUnderwritingVarnel("SG0001", "BH01", "DALF"), 0.02);
    EXPECT_DOUBLE_EQ(definitions.GetProfitVarnel("SG0001", "BH01", "DALF"), 0.10);
    // Compared with the static function instead of a fixed number, to show that the service passes
    // on the same value.
    EXPECT_EQ(definitions.GetCommissionUpfrontDefaultPercentage(), D::GetCommissionUpfrontDefaultPercentage());
    EXPECT_EQ(definitions.BenefitCommissionMaximum("WDLM", ""), 50);
    IExceptionRules& exceptions = ExceptionRulesService();
    EXPECT_TRUE(exceptions.Waiver("WROL"));
    EXPECT_TRUE(exceptions.IsLongevityDisabilityRider("TAZL"));
    EXPECT_TRUE(exceptions.IsLongevityCriticalIllnessRider("CAEL"));
    EXPECT_TRUE(exceptions.IsLongevityIncomeProtectorRider("PDIO"));
    const TDateTime inception = GeneralRulesService().SetInceptionDate();
    int y = 0, m = 0, d = 0;
    DecodeDate(inception, y, m, d);
    // Only the day is checked, since the rule tested is that inception falls on the first of a
    // month, whichever month comes back.
    EXPECT_EQ(d, 1);
    // The quote-file service is left as it was.
    EXPECT_EQ(QuoteModelServices().QuoteFileStore, &env_.QuoteFileStore);
}

}  // namespace
}  // namespace vx
