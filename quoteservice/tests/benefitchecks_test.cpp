// The checks of a benefit, its riders and the benefits of a life through the quote
// service: the captured details in their order, the premium and amount rules with what
// their failures clear, show and raise, the funeral members, the removal of riders no
// longer valid, and no transaction left open on any path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tests/pricingsteps.h"
#include "foundation/messages.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuote;
using engine::fixtures::TSampleQuoteBuilder;

class BenefitChecksTest : public testing::TSampleLineRuleTest {
protected:
    std::int16_t field_ = 0, level_ = 0;
    std::string code_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        EXPECT_FALSE(quote_.InTransaction());
        TSampleLineRuleTest::TearDown();
    }
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    int Rows(TQuoteTable t) { return quote_.DataSetOf(t)->TotalRowCount(); }
    // The current rider's template code, which the rider screen writes when it adds one.
    void SetRiderTemporaryCode(const std::string& code) {
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        riders.Edit();
        riders.FieldByName("temporary_code").SetAsString(code);
        riders.Post();
    }
    // The fields the sample builder leaves empty, captured as the benefit screen does.
    void Capture() {
        quote_.SetBenefitGrowthOption("NON");
        quote_.SetBenefitGrowthType("NONE");
        quote_.SetBenefitUpdateTotalOption("N");
        quote_.SetBenefitCommutationAllowed("N");
        quote_.SetBenefitPaymentTerm(quote_.BenefitTerm());
    }
};

// Each gap of the captured details in the order of the checks: the field, level and
// message code of the first one.
TEST_F(BenefitChecksTest, TheFirstGapInTheCapturedDetailsIsReported) {
    struct TCase {
        const char* Name;
        std::function<void(TKDesignerQuoteDataEntity&)> Gap;
        bool AllowEmpty, ShowActNetIncome;
        std::int16_t Field, Level;
        const char* Code;
    } cases[] = {
        {"complete", [](auto&) {}, false, false, 1, 1, ""},
        {"term type", [](auto& q) { q.SetBenefitTermType(""); }, false, false, 1, 1, "DSNVAL.19"},
        {"term", [](auto& q) { q.SetBenefitTerm(0); }, false, false, 7, 1, "DSNVAL.23"},
        {"no amount", [](auto& q) { q.SetBenefitInsuredAmount(0); }, false, false, 6, 1, "DSNVAL.20"},
        {"no amount allowed", [](auto& q) { q.SetBenefitInsuredAmount(0); }, true, false, 1, 1, ""},
        {"negative premium", [](auto& q) { q.SetBenefitTotalPremium(-1); }, true, false, 8, 1, "DSNVAL.21"},
        {"negative amount", [](auto& q) { q.SetBenefitInsuredAmount(-1); }, true, false, 6, 1, "DSNVAL.22"},
        {"payment term", [](auto& q) { q.SetBenefitPaymentTerm(0); }, false, false, 29, 1, "DSNVAL.83"},
        {"funding option", [](auto& q) { q.SetBenefitFundingOption(""); }, false, false, 13, 1, "DSNVAL.26"},
        {"guarantee", [](auto& q) { q.SetBenefitGuaranteeOption(""); }, false, false, 2, 1, "DSNVAL.27"},
        {"step term", [](auto& q) { q.SetBenefitFundingOption("SPLV"); }, false, false, 23, 1, "DSNVAL.79"},
        {"growth option", [](auto& q) { q.SetBenefitGrowthOption(""); }, false, false, 4, 1, "DSNVAL.31"},
        {"growth type", [](auto& q) { q.SetBenefitGrowthType(""); }, false, false, 15, 1, "DSNVAL.32"},
        {"net income", [](auto&) {}, false, true, 85, 1, "DSNVAL.122"},
        {"net income captured", [](auto& q) { q.SetLifeAssuredActualNetIncome(20000); }, false, true, 1, 1, ""},
    };
    TKLumoraQuoteService service(quote_);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        quote_.InitializeDAO("");
        TSampleQuoteBuilder b(quote_);
        b.AddBenefit(b.AddLife("M", EncodeDate(1982, 5, 15)), "WDLS", "TR", 1000000, 10);
        Capture();
        c.Gap(quote_);
        code_ = "unchanged";
        const bool passed = service.BenefitDetailsEntered(field_, level_, code_, c.AllowEmpty, c.ShowActNetIncome, false);
        EXPECT_EQ(passed, std::string(c.Code).empty());
        EXPECT_EQ(field_, c.Field);
        EXPECT_EQ(level_, c.Level);
        EXPECT_EQ(code_, std::string(c.Code).empty() ? "unchanged" : c.Code);
        if (!passed) EXPECT_FALSE(TKPMErrorLookupServiceRSK::GetAppErrorMsg(code_).empty());  // the screen's text
        EXPECT_TRUE(dialogs_.Messages.empty());
    }
}

