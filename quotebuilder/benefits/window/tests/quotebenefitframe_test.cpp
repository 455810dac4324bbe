// The benefit detail page over the priced sample quote in the builder frames' test host
// (two lives: WDFB with member WDEF; WDLS with its rider DALF).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <tuple>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/quotebenefitframe.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::benefits {
namespace {

namespace fs = std::filesystem;
using controls::TKComboBox;
using controls::TKSpinBox;
using controls::TKTMSFMXEdit;

// Fixture that gives each test its own frame over the host's priced quote. On(life, benefit) picks
// the place in the quote. A test then calls Initialize alone when it needs just the bindings, or
// ShowPage when it needs the page filled and its fields shown or hidden.
class QuoteBenefitFrame : public TSampleQuoteHostTest {
protected:
    void SetUp() override {
        // The base goes first, because the frame is later initialized with the host's quote and
        // quote service.
        TSampleQuoteHostTest::SetUp();
        frame = std::make_unique<TQuoteBenefitFrame>();
    }
    void TearDown() override {
        // Edits of the frame stay bound to the quote after Initialize, so the frame has to be gone
        // before the base takes the host down.
        frame.reset();
        TSampleQuoteHostTest::TearDown();
    }
    // As the designer shows a benefit.
    void ShowPage() {
        // The order matters: the term type list is built from the valid main benefits held in the
        // quote, and would come out empty if they were not fetched first. Initialize then binds
        // the frame to the benefit On chose, and the refreshes work on that benefit.
        TPMDefinitionDSNImpl::GetValidMainBenefits(Q(), "English");
        frame->Initialize(&Q(), &host->QuoteService());
        frame->RefreshBenefitTermTypeList();
        frame->ShowBenefitDetails(true);
        frame->RefreshBenefitDetails();
        frame->ShowFundingOptionDependantFields();
        // The designer's result area: a priced benefit shows its results.
        const bool priced = Q().BenefitTotalPremium() != 0 &&
                            (Q().BenefitInsuredAmount() != 0 ||
                             !TPMDefinitionDSNImpl::BenefitHasSumAssured(Q().BenefitTemporaryCode()));
        // A premium alone does not count as priced where the product has a sum assured: the amount
        // must be non-zero too. The term benefit with premium 533.72 and amount 1000000 takes the
        // first branch; with its premium set to 0 it would take the second.
        if (priced)
            frame->ShowAfterBenefitHasBeenCalculated();
        else
            frame->RemoveIfBenefitHasNotBeenCalculated();
    }
    void Picture(const std::string& name) {
        // Events still waiting from filling the page are handled before it is resized and drawn,
        // so the picture does not catch a half-updated page.
        QApplication::processEvents();
        constexpr int kWidth = 820, kHeight = 640;
        frame->resize(kWidth, kHeight);
        controls::TFMXFontChanger::SetDefaultFont(frame.get());
        vx::testing::TakePicture(*frame, name, QSize(kWidth, kHeight));
    }
    // Most tests never show the frame on screen, where isVisible() would be false for every
    // control. isVisibleTo asks instead whether the control would appear if the frame were shown,
    // so it also takes hidden parents between the two into account.
    bool Shown(const char* name) { return frame->Control(name)->isVisibleTo(frame.get()); }
    // A disabled input the page shows wears the grey overlay, not only the framework's
    // disabled state; returns how many it checked.
    int ExpectDisabledInputsLookDisabled() {
        // Callers compare this count with a minimum. Without it the check would pass unnoticed on
        // a page where no input is disabled.
        int checked = 0;
        for (QWidget* w : frame->findChildren<QWidget*>()) {
            // Three conditions select a widget: it is of a kind that can wear the overlay, the
            // page shows it, and it is disabled. Labels and panels drop out at the cast.
            if (!dynamic_cast<controls::IDisabledRect*>(w) || !w->isVisibleTo(frame.get()) || w->isEnabled()) continue;
            bool grey = false;
            // The overlay is looked for among the direct children. An input that has none leaves
            // grey false and fails, just as one with a hidden overlay does.
            for (QObject* child : w->children())
                if (auto* overlay = dynamic_cast<controls::TDisabledOverlay*>(child)) grey = !overlay->isHidden();
            ++checked;
            EXPECT_TRUE(grey) << w->objectName().toStdString();
        }
        return checked;
    }
    // Every row of the table of which field shows, against the page.
    void ExpectFieldsAsTheTableSays() {
        // The facts are read once, so all rows are judged against the same state. Call this after
        // ShowPage, when the page has been brought in line with the current benefit.
        const TBenefitFacts facts = frame->Facts();
        for (const TVisibilityRow& row : kVisibility) {
            // The rider panel sits on its own page of the detail stack.
            const bool shown =
                std::string(row.Control) == "RiderPanel" ? !frame->Control(row.Control)->isHidden() : Shown(row.Control);
            // For the rider panel, shown comes from isHidden(), which tells whether the panel
            // itself was hidden. Visibility relative to the frame would be false whenever another
            // page of the stack is in front, whatever the table says.
            EXPECT_EQ(shown, FieldShown(row.Field, facts)) << facts.Code << " " << facts.FundingOption << " " << row.Control;
        }
    }

