// The benefit detail page's base in the builder frames' test set-up (the sample product
// line attached, so that its work lists are copied as the page copies them), driven
// through a small descendant whose answers each test sets: change detection, the
// premium-pattern, increase and tapering-age steps, the restacking and the heading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "quotebuilder/benefits/window/benefitframe.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::benefits {
namespace {

using I = TBenefitInput;

// Answers set by the test; every operation without a result is recorded.
class TFakeBenefitFrame : public TBenefitFrame {
public:
    using TBenefitFrame::TBenefitFrame;
    // Matches the whole recorded name and says nothing about when the call came. Names stay in
    // Calls until a test clears it, so a step that must prove a fresh call clears the list first.
    bool Called(const std::string& op) const { return std::find(Calls.begin(), Calls.end(), op) != Calls.end(); }
    int Count(const std::string& op) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), op)); }

    // Records under the exact method name, because the tests look operations up by that string. A
    // renamed method needs the string here and in the tests changed with it.
    void RefreshGrowthTypeList() override { Calls.push_back("RefreshGrowthTypeList"); }
    bool HasNoRiderBenefits() override { return HasNoRiderBenefitsAnswer; }
    void SubLifeInsuredAmountChanged() override { Calls.push_back("SubLifeInsuredAmountChanged"); }
    // The setters store the value in the same field the matching getter answers from. What the
    // page writes is therefore what it reads back in its next step, and a test can check both the
    // call and the value.
    void SetFundingOptionPercentage(double Value) override { FundingOptionPercentage = Value; Calls.push_back("SetFundingOptionPercentage"); }
    void SetGrowthType(const std::string& Code) override { GrowthType = Code; Calls.push_back("SetGrowthType"); }
    void SetGrowthOption(const std::string& Code) override { GrowthOption = Code; Calls.push_back("SetGrowthOption"); }
    void SetGrowthPercentage(double Value) override { GrowthPercentage = Value; Calls.push_back("SetGrowthPercentage"); }
    void SetTaperingAge(int Age) override { TaperingAge = Age; Calls.push_back("SetTaperingAge"); }
    // The clearing operations reset the stored answer as well as recording the call, so a later
    // read by the page sees 0 or an empty code and not the old value.
    void ClearStepTerm() override { StepTerm = 0; Calls.push_back("ClearStepTerm"); }
    void ClearGrowthType() override { GrowthType.clear(); Calls.push_back("ClearGrowthType"); }
    void ClearGrowthPercentage() override { GrowthPercentage = 0; Calls.push_back("ClearGrowthPercentage"); }
    void ClearFundingOptionDependants() override { Calls.push_back("ClearFundingOptionDependants"); }
    double GetGrowthPercentage() override { return GrowthPercentage; }
    std::string GetFundingOption() override { return FundingOption; }
    bool GetAgeRelated() override { return AgeRelated; }
    double GetFundingOptionPercentage() override { return FundingOptionPercentage; }
    std::string GetBenefitCode() override { return BenefitCode; }
    std::string GetApplicationSource() override { return ApplicationSource; }
    std::string GetTemporaryCode() override { return TemporaryCode; }
    bool GetIsSpecialQuote() override { return IsSpecialQuote; }
    std::string GetGrowthOption() override { return GrowthOption; }
    std::string GetGrowthType() override { return GrowthType; }
    std::string GetGuaranteeOption() override { return GuaranteeOption; }
    std::string GetBenefitTermTypeTemp() override { return BenefitTermTypeTemp; }
    std::string GetBenefitTermType() override { return BenefitTermType; }
    int GetRetirementAge() override { return RetirementAge; }
    std::string GetCommutationAllowed() override { return CommutationAllowed; }
    void MarkBenefitUncalculated() override { Calls.push_back("MarkBenefitUncalculated"); }
    void RecalcCoverTerm() override { Calls.push_back("RecalcCoverTerm"); }
    void ShowRetirementAge(int DefaultAge, int MinAge, int MaxAge) override { Calls.push_back("ShowRetirementAge"); }
    void TaperingAgeChanged() override { Calls.push_back("TaperingAgeChanged"); }
    int GetWaitingPeriod() override { return WaitingPeriod; }
    int GetBenefitPaymentTerm() override { return BenefitPaymentTerm; }
    int GetStepTerm() override { return StepTerm; }
    int GetBenefitTerm() override { return BenefitTerm; }
    double GetInsuredAmount() override { return InsuredAmount; }
    double GetActualNetIncome() override { return ActualNetIncome; }
    double GetTurnoverLessCostOfSales() override { return TurnoverLessCostOfSales; }
    double GetTotalPremium() override { return TotalPremium; }
    std::string GetPortfolio() override { return Portfolio; }
    int GetAgeNextBirthday() override { return AgeNextBirthday; }
    int GetTaperingAge() override { return TaperingAge; }
    bool HasWaitingPeriod() override { return HasWaitingPeriodAnswer; }
    // The three ages are filled in whether or not the answer is true, so the caller's variables
    // always hold defined values.
    bool HasRetirementAge(int& DefaultAge, int& MinAge, int& MaxAge) override { DefaultAge = RetirementDefault; MinAge = RetirementMin; MaxAge = RetirementMax; return HasRetirementAgeAnswer; }
    bool IsFuneralBenefit() override { return IsFuneralBenefitAnswer; }
    bool IsInvestmentBenefit() override { return IsInvestmentBenefitAnswer; }
    bool IsSingleRetirementAnnuityBenefit() override { return IsSingleRetirementAnnuityBenefitAnswer; }
    bool IsRecurringRetirementAnnuityBenefit() override { return IsRecurringRetirementAnnuityBenefitAnswer; }
    bool IsLinkedBenefit() override { return IsLinkedBenefitAnswer; }
    // Both flags follow from the text: a non-empty ExtenderText means shown and qualifying, an
    // empty one means neither. A case that is shown but does not qualify cannot be set up through
    // this fake.
    std::string GetExtenderText(bool& Show, bool& Qualifies) override { Show = !ExtenderText.empty(); Qualifies = Show; return ExtenderText; }
    void GetBenefitAmountFromNeeds() override { Calls.push_back("GetBenefitAmountFromNeeds"); }
    void RefreshStepTermList() override { Calls.push_back("RefreshStepTermList"); }
    bool CanEditBenefitAmountGrowth() override { return CanEditBenefitAmountGrowthAnswer; }
    // Only records. GrowthPercentage keeps the value the test gave it, so a 5 set by a test is not
    // replaced by a default.
    void SetDefaultGrowthPercentage() override { Calls.push_back("SetDefaultGrowthPercentage"); }
    // Reports that the check itself altered nothing, so the age the test put in stands as the new
    // one.
    void CheckRetirementAge(bool& Changed) override { Changed = false; Calls.push_back("CheckRetirementAge"); }
    std::string GetProductBenefitDescription() override { return ProductBenefitDescription; }
    bool IsMinMaxPercentage() override { return IsMinMaxPercentageAnswer; }
    void CheckWaitingPeriod() override { Calls.push_back("CheckWaitingPeriod"); }
    void AfterBenefitValueChanged() override { Calls.push_back("AfterBenefitValueChanged"); }
    std::string GetSecondLifeText() override { return SecondLifeText; }
    void RefreshRevertLabel() override { Calls.push_back("RefreshRevertLabel"); }
    // Despite the refresh in its name this is a plain answer and is not recorded. The same holds
    // for the other methods that return a value, so a test for empty Calls does not notice that
    // the page asked something.
    bool HasGrowthOptionsAndRefresh() override { return HasGrowthOptionsAndRefreshAnswer; }
    void ShowWaitingPeriod() override { Calls.push_back("ShowWaitingPeriod"); }
    bool ShowCoverTermYears() override { return ShowCoverTermYearsAnswer; }
    bool IsDefaultStructureForGenerator() override { return IsDefaultStructureForGeneratorAnswer; }
    double GetBenefitTotalLoading() override { return BenefitTotalLoading; }
    void ShowSecondLifeAssured() override { Calls.push_back("ShowSecondLifeAssured"); }
    void CoverTermTypeChanged() override { Calls.push_back("CoverTermTypeChanged"); }
    bool HasSumAssured() override { return HasSumAssuredAnswer; }
    bool HasBenefitPaymentTerm() override { return HasBenefitPaymentTermAnswer; }
    bool InvestmentHasGuaranteeRate() override { return InvestmentHasGuaranteeRateAnswer; }
    void CalcCoverTermAndRetirementAge() override { Calls.push_back("CalcCoverTermAndRetirementAge"); }
    void SetFundingOptionFieldValues() override { Calls.push_back("SetFundingOptionFieldValues"); }
    void LongevityQuickAddChanged() override { Calls.push_back("LongevityQuickAddChanged"); }
    bool EnableTotalPremium() override { return EnableTotalPremiumAnswer; }
    bool HasSubLife() override { return HasSubLifeAnswer; }
    void RefreshLinkedBenefit() override { Calls.push_back("RefreshLinkedBenefit"); }
    void RefreshPermanentDisability() override { Calls.push_back("RefreshPermanentDisability"); }

    // The answers start as false, 0 or empty, and gtest builds a new fixture for each test, so a
    // test sets only what differs from that. Within one test they persist from step to step.
    bool HasNoRiderBenefitsAnswer = false;
    double GrowthPercentage = 0;
    std::string FundingOption{};
    bool AgeRelated = false;
    double FundingOptionPercentage = 0;
    std::string BenefitCode{};
    std::string ApplicationSource{};
    std::string TemporaryCode{};
    bool IsSpecialQuote = false;
    std::string GrowthOption{};
    std::string GrowthType{};
    std::string GuaranteeOption{};
    std::string BenefitTermTypeTemp{};
    std::string BenefitTermType{};
    int RetirementAge = 0;
    std::string CommutationAllowed{};
    int WaitingPeriod = 0;
    int BenefitPaymentTerm = 0;
    int StepTerm = 0;
    int BenefitTerm = 0;
    double InsuredAmount = 0;
    double ActualNetIncome = 0;
    double TurnoverLessCostOfSales = 0;
    double TotalPremium = 0;
    std::string Portfolio{};
    int AgeNextBirthday = 0;
    int TaperingAge = 0;
    bool HasWaitingPeriodAnswer = false;
    bool HasRetirementAgeAnswer = false;
    bool IsFuneralBenefitAnswer = false;
    bool IsInvestmentBenefitAnswer = false;
    bool IsSingleRetirementAnnuityBenefitAnswer = false;
    bool IsRecurringRetirementAnnuityBenefitAnswer = false;
    bool IsLinkedBenefitAnswer = false;
    std::string ExtenderText{};
    bool CanEditBenefitAmountGrowthAnswer = false;
    std::string ProductBenefitDescription{};
    bool IsMinMaxPercentageAnswer = false;
    std::string SecondLifeText{};
    bool HasGrowthOptionsAndRefreshAnswer = false;
    bool ShowCoverTermYearsAnswer = false;
    bool IsDefaultStructureForGeneratorAnswer = false;
    double BenefitTotalLoading = 0;
    bool HasSumAssuredAnswer = false;
    bool HasBenefitPaymentTermAnswer = false;
    bool InvestmentHasGuaranteeRateAnswer = false;
    bool EnableTotalPremiumAnswer = false;
    bool HasSubLifeAnswer = false;
    int RetirementDefault = 0, RetirementMin = 0, RetirementMax = 0;
    // The names in the order of the calls, repeats included, which is what lets Count tell one
    // call from two.
    std::vector<std::string> Calls;
};

