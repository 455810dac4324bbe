// The questions the quote editor asks while the adviser adds, edits and removes
// benefits and riders, on the sample line: what each answers, which failures are
// shown and what the "failed" answer is, and the rider names and term texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/messages.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

class EditingRulesTest : public testing::TSampleLineRuleTest {
protected:
    std::unique_ptr<TKLumoraQuoteService> service_;

    // Two lives of 40: each holds one WDLS benefit (1 and 2) with rider 1 DALF and
    // rider 2 WBOL; benefit 1 and its rider 1 are current.
    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        SampleLifeAndBenefit("2", "2");
        SampleLifeAndBenefit("1", "1");
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
    }
    void TearDown() override {
        service_.reset();
        TSampleLineRuleTest::TearDown();
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    std::string Dialogs() {
        std::string out;
        for (const auto& m : dialogs_.Messages) out += (out.empty() ? "" : " | ") + m;
        dialogs_.Messages.clear();
        return out;
    }
    static std::string Message(const char* code) { return TKPMErrorLookupServiceRSK::GetErrorMsg(code); }
};

TEST_F(EditingRulesTest, AWaiverReturnOfPremiumOrReinstatementRiderTakesNoMultipleOfSalary) {
    struct TCase {
        const char* Code;
        bool Answer;
    } cases[] = {{"DALF", true}, {"WBOL", false}, {"WROL", false}, {"ROPT", false}, {"OW", false},
                 {"RCIW", false}, {"RR", false},  {"WDLS", true},  {"", true}};
    for (const auto& c : cases) EXPECT_EQ(service_->SetRiderMultipleOfSalaryOrAmount(c.Code), c.Answer) << c.Code;
    EXPECT_EQ(Dialogs(), "");
}

TEST_F(EditingRulesTest, RemovingACompulsoryPartnerNamesTheDependantRiderToRemoveToo) {
    // Rider 2 (WBOL) is the compulsory partner of rider 1 (DALF).
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    std::string toDelete = "stale";
    EXPECT_TRUE(service_->ValidateDependantRiders(toDelete));
    EXPECT_EQ(toDelete, "1");
    EXPECT_EQ(Dialogs().rfind(Message("PM0161"), 0), 0u);
    EXPECT_FALSE(quote_.InTransaction());

    // Removing the dependant itself breaks nothing.
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    toDelete = "stale";
    EXPECT_FALSE(service_->ValidateDependantRiders(toDelete));
    EXPECT_EQ(toDelete, "");
    EXPECT_EQ(Dialogs(), "");
}

TEST_F(EditingRulesTest, ARidersNameIsItsDescriptionAndTheCurrentRidersCode) {
    const std::string dalf = TPMValidationDSNImpl::QuoteBenefitText(quote_, "DALF", "S");
    ASSERT_FALSE(dalf.empty());
    EXPECT_EQ(service_->GetRiderBenefitNameFromCode("DALF"), dalf + " (DALF)");
    // The code in brackets is the current rider's, whatever code is asked about.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    EXPECT_EQ(service_->GetRiderBenefitNameFromCode("DALF"), dalf + " (WBOL)");
    // A benefit without riders has no rider name, even for a valid code.
    quote_.RemoveRiders();
    ASSERT_EQ(quote_.GetNumberOfRiderBenefits(), 0);
    EXPECT_EQ(service_->GetRiderBenefitNameFromCode("DALF"), "");
    EXPECT_EQ(Dialogs(), "");
}

TEST_F(EditingRulesTest, ARidersTermIsInYearsForATermTemplateOrAReplacedFixedAgeText) {
    // DALF under WDLS: an exception rule replaces its type text ("To age 65"); WBOL's
    // type text stands as the product model gives it.
    std::string benefitText, wbolType, changed;
    TPMDefinitionDSNImpl::GetBenefitDescription(quote_, "English", "WBOL", "S", " ", benefitText, wbolType, changed);
    ASSERT_EQ(changed, "N");
    std::string dalfType;
    TPMDefinitionDSNImpl::GetBenefitDescription(quote_, "English", "DALF", "S", " ", benefitText, dalfType, changed);
    ASSERT_EQ(changed, "Y");
    struct TCase {
        const char* Template;
        const char* Rider;
        std::string Expected;
    } cases[] = {
        {"TR", "DALF", "10 years"},  // replaced
        {"TR", "WBOL", "10 years"},  // not replaced
        {"FT", "DALF", "10 years"},
        {"FT", "WBOL", wbolType},
        {"TF", "DALF", "10 years"},
        {"TF", "WBOL", wbolType},
        {"WD", "DALF", dalfType},
        {"", "WBOL", wbolType},
        {"tr", "WBOL", wbolType},
    };
    for (const auto& c : cases) {
        quote_.SetRiderBenefitDescription(c.Rider);
        quote_.SetRiderTermTypeTemp(c.Template);
        quote_.SetRiderTerm(10);
        EXPECT_EQ(service_->RiderBenefitTermDescription(), c.Expected) << c.Template << " " << c.Rider;
    }
    EXPECT_EQ(dalfType, "To age 65");
    EXPECT_EQ(Dialogs(), "");
}