    std::unique_ptr<TQuoteBenefitFrame> frame;
};

TEST_F(QuoteBenefitFrame, FuneralBenefitBindsNoAmountOrPremiumEdit) {
    On(Older, Funeral);
    frame->Initialize(&Q(), &host->QuoteService());
    EXPECT_TRUE(frame->Initialized());
    auto* amount = frame->Control<TKTMSFMXEdit>("InsuredAmountDBCE");
    auto* main = frame->Control<TKTMSFMXEdit>("InsuredAmountMainDBCE");
    EXPECT_DOUBLE_EQ(main->Value(), 30000);
    // Writing to the quote after Initialize tells a binding from a copy: a bound edit would jump
    // to 45000, while a value copied at Initialize stays at 30000.
    Q().SetBenefitInsuredAmount(45000);
    EXPECT_NE(amount->Value(), 45000) << "the amount edit is not bound for a funeral benefit";
    EXPECT_DOUBLE_EQ(main->Value(), 30000) << "the main-life amount is a copy, not a binding";
    // Leaving the main-life amount with a new value writes it and zeroes the premium.
    Q().SetBenefitTotalPremium(120);
    // 50000 differs both from the 30000 the edit was filled with and from the 45000 now in the
    // quote, so leaving the edit is a change by either measure. The premium of 120 set before
    // makes the later zero a real reset.
    main->SetValue(50000);
    frame->InsuredAmountMainDBCEExit();
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 50000);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
    // The term benefit's amount and premium follow the quote.
    On(Man, Term);
    // Bindings are made for the benefit that is current when Initialize runs, so it is called
    // again after On. The same amount edit that stayed unbound for the funeral now follows the
    // quote.
    frame->Initialize(&Q(), &host->QuoteService());
    EXPECT_DOUBLE_EQ(amount->Value(), 1000000);
    Q().SetBenefitInsuredAmount(1250000);
    EXPECT_DOUBLE_EQ(amount->Value(), 1250000);
}

TEST_F(QuoteBenefitFrame, ValidationFieldNumbersFocusTheirControls) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    // The last three rows share one control: 1, 3 and 99 all lead to the term type combo, which
    // shows that a number without a control of its own still gets somewhere to put the focus.
    const struct {
        int Field;
        const char* Control;
    } rows[] = {{2, "GuaranteeOptDBLCB"},  {4, "GrowthOptionDBLCB"},  {5, "GrowthPercDBCE"},
                {6, "InsuredAmountDBCE"},  {7, "CoverTermDBE"},       {8, "TotalPremiumDBCE"},
                {9, "RetirementAgeDBLCB"}, {10, "TaperingAgeDBLCB"},  {11, "WaitingPeriodDBLCB"},
                {12, "CommutationDBLCB"},  {13, "FundingOptDBLCB"},   {15, "GrowthDBLCB"},
                {16, "PortfolioDBLCB"},    {17, "FundingOptionPercDBSpinEdit"}, {20, "SecondLifeSelectBtn"},
                {23, "StepTermDBLCB"},     {25, "InsuredAmountSubCE"}, {28, "RetAgeInputDBSE"},
                {29, "BenefitPaymentTermDBLCB"}, {61, "InsuredAmountMainDBCE"}, {82, "AddLongevityCB"},
                {85, "ActualNetIncomeCE"}, {86, "GrossProfessionalFeesCE"}, {87, "TurnoverLessCostOfSalesCE"},
                {1, "BenefitTermTypeDBLCB"}, {3, "BenefitTermTypeDBLCB"}, {99, "BenefitTermTypeDBLCB"}};
    for (const auto& r : rows) {
        QWidget* w = frame->GetFieldFromString(r.Field);
        // Two null pointers would compare equal below, so a missing widget has to stop the test
        // here.
        ASSERT_NE(w, nullptr) << r.Field;
        EXPECT_EQ(w, frame->Control(r.Control)) << r.Field;
    }
    // These two numbers lead into the nested funeral summary frame, so the expected widgets are
    // taken from that frame and not looked up by name on the page.
    EXPECT_EQ(frame->GetFieldFromString(24), frame->FuneralSummaryFrame2()->FuneralsDBGrid());
    EXPECT_EQ(frame->GetFieldFromString(26), frame->FuneralSummaryFrame2()->ExtenedInsuredAmountDBCE());
}

TEST_F(QuoteBenefitFrame, WholeLifeIsAgeHundredAndWholeLifeOnlyForTheIncomeProtector) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    auto* combo = frame->Control<TKComboBox>("RetirementAgeDBLCB");
    const struct {
        const char* Code;
        const char* Item;
        int Age;
        bool WholeLife;
    } rows[] = {{"DMIO", "Whole Life", 100, true}, {"WDLS", "Whole Life", 100, false}, {"DMIO", "65", 65, false},
                {"DMIO", "100", 100, true}};
    for (const auto& r : rows) {
        Q().SetBenefitDescription(r.Code);
        // The flag starts as the opposite of what is expected, so a handler that did not write it
        // would fail. For "DMIO" with "65" it starts true and must end false.
        Q().SetBenefitIsWholeLifeIP(!r.WholeLife);
        // Qt selects the first item when an empty combo is filled. With the callback attached,
        // refilling could write age 60 to the quote before the test has chosen anything.
        combo->SetCallbackDetached(true);
        combo->clear();
        combo->addItems({"60", "65", "100", "Whole Life"});
        // Starting from no selection makes the choice below a change of index for every row;
        // setting an index that is already current would signal nothing.
        combo->setCurrentIndex(-1);
        combo->SetCallbackDetached(false);
        // The callback is attached again, so this acts like the user's choice. "Whole Life" and
        // "100" both store 100, but the flag is raised just for "DMIO": "WDLS" with "Whole Life"
        // stores the age and leaves the flag false.
        combo->setCurrentIndex(combo->findText(r.Item));
        EXPECT_EQ(Q().BenefitRetirementAge(), r.Age) << r.Code << " " << r.Item;
        EXPECT_EQ(Q().BenefitIsWholeLifeIP(), r.WholeLife) << r.Code << " " << r.Item;
    }
}