class BenefitFrameBase : public vx::testing::TPricedSampleQuoteTest {
protected:
    // The order matters. The base sets up the quote first, ScreenApp has to come before the frame
    // because Qt allows no widget without an application object, and the scripted dialogs are in
    // place before the frame can raise a message. CreateLookupLists runs last, and the tests then
    // fill the growth option and tapering age lists directly.
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        frame = std::make_unique<TFakeBenefitFrame>();
        frame->CreateLookupLists();
    }
    // Undoes SetUp in reverse: the frame goes while the dialogs and the base's quote still exist.
    void TearDown() override {
        frame.reset();
        dialogs.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    // Adds one row with a single field set and leaves the rows already there. Two calls on the
    // same list therefore make a list of two, which is how the tests move from a fixed value to a
    // free choice.
    static void AddRow(TAnyDBTable& list, const char* field, const std::string& value) {
        TMemTable& t = list.ClientDataSet();
        t.Append();
        t.FieldByName(field).SetAsString(value);
        t.Post();
    }
    // Asks whether the control itself was hidden, not whether it can be seen on screen. isVisible
    // would be false for every control as long as the frame has not been shown. A control inside a
    // hidden panel still counts as shown here, so panels are checked by their own names.
    bool Shown(const char* name) const { return !frame->Control(name)->isHidden(); }
    // Delivers the event directly and returns after it has been handled. The real keyboard focus
    // does not move, so no window has to be active and no other control receives a matching event.
    void Focus(const char* name, QEvent::Type type) {
        QFocusEvent e(type);
        QApplication::sendEvent(frame->Control(name), &e);
    }

    // Declared before frame, so that even without TearDown the frame would be destroyed first.
    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    std::unique_ptr<TFakeBenefitFrame> frame;
};