// An investment with a premium and every field captured but the transfer answer fails
// with a warning; with the answer it goes on to the income checks.
TEST_F(BenefitChecksTest, AnInvestmentNeedsItsTransferAnswer) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    b.AddBenefit(life, "WDLS", "TR", 0, 10, 500);
    Capture();
    quote_.SetBenefitDescription("IMVS");
    quote_.SetBenefitTemporaryCode("IMVS");
    quote_.SetBenefitCommissionTotalComm(100);  // an investment's commission maximum
    TKLumoraQuoteService service(quote_);
    EXPECT_FALSE(service.BenefitDetailsEntered(field_, level_, code_, false, true, false));
    EXPECT_EQ(field_, 39);
    EXPECT_EQ(level_, 2);
    EXPECT_EQ(code_, "DSNVAL.99");
    quote_.SetBenefitTransferWithPenalty("N");
    EXPECT_FALSE(service.BenefitDetailsEntered(field_, level_, code_, false, true, false));
    EXPECT_EQ(field_, 85);
    EXPECT_EQ(level_, 1);
    EXPECT_EQ(code_, "DSNVAL.122");
    // Without the income asked for, nothing is left.
    EXPECT_TRUE(service.BenefitDetailsEntered(field_, level_, code_, false, false, false));
}

// A funeral member's linked benefit is priced and checked with its funeral benefit.
TEST_F(BenefitChecksTest, ALinkedBenefitPassesWithoutAnyCheck) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    Select(s.Child, s.ChildMember);
    quote_.SetBenefitTermType("");
    quote_.SetBenefitInsuredAmount(-5);
    TKLumoraQuoteService service(quote_);
    code_ = "unchanged";
    EXPECT_TRUE(service.BenefitDetailsEntered(field_, level_, code_, false, true, true));
    EXPECT_EQ(code_, "unchanged");
    EXPECT_TRUE(service.ValidBenefitDetails(field_, true));
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), -5);
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// The premium and amount rules: shown when not silent (the value the failed input
// decided cleared), raised again unchanged when silent; the combined check names the
// field of the one that failed.
TEST_F(BenefitChecksTest, PremiumAndAmountFailuresClearShowAndRaise) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 50000, 10);
    const std::string rider = b.AddRider(benefit, "DALF", "DT", 500000);
    TKLumoraQuoteService service(quote_);
    auto priced = [&](double amount, double premium) {
        Select(life, benefit);
        quote_.SetBenefitInsuredAmount(amount);
        quote_.SetBenefitTotalPremium(premium);
        quote_.InsertBenefitQX(0, 0.01, 0, 0.01, 0);
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        dialogs_.Messages.clear();
    };
    // Premium below R100, not silent: one dialog, False, the amount empty.
    priced(50000, 40);
    EXPECT_FALSE(service.ValidateBenefitPremium(false));
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0], "The premium of R40 for Life cover (WDLS) is below the minimum premium of R100.");
    EXPECT_EQ(quote_.BenefitInsuredAmount(), 0);
    EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
    // Silent: the same failure raised, nothing shown, the amount empty all the same.
    priced(50000, 40);
    EXPECT_THROW(service.ValidateBenefitPremium(true), EDERoziValidationException);
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(quote_.BenefitInsuredAmount(), 0);

    // Amounts below the minimum, silent: the rule keeps the benefit's own failure back but
    // reports its rider's (the rider's cover is no more than the benefit's); the same
    // exception reaches the caller, nothing is shown, the total premium is 0 and the qx
    // rows are removed.
    priced(50000, 400);
    std::string level = "x", pmError;
    try {
        service.ValidateSumAssured(level, true, pmError);
        ADD_FAILURE() << "nothing raised";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The cover is below the minimum for this benefit: Disability cover, DALF, 100000");
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);

    // Not silent, the amount check shows its failure and puts the rows back.
    priced(50000, 400);
    EXPECT_FALSE(service.ValidateSumAssured(level, false, pmError));
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(Places(), life + "/" + benefit + "/" + rider);

    struct TCase {
        double Amount, Premium;
        std::int16_t Field;
    } cases[] = {{1000000, 400, 0}, {1000000, 40, 8}, {50000, 400, 6}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        priced(c.Amount, c.Premium);
        std::int16_t field = 0;
        EXPECT_EQ(service.ValidatePremiumAndSumAssured(field, level, false), c.Field == 0);
        EXPECT_EQ(field, c.Field);
        EXPECT_EQ(dialogs_.Messages.size(), c.Field ? 1u : 0u);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Field == 8 ? 0 : c.Amount);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), c.Field == 6 ? 0 : c.Premium);
        EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), c.Field ? 0 : 1);
        Select(life, benefit);
        quote_.RemoveBenefitQXValues();
    }
}