TEST_F(QuoteBenefitFrame, ShownRetirementAgeSelectsTheStoredAge) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    Q().SetBenefitIsWholeLifeIP(false);
    Q().SetBenefitRetirementAge(0);
    // The arguments are the default age, the lowest and the highest. When the age is picked from
    // the list, the default of 65 is not taken over: the stored 0 stays and nothing is selected.
    frame->ShowRetirementAge(65, 50, 75);
    auto* combo = frame->Control<TKComboBox>("RetirementAgeDBLCB");
    EXPECT_TRUE(Shown("RetAgePanel"));
    EXPECT_FALSE(Shown("RetAgeInputPanel"));
    EXPECT_FALSE(Shown("TermPanel"));
    EXPECT_EQ(combo->currentIndex(), -1) << "no stored age selects nothing";
    EXPECT_EQ(Q().BenefitRetirementAge(), 0) << "filling the list wrote nothing";
    // The listed ages come from the product data, so the second half runs only if there are some.
    // It stores the first listed age and shows the list again, which must select that same age.
    if (combo->count() > 0) {
        const int age = combo->itemText(0).toInt();
        Q().SetBenefitRetirementAge(age);
        frame->ShowRetirementAge(65, 50, 75);
        EXPECT_EQ(combo->currentText().toInt(), age);
    }
}

TEST_F(QuoteBenefitFrame, EducationAndAnnuityBenefitsTypeTheirAgeInASpinBox) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    const struct {
        const char* Code;
        const char* Caption1;
        const char* Caption2;
        int StoredAge, Default, AgeAfter;
    } rows[] = {
        {"TDTP", "Education", "cease age", 0, 23, 23},       // the default within the range is taken
        {"RFTA", "", "Retirement age", 0, 65, 65},
        {"RFTS", "", "Retirement age", 0, 80, 0},            // a default outside the range is not
        {"RFTA", "", "Retirement age", 60, 65, 60},          // an age already set stays
    };
    auto* spin = frame->Control<TKSpinBox>("RetAgeInputDBSE");
    for (const auto& r : rows) {
        // The product code decides which way of entering the age appears, so it is set before
        // ShowRetirementAge. The stored age must be there too, since the default is considered
        // only when that age is 0.
        Q().SetBenefitDescription(r.Code);
        Q().SetBenefitRetirementAge(r.StoredAge);
        // The education benefit runs from 18 to 25, the annuities from 55 to 75. That puts the
        // default 23 inside its range and 80 outside.
        const int minAge = std::string(r.Code) == "TDTP" ? 18 : 55, maxAge = std::string(r.Code) == "TDTP" ? 25 : 75;
        frame->ShowRetirementAge(r.Default, minAge, maxAge);
        EXPECT_TRUE(Shown("RetAgeInputPanel")) << r.Code;
        EXPECT_FALSE(Shown("RetAgePanel")) << r.Code;
        EXPECT_FALSE(Shown("TermPanel")) << r.Code;
        EXPECT_EQ(frame->Control<QLabel>("RetInputAgeLbl1")->text(), r.Caption1) << r.Code;
        EXPECT_EQ(frame->Control<QLabel>("RetInputAgeLbl2")->text(), r.Caption2) << r.Code;
        // The spin box takes the range even when the default is refused. In the row with default
        // 80 its minimum is 55 while the quote keeps age 0, so the value the box displays must not
        // be written back.
        EXPECT_DOUBLE_EQ(spin->minimum(), minAge) << r.Code;
        EXPECT_DOUBLE_EQ(spin->maximum(), maxAge) << r.Code;
        EXPECT_EQ(Q().BenefitRetirementAge(), r.AgeAfter) << r.Code;
    }
}

TEST_F(QuoteBenefitFrame, SingleGuaranteeOptionIsHiddenAndWritten) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    // The option is emptied first, so a non-empty value afterwards can only have come from the
    // refresh.
    Q().SetBenefitGuaranteeOption("");
    frame->RefreshGuaranteeOption();
    TMemTable rows;
    const int count = frame->Control<TKComboBox>("GuaranteeOptDBLCB")->count();
    if (count == 1) {
        EXPECT_FALSE(Shown("GuaranteeOptDBLCB"));
        EXPECT_FALSE(Shown("GuaranteeOptionLbl"));
        EXPECT_FALSE(Q().BenefitGuaranteeOption().empty()) << "the only option is written";
    } else {
        EXPECT_EQ(Shown("GuaranteeOptDBLCB"), count > 1);
        EXPECT_TRUE(Q().BenefitGuaranteeOption().empty());
    }
    // The branches above state the rule for any number of options. This line pins the sample to
    // one, so that the branch that hides the combo and writes the option is the one tested.
    EXPECT_EQ(count, 1) << "the sample term benefit offers one guarantee option";
}