// Each row goes through two rounds: entering and leaving with the answer untouched must record
// nothing, then entering, changing the answer and leaving must record the row's action. For
// example CoverTerm is remembered as 0, becomes 12 and leads to CalcCoverTermAndRetirementAge.
TEST_F(BenefitFrameBase, LeavingAnInputUnchangedCallsNothingAndAChangeCallsItsActionAndTheHook) {
    TFakeBenefitFrame& f = *frame;
    struct TCase {
        I Input;
        // Changes the fake's answer directly and not through a control, so the comparison on
        // leaving is tested apart from any typing or data binding.
        std::function<void()> Change;
        const char* Action;
    } cases[] = {
        {I::GuaranteeOption, [&] { f.GuaranteeOption = "G2"; }, "MarkBenefitUncalculated"},
        {I::GrowthOption, [&] { f.GrowthOption = "CPI"; }, "RefreshGrowthTypeList"},
        {I::GrowthType, [&] { f.GrowthType = "DFIX"; }, "MarkBenefitUncalculated"},
        {I::Commutation, [&] { f.CommutationAllowed = "Y"; }, "MarkBenefitUncalculated"},
        {I::WaitingPeriod, [&] { f.WaitingPeriod = 3; }, "CheckWaitingPeriod"},
        {I::StepTerm, [&] { f.StepTerm = 5; }, "MarkBenefitUncalculated"},
        {I::BenefitPaymentTerm, [&] { f.BenefitPaymentTerm = 2; }, "MarkBenefitUncalculated"},
        {I::CoverTerm, [&] { f.BenefitTerm = 12; }, "CalcCoverTermAndRetirementAge"},
        {I::InsuredAmount, [&] { f.InsuredAmount = 250000; }, "AfterBenefitValueChanged"},
        {I::TotalPremium, [&] { f.TotalPremium = 99.5; }, "AfterBenefitValueChanged"},
        {I::ActualNetIncome, [&] { f.ActualNetIncome = 12000; }, "AfterBenefitValueChanged"},
    };
    // The changed answers are not put back between rows. That does no harm, because each row
    // compares its own input with the value remembered on entering that same input.
    for (const TCase& c : cases) {
        f.Calls.clear();
        f.InputEntered(c.Input);
        f.InputLeft(c.Input);
        // Calls.front() would be undefined on an empty list, but gtest evaluates the streamed
        // message only when the expectation fails, and then the list has at least one entry.
        EXPECT_TRUE(f.Calls.empty()) << ChangeDetectionRow(c.Input).Control << ": " << f.Calls.front();
        f.InputEntered(c.Input);
        c.Change();
        f.InputLeft(c.Input);
        EXPECT_TRUE(f.Called(c.Action)) << ChangeDetectionRow(c.Input).Control;
        // Exactly one call is wanted: the hook must neither be left out nor run a second time by
        // the input's own action. For the rows whose action is the hook itself, this is the
        // stricter of the two checks.
        EXPECT_EQ(f.Count("AfterBenefitValueChanged"), 1) << ChangeDetectionRow(c.Input).Control;
    }
    // None of the inputs may have raised a message on the way; the dialogs are not cleared in the
    // loop, so this covers all rows together.
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

// Tests the wiring from the real controls to the remembering and comparing that the test above
// calls directly. The cover term goes from 10 to 10, which must do nothing, and then from 10 to
// 15, which must recalculate once.
TEST_F(BenefitFrameBase, TheControlsRememberOnEnteringAndCompareOnLeaving) {
    TFakeBenefitFrame& f = *frame;
    f.BenefitTerm = 10;
    Focus("CoverTermDBE", QEvent::FocusIn);
    Focus("CoverTermDBE", QEvent::FocusOut);
    EXPECT_FALSE(f.Called("CalcCoverTermAndRetirementAge"));
    Focus("CoverTermDBE", QEvent::FocusIn);
    f.BenefitTerm = 15;
    Focus("CoverTermDBE", QEvent::FocusOut);
    EXPECT_EQ(f.Count("CalcCoverTermAndRetirementAge"), 1);
    // The growth option remembered on entering its combo, compared on its change.
    f.Calls.clear();
    // The value has to be set before the focus event, since LEVEL is what the frame remembers at
    // that moment and compares with on each later change of the combo.
    f.GrowthOption = "LEVEL";
    Focus("GrowthOptionDBLCB", QEvent::FocusIn);
    auto* growth = f.Control<controls::TKComboBox>("GrowthOptionDBLCB");
    growth->addItems({"Level", "CPI"});
    // Moves the combo while the fake still answers LEVEL. The comparison goes by the benefit's
    // value and not by the row picked, so nothing may be recorded.
    growth->setCurrentIndex(1);
    EXPECT_TRUE(f.Calls.empty()) << "the pick wrote nothing new: " << f.Calls.front();
    f.GrowthOption = "CPI";
    // The index moves only to set off the combo's change. The row now picked reads Level while the
    // benefit answers CPI, and it is the step from LEVEL to CPI that clears the growth type and
    // marks the benefit uncalculated.
    growth->setCurrentIndex(0);
    EXPECT_TRUE(f.Called("ClearGrowthType"));
    EXPECT_TRUE(f.Called("MarkBenefitUncalculated"));
}

TEST_F(BenefitFrameBase, ARetirementAgeTheCheckPutsBackIsNoChange) {
    // The age goes from 60 to 65, and the fake's CheckRetirementAge leaves 65 in place and answers
    // Changed as false. The step must then reach both the cover term recalculation and the hook.
    TFakeBenefitFrame& f = *frame;
    f.RetirementAge = 60;
    f.InputEntered(I::RetirementAge);
    f.RetirementAge = 65;
    f.InputLeft(I::RetirementAge);
    EXPECT_TRUE(f.Called("RecalcCoverTerm"));
    EXPECT_TRUE(f.Called("AfterBenefitValueChanged"));
}

// Each row gives the percentage and increase before leaving the input and those expected after it.
// With STCG a percentage of 0 becomes 5 and the increase goes from 7 to 5. With STLS and min = max
// both stay, 4 and 7. STLV asks for no percentage, so 0 and 7 stay and the spin box is hidden.
TEST_F(BenefitFrameBase, APercentagePatternGetsItsPercentageAndTheAgeBoxOnlyForAWiderSTCGRange) {
    TFakeBenefitFrame& f = *frame;
    struct TCase {
        const char* Pattern;
        bool MinEqMax;
        double Percentage, Growth;
        double PercentageAfter, GrowthAfter;
        bool Spin, AgeBox;
    } cases[] = {
        {"STCG", false, 0, 7, 5, 5, true, true},   // 5 %, and the increase follows the pattern's percentage
        {"STLS", false, 0, 7, 5, 0, true, false},  // a wider range: the increase becomes 0
        {"STLS", true, 4, 7, 4, 7, true, false},   // min = max keeps the increase
        {"STLV", false, 0, 7, 0, 7, false, false},
    };
    for (const TCase& c : cases) {
        f.Calls.clear();
        // Every row starts from a pattern that is not in the table. Without it the second STLS row
        // would remember STLS, find STLS on leaving and count as unchanged.
        f.FundingOption = "OLD";
        f.InputEntered(I::FundingOption);
        f.FundingOption = c.Pattern;
        // The remaining answers are set between entering and leaving, because the percentage and
        // the increase are worked out when the input is left. They are reset for each row since
        // the row before has overwritten them.
        f.IsMinMaxPercentageAnswer = c.MinEqMax;
        f.FundingOptionPercentage = c.Percentage;
        f.GrowthPercentage = c.Growth;
        f.InputLeft(I::FundingOption);
        // The doubles can be compared exactly, as they are small whole numbers that are assigned
        // and not the result of rounding arithmetic.
        EXPECT_EQ(f.FundingOptionPercentage, c.PercentageAfter) << c.Pattern;
        EXPECT_EQ(f.GrowthPercentage, c.GrowthAfter) << c.Pattern << c.MinEqMax;
        EXPECT_EQ(Shown("FundingOptionPercDBSpinEdit"), c.Spin) << c.Pattern;
        EXPECT_EQ(Shown("AgeRelatedCB"), c.AgeBox) << c.Pattern;
        EXPECT_TRUE(f.Called("ClearFundingOptionDependants")) << c.Pattern;
        EXPECT_TRUE(f.Called("SetFundingOptionFieldValues")) << c.Pattern;
        EXPECT_EQ(f.Count("AfterBenefitValueChanged"), 1) << c.Pattern;
    }
    // The same pattern again: nothing.
    f.Calls.clear();
    // The benefit still holds STLV from the last row, so the value remembered and the value found
    // are equal.
    f.InputEntered(I::FundingOption);
    f.InputLeft(I::FundingOption);
    EXPECT_TRUE(f.Calls.empty()) << f.Calls.front();
}

// Goes through the states of the growth option list on one frame: one row with nothing chosen, one
// row with another value chosen, two rows, and no growth options at all.
TEST_F(BenefitFrameBase, ASingleGrowthOptionIsWrittenAndItsComboDisabled) {
    TFakeBenefitFrame& f = *frame;
    f.HasGrowthOptionsAndRefreshAnswer = true;
    AddRow(*f.GrowthOptionList(), "GENCDE", "CPI");
    // With a single row there is nothing to choose, so CPI is written to the benefit. The combo is
    // disabled and also loses its focus policy, which keeps the Tab key from stopping on it.
    f.UpdateGrowthDetails();
    EXPECT_EQ(f.GrowthOption, "CPI");
    EXPECT_FALSE(f.Control("GrowthOptionDBLCB")->isEnabled());
    EXPECT_EQ(f.Control("GrowthOptionDBLCB")->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(f.Called("RefreshGrowthTypeList"));
    // A chosen one stays; two options give the adviser the choice.
    f.GrowthOption = "LEVEL";
    f.UpdateGrowthDetails();
    // LEVEL is not even in the list at this point, which holds only CPI. The single row fills an
    // option that is still empty and does not replace one that is set.
    EXPECT_EQ(f.GrowthOption, "LEVEL");
    AddRow(*f.GrowthOptionList(), "GENCDE", "LEVEL");
    f.UpdateGrowthDetails();
    EXPECT_TRUE(f.Control("GrowthOptionDBLCB")->isEnabled());
    // No growth options: the increase fields go.
    f.HasGrowthOptionsAndRefreshAnswer = false;
    // The list still holds its two rows here, so it is the product's answer and not the number of
    // rows that disables the combo and hides the increase fields.
    f.UpdateGrowthDetails();
    EXPECT_FALSE(f.Control("GrowthOptionDBLCB")->isEnabled());
    EXPECT_FALSE(Shown("GrowthDBLCB"));
    EXPECT_FALSE(Shown("GrowthPercDBCE"));
}

// GrowthType decides whether the percentage box appears: DFIX shows it with its second label, CPI
// hides it and clears the percentage. The extender label follows the text on its own, so both are
// switched in the last step.
TEST_F(BenefitFrameBase, AFixedIncreaseShowsItsTotalAndTheExtenderFollowsTheProduct) {
    TFakeBenefitFrame& f = *frame;
    f.HasGrowthOptionsAndRefreshAnswer = true;
    AddRow(*f.GrowthOptionList(), "GENCDE", "CPI");
    f.GrowthType = "DFIX";
    f.GrowthPercentage = 5;
    f.ExtenderText = "** Qualifies for Guarantee term extender";
    f.UpdateGrowthDetails();
    EXPECT_TRUE(Shown("GrowthPercDBCE"));
    EXPECT_EQ(f.Control<QLabel>("GrowthPercLbl2")->text(), "Total");
    EXPECT_TRUE(f.Called("SetDefaultGrowthPercentage"));
    EXPECT_TRUE(Shown("ExtenderLbl"));
    f.CanEditBenefitAmountGrowthAnswer = true;
    // Only the answer on editing has changed since the first refresh. The same box with the same 5
    // gets another caption, Benefit amount growth and no longer Total.
    f.UpdateGrowthDetails();
    EXPECT_EQ(f.Control<QLabel>("GrowthPercLbl2")->text(), "Benefit amount growth");
    f.CanEditBenefitAmountGrowthAnswer = false;
    f.GrowthType = "CPI";
    f.ExtenderText.clear();
    // Works on a frame that already shows the box and the extender label, so this also proves that
    // a refresh takes away what an earlier one put up.
    f.UpdateGrowthDetails();
    EXPECT_FALSE(Shown("GrowthPercDBCE"));
    EXPECT_TRUE(f.Called("ClearGrowthPercentage"));
    EXPECT_FALSE(Shown("ExtenderLbl"));
}

// The box is locked only when three things meet: a fixed growth type, a benefit code the rule
// locks, and an amount growth that may not be edited. DMIO with DFIX is locked, and the same pair
// with the amount growth editable is free.
TEST_F(BenefitFrameBase, TheGrowthPercentageIsFixedOnlyForAFixedIncreaseOnTheNamedBenefits) {
    TFakeBenefitFrame& f = *frame;
    // Needed for every row: without growth options the percentage box is hidden and the assertion
    // in the loop would stop the test.
    f.HasGrowthOptionsAndRefreshAnswer = true;
    AddRow(*f.GrowthOptionList(), "GENCDE", "CPI");
    f.GrowthPercentage = 5;
    struct Case {
        const char* code;
        const char* growthType;
        bool amountGrowthEditable;
        bool enabled;
    } const cases[] = {
        {"DMIO", "DFIX", false, false},  // an income benefit of the policyholder kind
        {"PH", "PFIX", false, false},      {"FUPR", "DFIX", false, false}, {"FUPC", "PFIX", false, false},
        {"RFTS", "DFIX", false, true},     {"RFTA", "PFIX", false, true},  // named, but left free
        {"DMIO", "DFIX", true, true},      // the amount growth may be edited
        {"WDLS", "DFIX", false, true},     // a benefit the rule does not name
    };
    for (const Case& c : cases) {
        f.BenefitCode = c.code;
        f.GrowthType = c.growthType;
        f.CanEditBenefitAmountGrowthAnswer = c.amountGrowthEditable;
        f.UpdateGrowthDetails();
        // Asserted before the enabled state is looked at, since a hidden box that happens to be
        // disabled would pass the locked rows without proving anything.
        ASSERT_TRUE(Shown("GrowthPercDBCE")) << c.code << " " << c.growthType;
        EXPECT_EQ(f.Control("GrowthPercDBCE")->isEnabled(), c.enabled)
            << c.code << " " << c.growthType << " " << c.amountGrowthEditable;
    }
}

// Takes the tapering list through three contents: the single row 0, the single row 65, and then 65
// with 60. They must give no panel, a panel with a fixed age, and a panel with a free choice.
TEST_F(BenefitFrameBase, OneTaperingRowOfNoughtHidesThePanelAndOneAgeIsWrittenAndFixed) {
    TFakeBenefitFrame& f = *frame;
    TAnyDBTable& list = *f.TaperingAgeList();
    AddRow(list, "TAValue", "0");
    f.TaperingAge = 0;
    f.ApplyTaperingAgeList();
    EXPECT_FALSE(Shown("TaperingAgePanel"));
    // A row of 0 must not count as an age being chosen. The check has to stand before the next
    // step, which does record this call.
    EXPECT_FALSE(f.Called("TaperingAgeChanged"));

    // AddRow only appends, so without emptying the list the 65 would join the 0. That makes two
    // rows, and the combo would be left enabled.
    list.ClientDataSet().EmptyDataSet();
    AddRow(list, "TAValue", "65");
    f.ApplyTaperingAgeList();
    EXPECT_TRUE(Shown("TaperingAgePanel"));
    EXPECT_FALSE(f.Control("TaperingAgeDBLCB")->isEnabled());
    EXPECT_EQ(f.TaperingAge, 65);
    EXPECT_TRUE(f.Called("TaperingAgeChanged"));

    AddRow(list, "TAValue", "60");
    // The combo fixed by the previous refresh has to be enabled again, so the state is worked out
    // anew on each call.
    f.ApplyTaperingAgeList();
    EXPECT_TRUE(Shown("TaperingAgePanel"));
    EXPECT_TRUE(f.Control("TaperingAgeDBLCB")->isEnabled());
}

// One frame goes through several kinds of benefit in turn, which also shows that panels hidden for
// one kind come back for the next. Each block therefore switches off the flag of the block before
// it.
TEST_F(BenefitFrameBase, ThePanelsStackInTabOrderForEachKindOfBenefit) {
    TFakeBenefitFrame& f = *frame;
    f.BenefitCode = "WDLS";
    f.RefreshPanelsForSelectedBenefit();
    EXPECT_EQ(f.StackedPanels(), (std::vector<std::string>{"BenefitPanel1", "BenefitPanel2", "BenefitPanel4",
                                                           "BenefitPanel5", "PanelCalcAndCancelButtons"}));
    EXPECT_FALSE(Shown("LinkedBenefitPanel2"));
    EXPECT_TRUE(Shown("RiderPanel"));

    f.IsFuneralBenefitAnswer = true;
    f.BenefitCode = "WDFB";
    f.RefreshPanelsForSelectedBenefit();
    // The funeral benefit drops BenefitPanel2 and BenefitPanel4 from the stack. Its own
    // LinkedBenefitPanel2 is shown but is not in the list StackedPanels returns, so its place is
    // checked separately through the layout.
    EXPECT_EQ(f.StackedPanels(),
              (std::vector<std::string>{"BenefitPanel1", "BenefitPanel5", "PanelCalcAndCancelButtons"}));
    EXPECT_TRUE(Shown("LinkedBenefitPanel2"));
    EXPECT_TRUE(Shown("btnBenefitCalculateFuneral"));
    EXPECT_EQ(f.Control("LinkedBenefitPanel2")->y() >= 0, true);
    const QWidget* main = f.Control("RectangleBenefitFrameMain");
    // indexOf gives -1 for a widget the layout does not hold. A LinkedBenefitPanel2 that had
    // dropped out of the layout would therefore fail the first comparison below.
    const auto at = [&](const char* name) { return main->layout()->indexOf(f.Control(name)); };
    EXPECT_LT(at("BenefitPanel1"), at("LinkedBenefitPanel2"));
    EXPECT_LT(at("LinkedBenefitPanel2"), at("BenefitPanel5")) << "the funeral panel keeps its designed place";
    EXPECT_FALSE(Shown("RiderPanel"));

    f.IsFuneralBenefitAnswer = false;
    f.IsSingleRetirementAnnuityBenefitAnswer = true;
    f.BenefitCode = "RFTS";
    f.RefreshPanelsForSelectedBenefit();
    // Here BenefitPanel5 goes and BenefitPanel2 and BenefitPanel4 stay, the opposite of the
    // funeral benefit. The rider panel is hidden for both.
    EXPECT_EQ(f.StackedPanels(), (std::vector<std::string>{"BenefitPanel1", "BenefitPanel2", "BenefitPanel4",
                                                           "PanelCalcAndCancelButtons"}));
    EXPECT_FALSE(Shown("RiderPanel"));

    // The income protector brings the life's income panel in second place, in South Africa
    // only and never for an application of source FULLC.
    f.IsSingleRetirementAnnuityBenefitAnswer = false;
    // GMII is neither a funeral nor a retirement annuity benefit in this step, so it is this
    // answer that accounts for the hidden rider panel.
    f.HasNoRiderBenefitsAnswer = true;
    f.BenefitCode = "GMII";
    f.RefreshPanelsForSelectedBenefit();
    EXPECT_EQ(f.StackedPanels(), (std::vector<std::string>{"BenefitPanel1", "LifeAssuredPanel", "BenefitPanel2",
                                                           "BenefitPanel4", "BenefitPanel5",
                                                           "PanelCalcAndCancelButtons"}));
    EXPECT_TRUE(Shown("ActualNetIncomePanel"));
    EXPECT_FALSE(Shown("RiderPanel"));
    // The country is shared state outside the fixture. It is put back straight after the refresh
    // and before the check, so that neither the steps below nor other tests run under the changed
    // country.
    CountryState().CurrentCountry = 1;
    f.RefreshPanelsForSelectedBenefit();
    CountryState().CurrentCountry = 0;
    EXPECT_FALSE(Shown("LifeAssuredPanel")) << "Namibia";
    // BUPP also brings the life's income panel, but with the professional fees in it, where GMII
    // shows the net income. It is first refused because of the source and then allowed.
    f.BenefitCode = "BUPP";
    f.ApplicationSource = "FULLC";
    f.RefreshPanelsForSelectedBenefit();
    EXPECT_FALSE(Shown("LifeAssuredPanel"));
    f.ApplicationSource = "";
    f.RefreshPanelsForSelectedBenefit();
    EXPECT_TRUE(Shown("GrossProfessionalFeesPanel"));
    EXPECT_FALSE(Shown("GrossProfitPanel"));
}

// The heading joins two sources: the description comes from the quote's selected benefit and the
// code from the frame's own answer. A priced quote with a selected benefit is therefore needed,
// and a failure to get one ends the test at once.
TEST_F(BenefitFrameBase, TheHeadingNamesTheBenefitAndItsCode) {
    ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
    // Has to run before the description is read below, and the benefit has to be selected as well,
    // because BenefitReadibleDescription speaks for the current benefit.
    TFQuoteHelper::InitializeBenefitAndRiderDescriptions(&quote_);
    ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
    TFakeBenefitFrame& f = *frame;
    f.SetQuoteDAO(&quote_);
    f.BenefitCode = "WDLS";
    f.ProductBenefitDescription = "Life cover from the product";
    f.SetBenefitDetailsHeading(false);
    const std::string readable = quote_.BenefitReadibleDescription();
    // The expected headings are built from the quote's own description and not from fixed words.
    // An empty one would make them meaningless, so the test stops here in that case.
    ASSERT_FALSE(readable.empty());
    EXPECT_EQ(f.Control<QLabel>("JvHBenefitHeading")->text().toStdString(), "Selected benefit: " + readable + " (WDLS)");
    // The flag changes only the opening words, to Selected generated benefit; the description and
    // the code stay the same.
    f.SetBenefitDetailsHeading(true);
    EXPECT_EQ(f.Control<QLabel>("JvHBenefitHeading")->text().toStdString(),
              "Selected generated benefit: " + readable + " (WDLS)");
    quote_.SetBenefitReadibleDescription("");
    f.SetBenefitDetailsHeading(false);
    EXPECT_EQ(f.Control<QLabel>("JvHBenefitHeading")->text().toStdString(),
              "Selected benefit: Life cover from the product (WDLS)");
    // The frame was given the address of the fixture's quote_, so it is detached before both are
    // torn down.
    f.SetQuoteDAO(nullptr);
}

// Checks the panels one by one because Shown looks only at a control's own hidden state. The label
// is searched for the name passed in, where -1 would mean not found, so the rest of the wording
// may change freely.
TEST_F(BenefitFrameBase, ALinkedBenefitShowsOnlyItsMessage) {
    TFakeBenefitFrame& f = *frame;
    f.RemoveAllFieldsAndShowMessage(LinkedBenefitMessage("Mr Life2 Sample"));
    for (const char* name : {"TotalPremiumPanel", "TermPanel", "BenefitPanel2", "BenefitPanel4", "BenefitPanel5", "RiderPanel"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_TRUE(Shown("LinkedBenefitMessageLbl"));
    EXPECT_NE(f.Control<QLabel>("LinkedBenefitMessageLbl")->text().indexOf("Mr Life2 Sample"), -1);
}

// Lays out one frame first as a term benefit and then as a funeral benefit, takes a picture of
// each, and checks the main controls so that the pictures do not stand alone.
TEST_F(BenefitFrameBase, PicturesOfTheDetailPage) {
    constexpr int kWidth = 820, kHeight = 640;
    TFakeBenefitFrame& f = *frame;
    f.BenefitCode = "WDLS";
    f.FundingOption = "STCG";
    f.HasGrowthOptionsAndRefreshAnswer = true;
    AddRow(*f.GrowthOptionList(), "GENCDE", "CPI");
    f.GrowthType = "DFIX";
    f.GrowthPercentage = 5;
    f.ShowCoverTermYearsAnswer = true;
    // The answers above must be complete by now, as each refresh reads them when it is called:
    // STCG brings the percentage spin box, and the single CPI row with DFIX brings the fixed
    // option and its percentage.
    f.RefreshFundingOptionPerc();
    f.UpdateGrowthDetails();
    // As a term benefit without waiting period, retirement or tapering age lays it out.
    f.RefreshWaitingPeriodAndRetirementAge();
    f.RefreshCoverTermYears();
    f.RemoveTaperingAge();
    f.RemoveBenefitPaymentTerm();
    f.Control("CommutationPanel")->hide();
    f.RemoveSecondLifeAssured();
    // Comes after the separate refreshes and removals, so that the panels are stacked with each
    // one's content already settled.
    f.RefreshPanelsForSelectedBenefit();
    // Written by hand because this test attaches no quote to the frame, and the heading takes its
    // description from the quote.
    f.Control<QLabel>("JvHBenefitHeading")->setText("Selected benefit: Life cover (WDLS)");
    QApplication::processEvents();  // the layouts take in what was hidden
    f.resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(&f);
    vx::testing::TakePicture(f, "benefit_detail_term", QSize(kWidth, kHeight));
    // A term benefit: its heading, the cover term in years, the one growth option fixed
    // and the fixed increase's percentage; what a term benefit has not is gone.
    const auto visible = [&](const char* name) { return f.Control(name)->isVisible(); };
    EXPECT_EQ(f.Control<QLabel>("JvHBenefitHeading")->text(), "Selected benefit: Life cover (WDLS)");
    EXPECT_EQ(f.GrowthOption, "CPI");
    EXPECT_TRUE(visible("GrowthOptionDBLCB"));
    EXPECT_FALSE(f.Control("GrowthOptionDBLCB")->isEnabled());
    EXPECT_TRUE(visible("GrowthPercDBCE"));
    EXPECT_TRUE(visible("FundingOptionPercDBSpinEdit"));
    EXPECT_TRUE(visible("BenefitPanel1"));
    for (const char* gone : {"TaperingAgePanel", "CommutationPanel", "LinkedBenefitPanel2"})
        EXPECT_FALSE(visible(gone)) << gone;
    // The growth answers from the term benefit stay as they were; only the kind and the code
    // change, and the refresh alone has to turn the page into the funeral layout.
    f.IsFuneralBenefitAnswer = true;
    f.BenefitCode = "WDFB";
    f.RefreshPanelsForSelectedBenefit();
    f.Control<QLabel>("JvHBenefitHeading")->setText("Selected benefit: Funeral cover (WDFB)");
    // The restacked panels and the new heading reach the layouts through posted events, which have
    // to be handled before the second picture is taken.
    QApplication::processEvents();
    vx::testing::TakePicture(f, "benefit_detail_funeral", QSize(kWidth, kHeight));
    // The funeral benefit: the amounts of its main life and sub life, their premiums
    // worked out and not typed; no rider panel.
    EXPECT_EQ(f.Control<QLabel>("JvHBenefitHeading")->text(), "Selected benefit: Funeral cover (WDFB)");
    EXPECT_TRUE(visible("LinkedBenefitPanel2"));
    EXPECT_EQ(f.Control<QLabel>("BenefitAmountMainLifeLbl")->text(), "Main life");
    EXPECT_EQ(f.Control<QLabel>("BenefitAmountSubLifeLbl")->text(), "Sub life");
    for (const char* amount : {"InsuredAmountMainDBCE", "InsuredAmountSubCE"})
        EXPECT_TRUE(visible(amount) && f.Control(amount)->isEnabled()) << amount;
    EXPECT_TRUE(visible("TotalPremiumMainDBCE"));
    // Visible but disabled is the wanted state: the premium is shown as a result while the two
    // insured amounts above stay open for typing.
    EXPECT_FALSE(f.Control("TotalPremiumMainDBCE")->isEnabled());
    EXPECT_FALSE(visible("RiderPanel"));
}

}  // namespace
}  // namespace vx::benefits