// The funeral benefit's settings reach its members: a child of 5 the child amount and
// "FC", the extended-family member the default extended amount and "FE", both the
// benefit's options; the current rows as they were.
TEST_F(BenefitChecksTest, AFuneralBenefitsSettingsReachItsMembers) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    Select(s.Child, s.ChildMember);
    quote_.SetLifeAssuredAgeNextBirthday(5);
    quote_.SetBenefitInsuredAmount(777);
    quote_.SetBenefitGrowthOption("CPI");
    Select(s.MainLife, s.Funeral);
    quote_.SetDefaultExtendedBenefitInsuredAmount(12000);
    quote_.SetBenefitGrowthOption("CPI");
    quote_.SetBenefitGrowthType("FIXED");
    quote_.SetBenefitCommissionMaximum(80);
    quote_.SetBenefitUnderwritingOption("A");
    TMemTable& links = quote_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    links.Last();
    const std::string before = Places() + " " + quote_.LinkedBenefitLinkedBenefitSeqNo();
    TKLumoraQuoteService service(quote_);
    service.UpdateCurrentFuneralsLinkedBenefits();
    EXPECT_EQ(Places() + " " + quote_.LinkedBenefitLinkedBenefitSeqNo(), before);
    struct TCase {
        std::string Life, Benefit;
        double Amount;
        const char* TermType;
        const char* Growth;
    } cases[] = {{s.Child, s.ChildMember, 10000, "FC", "NON"}, {s.Spouse, s.FamilyMember, 12000, "FE", "CPI"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Benefit);
        Select(c.Life, c.Benefit);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Amount);
        EXPECT_EQ(quote_.BenefitTermType(), c.TermType);
        EXPECT_EQ(quote_.BenefitGrowthOption(), c.Growth);
        EXPECT_TRUE(quote_.BenefitInsuredAmountEntered());
        EXPECT_DOUBLE_EQ(quote_.BenefitCommissionMaximum(), 80);
        EXPECT_EQ(quote_.BenefitUnderwritingOption(), "A");
        EXPECT_EQ(quote_.BenefitFundingOption(), "STLV");
        EXPECT_GT(quote_.BenefitTerm(), 0);
    }
}

// A member whose life and benefit are gone from the quote is passed over: its settings
// never land on the funeral benefit, and the other members still get theirs.
TEST_F(BenefitChecksTest, AMemberWithoutItsBenefitIsPassedOver) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    Select(s.Spouse, s.FamilyMember);
    quote_.Table(TQuoteTable::Benefits)->ClientDataSet().Delete();
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(s.Spouse));
    quote_.Table(TQuoteTable::LifeRole)->ClientDataSet().Delete();
    Select(s.Child, s.ChildMember);
    quote_.SetLifeAssuredAgeNextBirthday(9);
    quote_.SetBenefitInsuredAmount(777);
    Select(s.MainLife, s.Funeral);
    quote_.SetDefaultExtendedBenefitInsuredAmount(12000);
    TKLumoraQuoteService service(quote_);
    service.UpdateCurrentFuneralsLinkedBenefits();
    Select(s.MainLife, s.Funeral);
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 30000);
    EXPECT_EQ(quote_.BenefitTermType(), "FB");
    Select(s.Child, s.ChildMember);
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 20000);  // the child of 9
}