TEST_F(QuoteBenefitFrame, FundingPercentageIsClampedIntoTheProductRange) {
    On(Man, Term);
    ShowPage();
    double mn = 0, mx = 0, inc = 0;
    // The expected limits come from the product definitions for the life's own age, so the test
    // holds for whatever range the sample product has.
    TPMDefinitionDSNImpl::BenefitFundingOptionPercentageRange(Q(), Q().LifeAssuredAgeNextBirthday(), mn, mx, inc);
    auto* spin = frame->Control<TKSpinBox>("FundingOptionPercDBSpinEdit");
    Q().SetBenefitFundingOptionPercentage(mx + 7);
    frame->SetFundingOptionFieldValues();
    EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), mx);
    EXPECT_DOUBLE_EQ(spin->value(), mx);
    EXPECT_DOUBLE_EQ(spin->maximum(), mx);
    // The spin box takes input only if the range leaves a choice and the age does not decide the
    // percentage.
    EXPECT_EQ(spin->isEnabled(), mn != mx && !Q().BenefitAgeRelated());
    Q().SetBenefitFundingOptionPercentage(mn - 1);
    frame->SetFundingOptionFieldValues();
    EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), mn);
    // The binding is made again: the quote's value reaches the spin box.
    if (mx > mn) {
        // The quote stands at the minimum after the clamp above, so writing the maximum is a real
        // change. With equal limits there would be nothing to see, hence the condition.
        Q().SetBenefitFundingOptionPercentage(mx);
        EXPECT_DOUBLE_EQ(spin->value(), mx);
    }
}

TEST_F(QuoteBenefitFrame, FieldsShowAsTheVisibilityTableSaysForTheSampleBenefits) {
    // Both benefits go through the same frame, so filling it for the funeral must also undo what
    // the term benefit showed or hid.
    for (const auto& [life, benefit] : {std::pair{Man, Term}, std::pair{Older, Funeral}}) {
        On(life, benefit);
        ShowPage();
        ExpectFieldsAsTheTableSays();
    }
}

TEST_F(QuoteBenefitFrame, PicturesOfTheSampleBenefitsDetailPages) {
    On(Man, Term);
    ShowPage();
    EXPECT_TRUE(Shown("GuaranteeTermPanel")) << "the priced term benefit shows its guarantee term";
    EXPECT_FALSE(Shown("OrLbl"));
    // The counts here are lower bounds: other inputs may be disabled as well without failing the
    // test, but these must be among those on the page wearing the overlay.
    EXPECT_GE(ExpectDisabledInputsLookDisabled(), 2) << "the only term type and premium pattern";
    Picture("quote_benefit_detail_term");
    On(Older, Funeral);
    ShowPage();
    EXPECT_TRUE(Shown("LinkedBenefitPanel2"));
    EXPECT_TRUE(Shown("TotalPremiumPanel"));
    EXPECT_FALSE(Shown("BenefitPanel2"));
    EXPECT_GE(ExpectDisabledInputsLookDisabled(), 3) << "the term type and the two premiums";
    Picture("quote_benefit_detail_funeral");
}

// The funeral's total premium, shown before and after a calculation, stays beside the
// second life's controls, never over them.
TEST_F(QuoteBenefitFrame, TheFuneralTotalStaysClearOfTheSecondLife) {
    On(Older, Funeral);
    // On screen first, as in the program, so that the page is laid out when it fills.
    frame->resize(820, 640);
    frame->show();
    QApplication::processEvents();
    ShowPage();
    QWidget* panel = frame->Control("TotalPremiumPanel");
    // Positions are mapped to the frame because a widget's own position is relative to its parent,
    // and rectangles from different parents cannot be compared. A hidden control is never
    // overlapped, and rectangles that merely lie side by side do not intersect.
    const auto overlapped = [&](const char* name) {
        QWidget* other = frame->Control(name);
        const QRect a(panel->mapTo(frame.get(), QPoint(0, 0)), panel->size());
        const QRect b(other->mapTo(frame.get(), QPoint(0, 0)), other->size());
        return other->isVisibleTo(frame.get()) && a.intersects(b);
    };
    for (const char* step : {"shown", "calculated"}) {
        if (std::string(step) == "calculated") frame->RefreshFuneralTotal();
        // Layout changes are carried out by posted events. The geometry is measured only after
        // these have run, otherwise the rectangles could be those of the step before.
        QApplication::processEvents();
        ASSERT_TRUE(Shown("TotalPremiumPanel")) << step;
        for (const char* name : {"SecondLifeLbl", "SecondLifeEdit", "SecondLifeSelectBtn"})
            EXPECT_FALSE(overlapped(name)) << name << " under the total, " << step;
    }
}

TEST_F(QuoteBenefitFrame, OpeningThePageOfAPricedBenefitKeepsItsPremium) {
    // The premium 0.0 for the funeral means that no figure is expected for it: its premium is only
    // compared with its own value from before the page was opened.
    for (const auto& [life, benefit, premium] : {std::tuple{Man, Term, 533.72}, std::tuple{Older, Funeral, 0.0}}) {
        On(life, benefit);
        const double before = Q().BenefitTotalPremium();
        if (premium > 0) EXPECT_DOUBLE_EQ(before, premium) << "the priced sample's term premium";
        ASSERT_TRUE(Q().IsCurrentBenefitCalculated()) << benefit;
        // Values the bindings push into the spin boxes and check boxes are no change either.
        Q().SetBenefitGrowthPercentage(6);
        // Both values are set before ShowPage, so the bindings change the widgets while the page
        // fills. If their handlers took that for user input, the premium would be zeroed and the
        // benefit would lose its calculated state.
        Q().SetBenefitAgeRelated(true);
        ShowPage();
        EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), before) << benefit;
        EXPECT_TRUE(Q().IsCurrentBenefitCalculated()) << benefit;
        EXPECT_EQ(Q().BenefitFundingOption(), "STLV") << benefit;
    }
    // Filling left the premium-pattern combo its change handler: a pattern other than
    // the remembered one is a change.
    auto* combo = frame->Control<TKComboBox>("FundingOptDBLCB");
    ASSERT_TRUE(combo->OnChange());
    On(Man, Term);
    ShowPage();
    Q().SetBenefitFundingOption("STCG");
    // The handler is called directly after the quote was given "STCG". ShowPage left "STLV" as the
    // remembered pattern, so the two differ and the benefit has to be priced again.
    combo->OnChange()(combo);
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
}