TEST_F(EditingRulesTest, ABenefitMayBeAddedUnlessARuleRefuses) {
    // Package 0 of the sample line offers main benefits; the quote holds 6 items.
    EXPECT_TRUE(service_->CanAddBenefits(false));
    EXPECT_EQ(Dialogs(), "");

    // The buy-and-sell rule runs only for its package: on 502 the first life may not
    // take a benefit once the second holds one; on 501 the product model offers no
    // benefit at all, which is the failure that shows.
    quote_.SetPackageCode(502);
    EXPECT_FALSE(service_->CanAddBenefits(false));
    EXPECT_EQ(Dialogs(), Message("PM0141"));
    quote_.SetPackageCode(501);
    EXPECT_FALSE(service_->CanAddBenefits(false));
    EXPECT_EQ(Dialogs(), Message("PM0163"));
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(EditingRulesTest, ASilentCallLetsTheRefusalTravelOnAndShowsNothing) {
    quote_.SetPackageCode(502);
    try {
        service_->CanAddBenefits(true);
        ADD_FAILURE() << "nothing raised";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0141");
    }
    EXPECT_EQ(Dialogs(), "");
    EXPECT_FALSE(quote_.InTransaction());
    quote_.SetPackageCode(0);
    EXPECT_TRUE(service_->CanAddBenefits(true));

    // A call inside the caller's transaction leaves it open.
    quote_.StartTransaction();
    EXPECT_TRUE(service_->CanAddBenefits(true));
    quote_.SetPackageCode(502);
    EXPECT_THROW(service_->CanAddBenefits(true), EDERoziValidationException);
    EXPECT_TRUE(quote_.InTransaction());
    quote_.Commit();
}

TEST_F(EditingRulesTest, RidersMayNotBeAddedWhereTheBenefitHasNone) {
    struct TCase {
        const char* Code;
        bool NotAllowed;
        const char* Shown;  // the failure's code
    } cases[] = {
        {"WDLS", false, ""},        // the sample line offers DALF and WBOL
        {"XXXX", false, ""},        // no riders, but no rule against it
        {"DMIO", true, "PM0162"},   // an income benefit without riders
    };
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        EXPECT_EQ(service_->DoNotAllowRiderBenefits(), c.NotAllowed) << c.Code;
        const std::string shown = Dialogs();
        if (*c.Shown)
            EXPECT_EQ(shown.rfind(Message(c.Shown), 0), 0u) << c.Code << ": " << shown;
        else
            EXPECT_EQ(shown, "") << c.Code;
    }
}

TEST_F(EditingRulesTest, ASecondLifeIsOfferedOrRequiredByTheKindOfBenefit) {
    struct TCase {
        const char* Code;
        const char* TemporaryCode;
        bool Offered, Compulsory;
    } cases[] = {
        {"WDLT", "DL", true, true},    // last death
        {"TDLT", "DL", true, true},
        {"TDTP", "DL", true, true},    // education provider
        {"WDFB", "DL", true, false},   // funeral
        {"WDLS", "IMVS", true, false}, // investment, by the template code
        {"IMVS", "DL", false, false},  // the benefit's own code does not count
        {"WDLS", "DL", false, false},
        {"wdlt", "DL", false, false},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        quote_.SetBenefitTemporaryCode(c.TemporaryCode);
        bool compulsory = !c.Compulsory;
        EXPECT_EQ(service_->CanHaveSubLife(compulsory), c.Offered) << c.Code << " " << c.TemporaryCode;
        EXPECT_EQ(compulsory, c.Compulsory) << c.Code << " " << c.TemporaryCode;
        EXPECT_EQ(service_->IsEducationProviderBenefit(), std::string(c.Code) == "TDTP") << c.Code;
    }
}

TEST_F(EditingRulesTest, TheLongevityQuickAddIsOfferedForARiderThatMayStillBeAdded) {
    // The riders the product model offers the main benefit are picked by their
    // template codes: DALF and WBOL while it has none.
    quote_.SetBenefitTemporaryCode("WDLS");
    quote_.RemoveRiders();
    struct TCase {
        const char* Code;
        bool Shown;
    } cases[] = {{"DALF", true}, {"WBOL", true}, {"dalf", false}, {"TAOL", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(service_->ShowLongevityQuickAdd(c.Code), c.Shown) << c.Code;
    // Once the disability rider is there, only its companion may still be added.
    testing::AppendQuoteRow(quote_, TQuoteTable::RiderBenefits,
                            {{"life_assured_seq_no", "1"}, {"BENEFIT_SEQ_NO", "1"}, {"seq_no", "1"},
                             {"quote_code", quote_.Code()}, {"description", "DALF"}, {"temporary_code", "DALF"}});
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_FALSE(service_->ShowLongevityQuickAdd("DALF"));
    EXPECT_TRUE(service_->ShowLongevityQuickAdd("WBOL"));
    EXPECT_EQ(Dialogs(), "");
    EXPECT_EQ(Places(), "1/1/1");
}

TEST(EditingRulesWithoutProductModelTest, AnEmptyLongevityCodeAsksNothingOfTheProductModel) {
    testing::TQuoteTestEnvironment env;
    testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    testing::BuildQuoteFixture(quote, {1, 1, 1, true, 0, 0, 0});
    {
        TKLumoraQuoteService service(quote);
        EXPECT_FALSE(service.ShowLongevityQuickAdd(""));
        EXPECT_TRUE(dialogs.Messages.empty());
        // A code needs the product model, which is not there: the failure is shown.
        EXPECT_FALSE(service.ShowLongevityQuickAdd("DALF"));
        EXPECT_EQ(dialogs.Messages.size(), 1u);
        // The questions that fail answer their "failed" answer.
        dialogs.Messages.clear();
        EXPECT_TRUE(service.DoNotAllowRiderBenefits());
        EXPECT_FALSE(service.CanAddBenefits(false));
        EXPECT_EQ(service.GetRiderBenefitNameFromCode("DALF"), "");
        EXPECT_EQ(dialogs.Messages.size(), 3u);
        EXPECT_FALSE(quote.InTransaction());
    }
    SetDialogService(nullptr);
}

}  // namespace
}  // namespace vx