// Not silent, a funeral benefit whose second member ("WDEF", the default extended amount
// of 100 000 above its maximum) fails its amount check: False, field 26, one dialog, and
// the rows back where they were before that member was selected.
TEST_F(BenefitChecksTest, AFuneralMemberFailingItsAmount) {
    const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    TKLumoraQuoteService service(quote_);
    service.UpdateBenefitsForDateChange(true, true);
    Select(s.MainLife, s.Funeral);
    Capture();
    quote_.SetBenefitGuaranteeOption("SHRT");
    quote_.SetDefaultExtendedBenefitInsuredAmount(100000);
    EXPECT_FALSE(service.ValidBenefitDetails(field_, false));
    EXPECT_EQ(field_, 26);
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0],
              "The cover exceeds the maximum for professionals: Funeral cover for extended family, WDEF, 45000");
    EXPECT_EQ(Places(), s.MainLife + "/" + s.Funeral + "/");
    EXPECT_EQ(quote_.LinkedBenefitLinkedBenefitSeqNo(), s.FamilyMember);
    // Silent, the amount rule keeps a benefit's own failure back (its level tells the
    // caller): nothing is shown or raised, and the rows are back all the same.
    dialogs_.Messages.clear();
    EXPECT_NO_THROW(service.ValidBenefitDetails(field_, true));
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(Places(), s.MainLife + "/" + s.Funeral + "/");
    // Within its maximum the member passes.
    dialogs_.Messages.clear();
    quote_.SetDefaultExtendedBenefitInsuredAmount(15000);
    EXPECT_TRUE(service.ValidBenefitDetails(field_, false)) << (dialogs_.Messages.empty() ? "" : dialogs_.Messages[0]);
}

// A child of 19 next birthday cannot have the children's cover (its term would be
// 19 - 19 = 0) nor the children's amount: the copy passes it over without a raise,
// with term 0 (which pricing passes over) and its amount as it was, and the member
// after it still gets its settings; at 18 the child gets term 1 and 20 000. The
// funeral benefit's check, shown, then checks only the members it can cover: the
// extended-family member's amount above its maximum still fails with field 26 and its
// one dialog, and within it the check passes without any dialog.
TEST_F(BenefitChecksTest, AChildTheCoverCannotTakeIsPassedOver) {
    struct TCase {
        std::int16_t Age, Term;
        double Amount;
    } cases[] = {{18, 1, 20000}, {19, 0, 777}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Age);
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        const TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
        TKLumoraQuoteService service(quote_);
        service.UpdateBenefitsForDateChange(true, true);
        Select(s.Child, s.ChildMember);
        quote_.SetLifeAssuredAgeNextBirthday(c.Age);
        quote_.SetBenefitInsuredAmount(777);
        quote_.SetBenefitTerm(5);
        Select(s.MainLife, s.Funeral);
        Capture();
        quote_.SetBenefitGuaranteeOption("SHRT");
        quote_.SetDefaultExtendedBenefitInsuredAmount(12000);
        EXPECT_NO_THROW(service.UpdateCurrentFuneralsLinkedBenefits());
        EXPECT_EQ(Places(), s.MainLife + "/" + s.Funeral + "/");
        Select(s.Child, s.ChildMember);
        EXPECT_EQ(quote_.BenefitTerm(), c.Term);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.Amount);
        EXPECT_EQ(quote_.BenefitTermType(), "FC");
        EXPECT_EQ(quote_.BenefitFundingOption(), "STLV");
        Select(s.Spouse, s.FamilyMember);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 12000);
        EXPECT_EQ(quote_.BenefitTermType(), "FE");
        EXPECT_GT(quote_.BenefitTerm(), 0);

        Select(s.MainLife, s.Funeral);
        quote_.SetDefaultExtendedBenefitInsuredAmount(100000);
        EXPECT_FALSE(service.ValidBenefitDetails(field_, false));
        EXPECT_EQ(field_, 26);
        EXPECT_EQ(dialogs_.Messages,
                  std::vector<std::string>{"The cover exceeds the maximum for professionals: Funeral cover for "
                                           "extended family, WDEF, 45000"});
        dialogs_.Messages.clear();
        quote_.SetDefaultExtendedBenefitInsuredAmount(15000);
        EXPECT_TRUE(service.ValidBenefitDetails(field_, false));
        EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
        Select(s.Child, s.ChildMember);
        EXPECT_EQ(quote_.BenefitTerm(), c.Term);
    }
}