TEST_F(QuoteBenefitFrame, ABoundValueOutsideASpinBoxsRangeIsShownNotRewritten) {
    On(Man, Term);
    Q().SetBenefitGrowthPercentage(0);
    frame->Initialize(&Q(), &host->QuoteService());
    auto* growth = frame->Control<TKSpinBox>("GrowthPercDBCE");
    // The stored 0 lies below the spin box's range, so the box displays 3. That correction must
    // not travel back through the binding, as merely opening the page would then alter the quote.
    EXPECT_DOUBLE_EQ(growth->value(), 3) << "the spin box starts at 3 %";
    EXPECT_DOUBLE_EQ(Q().BenefitGrowthPercentage(), 0) << "opening the page changed the quote";
    // What the user sets is written.
    growth->setValue(7);
    EXPECT_DOUBLE_EQ(Q().BenefitGrowthPercentage(), 7);
    // The same rule at the upper end: 50 is displayed as 20, the highest the box allows, while the
    // quote keeps 50. The 7 set before lies within the range and is written.
    Q().SetBenefitGrowthPercentage(50);
    EXPECT_DOUBLE_EQ(growth->value(), 20);
    EXPECT_DOUBLE_EQ(Q().BenefitGrowthPercentage(), 50);
}

TEST_F(QuoteBenefitFrame, TermTypesComeFromTheLifesValidMainBenefits) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    auto* combo = frame->Control<TKComboBox>("BenefitTermTypeDBLCB");
    // Without the valid main benefits of the life there is no term type to offer.
    Q().ValidMainBenefits()->ClearArray();
    // The refresh only reads the array in the quote and does not fetch the valid benefits itself,
    // so whoever calls it must have filled the array for the current life.
    frame->RefreshBenefitTermTypeList();
    EXPECT_EQ(combo->count(), 0);
    // As the designer does before it shows a benefit.
    TPMDefinitionDSNImpl::GetValidMainBenefits(Q(), "English");
    frame->RefreshBenefitTermTypeList();
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), "Term cover");
    EXPECT_FALSE(combo->isEnabled()) << "one term type takes no choice";
    EXPECT_EQ(Q().BenefitTermTypeTemp(), "TR");
    // A benefit without a term type gets the only one, and its real type.
    Q().SetBenefitTermTypeTemp("");
    Q().SetBenefitTermType("");
    // Two values are involved: the temporary term type the combo works on, and the real one of the
    // benefit. With a single type there is nothing for the user to pick, so the refresh has to
    // fill both.
    frame->RefreshBenefitTermTypeList();
    EXPECT_EQ(Q().BenefitTermTypeTemp(), "TR");
    EXPECT_EQ(Q().BenefitTermType(), "TR");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEnabled());
}

TEST_F(QuoteBenefitFrame, ANewSubLifeAmountGoesToTheLinkedBenefitAndClearsThePremiums) {
    On(Older, Funeral);
    ShowPage();
    // The keys of the linked benefit are kept here because they are needed again at the end, to go
    // to the member and read what was written there.
    const std::string linkedLife = Q().LinkedBenefitClientSeqNo();
    const std::string linkedBenefit = Q().LinkedBenefitLinkedBenefitSeqNo();
    ASSERT_EQ(linkedLife, Man);
    ASSERT_EQ(linkedBenefit, Member);
    const double funeralPremium = Q().BenefitTotalPremium();
    // Premium and total must start above zero, or finding them at zero later would prove nothing.
    ASSERT_GT(funeralPremium, 0);
    ASSERT_GT(Q().TotalMonthlyPremium(), 0);
    auto* sub = frame->Control<TKTMSFMXEdit>("InsuredAmountSubCE");
    auto* subPremium = frame->Control<TKTMSFMXEdit>("TotalPremiumSubCE");
    auto* total = frame->Control<TKTMSFMXEdit>("TotalPremiumCE");
    // The member's own amount again changes nothing.
    sub->SetValue(15000);
    subPremium->SetValue(12.5);
    // 15000 is what the member already has, so leaving the edit must stop before it clears
    // anything. The 12.5 is a marker: it would become 0 if the premiums were cleared.
    frame->InsuredAmountSubCEExit();
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), funeralPremium);
    EXPECT_DOUBLE_EQ(subPremium->Value(), 12.5);
    // A new amount is the member's, and every premium it made is gone.
    sub->SetValue(20000);
    total->SetValue(99);
    // The signal is sent this time instead of calling the exit method, so the connection between
    // the edit and its handler is tested too.
    Q_EMIT sub->editingFinished();
    // The amount belongs to another life's benefit, so the handler has to move the quote there to
    // write it. If it did not come back, later edits on this page would land on the member.
    EXPECT_EQ(Q().LifeAssuredSeqNo(), Older) << "the places are put back";
    EXPECT_EQ(Q().BenefitSeqNo(), Funeral);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
    EXPECT_DOUBLE_EQ(subPremium->Value(), 0);
    EXPECT_DOUBLE_EQ(total->Value(), 0);
    EXPECT_DOUBLE_EQ(Q().TotalMonthlyPremium(), 0) << "the quote's totals are cleared";
    On(linkedLife, linkedBenefit);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 20000);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
}