// Riders the rule finds no longer offered with their benefit are removed once their
// message is shown, each one checked (a removal skips none); silent, the exception
// reaches the caller and the riders stay.
TEST_F(BenefitChecksTest, RidersNoLongerValidAreRemovedOnlyWhenShown) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        TSampleQuoteBuilder b(quote_);
        const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
        const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
        for (const char* code : {"ZZZZ", "YYYY", "XXXX"}) {
            b.AddRider(benefit, code, "DT", 100000);
            SetRiderTemporaryCode(code);
        }
        Select(life, benefit);
        TKLumoraQuoteService service(quote_);
        std::int32_t column = -1;
        if (silent) {
            EXPECT_THROW(service.ValidRiders(column, true), EDERoziValidationException);
            EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 3);
            EXPECT_TRUE(dialogs_.Messages.empty());
            continue;
        }
        // The check of one rider shows and tells, and leaves the removal to the walk.
        ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
        EXPECT_THROW(service.PMValidRider(column, true), EDERoziValidationException);
        EXPECT_TRUE(dialogs_.Messages.empty());
        EXPECT_FALSE(service.PMValidRider(column, false));
        EXPECT_EQ(column, 0);
        EXPECT_EQ(dialogs_.Messages.size(), 1u);
        EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 3);
        dialogs_.Messages.clear();

        EXPECT_FALSE(service.ValidRiders(column, false));
        EXPECT_EQ(dialogs_.Messages.size(), 3u);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 0);
    }
}

// Called inside a transaction of the caller's, the removal of a rider joins it: the
// service neither commits nor rolls it back, and the caller's rollback brings the
// riders back.
TEST_F(BenefitChecksTest, TheChecksJoinTheCallersTransaction) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
    b.AddRider(benefit, "ZZZZ", "DT", 100000);
    SetRiderTemporaryCode("ZZZZ");
    Select(life, benefit);
    TKLumoraQuoteService service(quote_);
    quote_.StartTransaction();
    std::int32_t column = -1;
    EXPECT_FALSE(service.ValidRiders(column, false));
    EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 0);
    EXPECT_TRUE(quote_.InTransaction());
    quote_.Rollback();
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 1);
}

// The walk over a life's benefits: calculated benefits are skipped (a life whose
// benefits are all calculated passes without any check); the first benefit with a gap
// stops it, current; an exception inside ends it with the result it had, logged, and
// the transaction closed.
TEST_F(BenefitChecksTest, TheBenefitsOfALife) {
    TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string first = b.AddBenefit(life, "WDLS", "TR", 1000000, 10);
    Capture();
    const std::string second = b.AddBenefit(life, "WDLS", "TR", 800000, 12);
    Capture();
    quote_.SetBenefitGuaranteeOption("");  // a gap
    TKLumoraQuoteService service(quote_);
    Select(life, first);
    std::string code;
    EXPECT_FALSE(service.ValidateBenefitDetailForLife(field_, level_, code, false, false, true));
    EXPECT_EQ(Places(), life + "/" + second + "/");
    EXPECT_EQ(field_, 2);
    EXPECT_EQ(code, "DSNVAL.27");

    // Both calculated: nothing checked, the rows back.
    for (const std::string& benefit : {first, second}) {
        Select(life, benefit);
        quote_.SetBenefitTotalPremium(300);
        quote_.InsertBenefitQX(0, 0.01, 0, 0.01, 0);
    }
    ASSERT_TRUE(quote_.IsCurrentBenefitCalculated());
    Select(life, first);
    code = "unchanged";
    EXPECT_TRUE(service.ValidateBenefitDetailForLife(field_, level_, code, false, true, true));
    EXPECT_EQ(code, "unchanged");
    EXPECT_EQ(Places(), life + "/" + first + "/");

    // The rules raise inside the walk (silent): the walk ends, the result stays True.
    Select(life, second);
    quote_.RemoveBenefitQXValues();
    quote_.SetBenefitGuaranteeOption("NONE");
    quote_.SetBenefitInsuredAmount(50000);
    quote_.SetBenefitTotalPremium(0);
    EXPECT_TRUE(service.ValidateBenefitDetailForLife(field_, level_, code, true, true, false));
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_NE(env_.LogText().find("Exception(TKLumoraQuoteService.ValidateBenefitDetailForLife) "), std::string::npos);
}

TEST_F(BenefitChecksTest, RiderAmountsTheAdviserMayNotType) {
    TKLumoraQuoteService service(quote_);
    for (const char* code : {"LATF", "LAWF", "WBOL"}) EXPECT_TRUE(service.CandNotEditRiderBenefitAmount(code)) << code;
    for (const char* code : {"DALF", "WDLS"}) EXPECT_FALSE(service.CandNotEditRiderBenefitAmount(code)) << code;
}

}  // namespace
}  // namespace vx