TEST_F(QuoteBenefitFrame, TheIncomeEditsAndTheLoadingButton) {
    On(Man, Term);
    ShowPage();
    auto* more = frame->Control<QCheckBox>("chkGreaterActualNetIncome");
    // Unticking the higher net income forgets it; either way the benefit is to be priced again.
    Q().SetLifeAssuredActualNetIncome(42000);
    more->setChecked(true);
    // setChecked does not send the clicked signal; click() does, and it also flips the box. So the
    // box is first ticked and then clicked, which makes this an untick by the user.
    more->click();
    EXPECT_FALSE(more->isChecked());
    EXPECT_DOUBLE_EQ(Q().LifeAssuredActualNetIncome(), 0);
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    EXPECT_FALSE(frame->Control("ActualNetIncomeCE")->isVisibleTo(frame.get()));
    On(Man, Term);
    Q().SetLifeAssuredActualNetIncome(42000);
    // Ticking must keep an income that is already there; only unticking sets it to 0.
    more->click();
    EXPECT_TRUE(more->isChecked());
    EXPECT_DOUBLE_EQ(Q().LifeAssuredActualNetIncome(), 42000);
    // Leaving an income edit takes the amount the product gives from the income: none
    // for the term benefit.
    for (const char* edit : {"ActualNetIncomeCE", "TurnoverLessCostOfSalesCE", "GrossProfessionalFeesCE"}) {
        // The amount is restored for each edit, so that each exit method has to bring it to 0 by
        // itself.
        Q().SetBenefitInsuredAmount(1000000);
        if (std::string(edit) == "ActualNetIncomeCE") frame->ActualNetIncomeCEExit();
        else if (std::string(edit) == "TurnoverLessCostOfSalesCE") frame->TurnoverLessCostOfSalesCEExit();
        else frame->GrossProfessionalFeesCEExit();
        EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 0) << edit;
    }
    // The loading button fills the loadings page for the benefit, its rider included.
    QWidget* riders = frame->BenefitsLoadingFrame1()->findChild<QWidget*>("ListBoxHeaderRiders");
    ASSERT_NE(riders, nullptr);
    // The rider header is hidden beforehand, so finding it unhidden after the click shows that the
    // loadings page was filled.
    riders->hide();
    frame->Control<QPushButton>("btnLoading")->click();
    EXPECT_FALSE(riders->isHidden()) << "the rider DALF has its loadings";
    // The text after << is evaluated only when the expectation fails, so front() is not reached
    // while the list of dialogs is empty.
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(QuoteBenefitFrame, OnlyAnotherTermTypeResetsTheBenefitAndItsRiders) {
    On(Man, Term);
    ShowPage();
    // Picking the term type it had leaves the benefit, its riders and its price alone.
    frame->InputEntered(TBenefitInput::TermType);
    frame->CoverTermTypeChanged();
    EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_TRUE(Q().SelectRiderBenefit(Rider));
    EXPECT_EQ(Q().BenefitTermType(), "TR");
    EXPECT_EQ(Q().BenefitTerm(), 10);
    // Another one clears what hangs on the term type and the riders.
    frame->InputEntered(TBenefitInput::TermType);
    // Only the temporary term type is written, as a choice in the combo would do. It now differs
    // from the remembered "TR", so the change method resets the benefit.
    Q().SetBenefitTermTypeTemp("FB");
    frame->CoverTermTypeChanged();
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    EXPECT_FALSE(Q().SelectRiderBenefit(Rider)) << "the riders are removed";
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
    EXPECT_EQ(frame->Control<TKTMSFMXEdit>("TotalPremiumSubCE")->text(), "0");
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(QuoteBenefitFrame, LeavingTheFundingPercentageAlwaysAsksForANewPrice) {
    On(Man, Term);
    ShowPage();
    // The percentage is not altered between entering and leaving, yet the price is dropped. This
    // differs from the term type, where an unchanged value keeps it.
    frame->InputEntered(TBenefitInput::FundingOptionPercentage);
    frame->FundingOptionPercDBSpinEditExit();
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
}

TEST_F(QuoteBenefitFrame, TheLongevityQuestionOnlyWhereTheServiceOffersTheLinkedRider) {
    On(Man, Term);
    frame->Initialize(&Q(), &host->QuoteService());
    // No longevity rider belongs to the term benefit: no question, and no answer kept.
    Q().SetNeedLongevity("Yes");
    frame->RefreshGuaranteeOption();
    EXPECT_FALSE(Shown("AddLongevityCB"));
    EXPECT_FALSE(Shown("AddLongevityLbl"));
    // The answer is wiped only when the product has no longevity rider at all. For "DMIO" below,
    // which has one that is not on offer, the question is hidden in the same way but "No" survives
    // the refresh.
    EXPECT_EQ(Q().NeedLongevity(), "");
    // The income protector has one, which the sample line does not offer: no question,
    // but the answer stays.
    Q().SetBenefitDescription("DMIO");
    Q().SetNeedLongevity("No");
    frame->RefreshGuaranteeOption();
    EXPECT_FALSE(Shown("AddLongevityCB"));
    EXPECT_EQ(Q().NeedLongevity(), "No");
}

TEST_F(QuoteBenefitFrame, TheNeedsButtonOnlyForPackages501And503) {
    On(Man, Term);
    for (const auto& [package, shown] : {std::pair{501, true}, std::pair{503, true}, std::pair{502, false},
                                         std::pair{0, false}}) {
        // The package is set before Initialize, which decides whether the button shows. 502 lies
        // between the two packages that have it, so a test for a range from 501 to 503 would fail
        // here.
        Q().SetPackageCode(package);
        frame->Initialize(&Q(), &host->QuoteService());
        EXPECT_EQ(Shown("BenefitAmountSumBtn"), shown) << package;
    }
}

TEST_F(QuoteBenefitFrame, TheDesignersMessagesHaveTheirTexts) {
    for (const char* code : {"DSNVAL.20", "DSNVAL.40", "DSNVAL.41", "DSNVAL.42", "DSNVAL.43", "DSNVAL.48", "DSNVAL.68",
                             "DSNVAL.75", "DAO.1"}) {
        // A text that still contains "DSNVAL" would be the message key showing through in place of
        // a message.
        const std::string text = GetAppText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find("DSNVAL"), std::string::npos) << code << ": " << text;
    }
}

// The term benefit also offered with the premium pattern "STCG", whose percentage lies
// between 4 and 4 % up to age next birthday 30 and between 2 and 8 % above; its
// age-related percentage is 6 % up to age 50 and 11 % above.
class QuoteBenefitFrameWithRange : public QuoteBenefitFrame {
protected:
    void SetUp() override {
        // The base opens the product data and builds the frame; the rows below are added to that
        // data afterwards.
        QuoteBenefitFrame::SetUp();
        // Copying the "STLV" row through a temporary table carries over all its columns, so only
        // the pattern code and the sequence number need changing. The new sequence 9104 ties the
        // pattern to the percentage bands inserted below.
        pm_.Exec("create temp table stcg as select * from fpdprdrlpf where prdtabcde = 'WDLS' and prdfunopt = 'STLV' "
                 "and prdcntryo = 'RSA' and prdpkgcde = 0");
        pm_.Exec("update stcg set prdfunopt = 'STCG', prdcgrseq = 9104");
        pm_.Exec("insert into fpdprdrlpf select * from stcg");
        pm_.Exec("drop table stcg");
        // Each band holds up to and including its upper age, and the lowest one that reaches the
        // age applies: 30 gets 4 to 4, while 31 falls through to the row for 120 and gets 2 to 8.
        for (auto [upper, min, max] : {std::tuple{30, 4.0, 4.0}, std::tuple{120, 2.0, 8.0}})
            pm_.Insert("fpdgrrulpf", {{"gruseqnce", TValue(9104)}, {"grurtedte", TValue("2021-09-01")},
                                      {"gruupagel", TValue(upper)}, {"gruminper", TValue(min)},
                                      {"grumaxper", TValue(max)}, {"gruretage", TValue(0)}});
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("FNDO")},
                                  {"gcdgencde", TValue("STCG")}, {"gcdtxteng", TValue("Compound growth")},
                                  {"gcdtxtafr", TValue("Saamgestelde groei")}, {"gcdgvalue", TValue(0)},
                                  {"gcdsrtseq", TValue(2)}, {"gcdrtedte", TValue("2021-09-01")}});
        // The sequence 9107 links the product to its age-related percentages, which are banded by
        // upper age in the same way: 50 still gives 6, and 51 gives 11.
        pm_.Insert("FAGERTABPF", {{"ARTTABCDE", TValue("WDLS")}, {"ARTSEQ", TValue(9107)}});
        for (auto [anb, perc] : {std::pair{50, 6.0}, std::pair{120, 11.0}})
            pm_.Insert("FAGERELPPF", {{"ARPSEQ", TValue(9107)}, {"ARPANB", TValue(anb)}, {"ARPINCPER", TValue(perc)}});
        // Product values may already have been read and kept before the rows were added. Without
        // dropping both stores, the page could go on working without the new pattern.
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        On(Man, Term);
        Q().SetBenefitFundingOption("STCG");
        Q().SetBenefitAgeRelated(false);
        ShowPage();
    }
    TKSpinBox* Spin() { return frame->Control<TKSpinBox>("FundingOptionPercDBSpinEdit"); }
};

TEST_F(QuoteBenefitFrameWithRange, ThePercentageIsBroughtIntoTheBandOfTheLifesAge) {
    struct {
        int Age;
        double Before, After, Min, Max;
        bool Enabled;
    } rows[] = {
        {40, 1.5, 2, 2, 8, true}, {40, 0, 2, 2, 8, true},  {40, 2, 2, 2, 8, true}, {40, 5, 5, 2, 8, true},
        {40, 8, 8, 2, 8, true},   {40, 8.5, 8, 2, 8, true}, {40, 30, 8, 2, 8, true},
        {30, 7, 4, 4, 4, false},  {30, 3, 4, 4, 4, false},  {30, 4, 4, 4, 4, false},
        {31, 3, 3, 2, 8, true},
    };
    // The rows for age 40 try a value below, on, between and above the limits 2 and 8, so 1.5
    // rises to 2 and 8.5 drops to 8. Ages 30 and 31 lie on either side of the band's edge: 3
    // becomes 4 for the first and stays 3 for the second.
    for (const auto& r : rows) {
        Q().SetLifeAssuredAgeNextBirthday(r.Age);
        Q().SetBenefitFundingOptionPercentage(r.Before);
        // The box starts in the opposite state, so the expected one must have been set by the call
        // that follows.
        Spin()->setEnabled(!r.Enabled);
        frame->SetFundingOptionFieldValues();
        const std::string c = std::to_string(r.Age) + " " + std::to_string(r.Before);
        EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), r.After) << c;
        EXPECT_DOUBLE_EQ(Spin()->value(), r.After) << c;
        EXPECT_DOUBLE_EQ(Spin()->minimum(), r.Min) << c;
        EXPECT_DOUBLE_EQ(Spin()->maximum(), r.Max) << c;
        EXPECT_DOUBLE_EQ(Spin()->singleStep(), 1) << c;
        EXPECT_EQ(Spin()->isEnabled(), r.Enabled) << c;
        EXPECT_EQ(frame->IsMinMaxPercentage(), r.Min == r.Max) << c;
    }
    // The binding is made again: the quote's value reaches the spin box and the spin box's the quote.
    Q().SetLifeAssuredAgeNextBirthday(40);
    // The loop ended at another age and percentage, so the fields are set again for age 40. Both 6
    // and 7 then lie inside 2 to 8 and pass through the binding unclamped.
    frame->SetFundingOptionFieldValues();
    Q().SetBenefitFundingOptionPercentage(6);
    EXPECT_DOUBLE_EQ(Spin()->value(), 6);
    Spin()->setValue(7);
    EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), 7);
}

TEST_F(QuoteBenefitFrameWithRange, AnAgeRelatedPercentageLeavesTheSpinBoxAsItWas) {
    Q().SetLifeAssuredAgeNextBirthday(40);
    Q().SetBenefitAgeRelated(true);
    // Both starting states are tried because the call must leave the enabled state alone when the
    // age decides the percentage. The value is still clamped: 9 becomes 8.
    for (const bool enabled : {true, false}) {
        Q().SetBenefitFundingOptionPercentage(9);
        Spin()->setEnabled(enabled);
        frame->SetFundingOptionFieldValues();
        EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), 8);
        EXPECT_EQ(Spin()->isEnabled(), enabled);
    }
    // A band of one percentage disables it all the same.
    Q().SetLifeAssuredAgeNextBirthday(25);
    // Age 25 has the band 4 to 4. The box is enabled first to show that a band without a choice
    // disables it, even for an age-related percentage.
    Spin()->setEnabled(true);
    frame->SetFundingOptionFieldValues();
    EXPECT_FALSE(Spin()->isEnabled());
}

TEST_F(QuoteBenefitFrameWithRange, TickingAgeRelatedTakesThePercentageOfTheAgeWithinTheBand) {
    // The benefit must be priced to begin with, or losing the price on ticking the box would show
    // nothing.
    ASSERT_TRUE(Q().IsCurrentBenefitCalculated());
    struct {
        int Age;
        double Percentage;
    } rows[] = {{40, 6}, {60, 8}};  // 11 % is above the band's 8
    auto* box = frame->Control<QCheckBox>("AgeRelatedCB");
    for (const auto& r : rows) {
        Q().SetLifeAssuredAgeNextBirthday(r.Age);
        Q().SetBenefitAgeRelated(false);
        // 3 lies inside the band and is neither expected result. At age 40 the table gives 6,
        // which fits; at 60 it gives 11, which is cut to 8.
        Q().SetBenefitFundingOptionPercentage(3);
        box->setChecked(false);
        box->click();
        EXPECT_TRUE(Q().BenefitAgeRelated()) << r.Age;
        EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), r.Percentage) << r.Age;
        EXPECT_FALSE(Spin()->isEnabled()) << "the age decides the percentage";
        EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    }
    // Unticking happens at age 60, the last row, whose band runs from 2 to 8. The percentage is
    // the user's again, so the spin box has to accept input.
    box->click();
    EXPECT_FALSE(Q().BenefitAgeRelated());
    EXPECT_TRUE(Spin()->isEnabled()) << "the band is wider than one percentage";
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(QuoteBenefitFrameWithRange, TheSTCGPatternStartsAtFivePercentAndOffersTheAgeBoxOnlyInAWideBand) {
    struct {
        int Age;
        double Before, After;
        bool AgeBox;
    } rows[] = {{40, 0, 5, true}, {40, 3, 3, true}, {25, 0, 0, false}};
    for (const auto& r : rows) {
        Q().SetLifeAssuredAgeNextBirthday(r.Age);
        Q().SetBenefitFundingOptionPercentage(r.Before);
        // The starting value of 5 replaces only a 0, and only in a band with a choice: a 3 stays
        // 3. At age 25 the 0 is left alone, since this call does not bring it up to 4 as
        // SetFundingOptionFieldValues would.
        frame->RefreshFundingOptionPerc();
        EXPECT_DOUBLE_EQ(Q().BenefitFundingOptionPercentage(), r.After) << r.Age;
        EXPECT_TRUE(Shown("FundingOptionPanel")) << r.Age;
        EXPECT_TRUE(Shown("FundingOptionPercDBSpinEdit")) << r.Age;
        EXPECT_EQ(Shown("AgeRelatedCB"), r.AgeBox) << r.Age;
    }
    // The combo offers both patterns now.
    frame->RefreshFundingType();
    auto* combo = frame->Control<TKComboBox>("FundingOptDBLCB");
    // The two entries are the sample's own "STLV" and the inserted "STCG". With more than one to
    // choose from, the combo is enabled.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->isEnabled());
}

TEST_F(QuoteBenefitFrameWithRange, PictureOfAPercentagePremiumPattern) {
    ShowPage();
    ExpectFieldsAsTheTableSays();
    EXPECT_TRUE(Shown("FundingOptionPanel"));
    EXPECT_TRUE(Shown("AgeRelatedCB"));
    EXPECT_TRUE(frame->Control("FundingOptDBLCB")->isEnabled());
    // The copied pattern has no increase options of its own, so this combo is one of the disabled
    // inputs counted next.
    EXPECT_FALSE(frame->Control("GrowthOptionDBLCB")->isEnabled()) << "the pattern has no increase options";
    EXPECT_GE(ExpectDisabledInputsLookDisabled(), 2);
    Picture("quote_benefit_detail_percentage");
}

}  // namespace
}  // namespace vx::benefits
