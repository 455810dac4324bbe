// The navigation gate driven through the top menu of the editor on a saved sample quote:
// each refusal with the menu put back, Prepared for always reachable, the checks of the
// Application page in their order, the benefit left uncalculated, the step from Reports
// to Proposal, and what entering Application writes.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QEvent>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <algorithm>

#include "app/controls/window/customwidgets.h"
#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor::testing {
namespace {

// A benefits page that shows what the test says and calculates when asked.
class TStubBenefitsPage : public ILiveBenefitBuilderPage {
public:
    bool addOrEdit = false, designer = false, detail = false, calculated = true, calculationSucceeds = true;
    int calculations = 0, reselected = 0;
    bool ShowsAddOrEditSubPage() override { return addOrEdit; }
    bool ShowsDesignerSubPage() override { return designer; }
    bool ShowsBenefitDetail() override { return detail; }
    bool IsCurrentBenefitCalculated() override { return calculated; }
    void SelectBenefitDetail() override { ++reselected; }
    bool BenefitCalculation(bool) override {
        ++calculations;
        calculated = calculationSucceeds;
        return calculationSucceeds;
    }
};

class TStubPolicyPage : public IPolicyInformationPage {
public:
    bool adviserList = true;
    bool ShowsAdviserList() override { return adviserList; }
};

std::string SAID(const std::string& yymmdd) {
    const std::string first12 = yymmdd + "500908";
    return first12 + std::to_string(TVerifySAID::CheckDigit(first12));
}

class EditorNavigation : public EditorWindow {
protected:
    TfrmQuoteBuilderMainForm& OpenSample() {
        if (file_.empty()) file_ = SaveSampleQuote();
        TfrmQuoteBuilderMainForm& e = Open(file_);
        e.SetBenefitsPage(&benefits_);
        e.SetPolicyInformationPage(&policy_);
        delays.RunAll();
        dialogs->Shown.clear();
        return e;
    }
    TKDesignerQuoteDataEntity& Q() { return *Editor().QuoteDataEntity(); }
    // The page and the menu on an item, as after an allowed move.
    void StandOn(int item) {
        Editor().ChangeMenu(item, item, true);
        delays.RunAll();
        dialogs->Shown.clear();
    }
    // A click on a menu item, then the gate once its busy text has painted.
    void Choose(int item) {
        QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(item), Qt::LeftButton);
        EXPECT_EQ(Busy(), kGateLoading);
        EXPECT_TRUE(dialogs->Shown.empty()) << "nothing before the event loop turns";
        delays.Advance(0);
    }
    int Menu() { return Editor().CorvaneTopMenu1()->ActiveIndex(); }
    int PageIndex() { return Editor().TabControlMain()->currentIndex(); }
    void Empty(TQuoteTable t) { Q().Table(t)->ClientDataSet().EmptyDataSet(); }
    void SetLifeIDs() {
        TMemTable& lives = Q().Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            const std::string dob = FormatDateTime("yymmdd", Q().LifeAssuredDateOfBirth());
            Q().SetLifeAssuredID(SAID(dob));
            Q().SetLifeAssuredIDType("RSA");
        }
        TMemTable& applicants = Q().Table(TQuoteTable::Applicants)->ClientDataSet();
        for (applicants.First(); !applicants.Eof(); applicants.Next()) {
            Q().SetApplicantID(SAID(FormatDateTime("yymmdd", Q().ApplicantClientDateOfBirth())));
            Q().SetApplicantIDType("RSA");
        }
    }
    void RegisterWithEmail(const std::string& email) {
        const std::string key = TRegistrationHelper::GetDefaultRegisteredUser().Userkey;
        TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "8001015009087", "4411",
                                        "0821234567", email, 2);
    }
    void RegisterWithoutEmail() { RegisterWithEmail(""); }
    std::string file_;
    TStubBenefitsPage benefits_;
    TStubPolicyPage policy_;
};

TEST_F(EditorNavigation, EachRefusalShowsItsTextAndPutsTheMenuBack) {
    struct TCase {
        const char* what;
        int from, to;
        std::function<void()> set;
        std::vector<std::string> texts;
        TMsgDlgType type = TMsgDlgType::mtWarning;
    };
    const std::vector<TCase> cases = {
        {"tax status changed", 3, 1, [this] { Q().SetApplicantCRMClientID(-3); },
         {kTaxStatusChanged}},
        {"no policy holder", 0, 2, [this] { Empty(TQuoteTable::Applicants); },
         {kSelectPolicyHolder}},
        {"no benefit for Proposal", 3, 4, [this] { Empty(TQuoteTable::Benefits); },
         {kQuoteNeedsBenefits}},
        {"a failed validation", 3, 6,
         [this] {
             Editor().ValidateAndCalc = [](std::string& e) {
                 e = "The cover is too low.";
                 return false;
             };
         },
         {}},
        {"Insured lives without a policy holder", 3, 1, [this] { Empty(TQuoteTable::Applicants); },
         {kNoApplicantForBenefits}},
        {"Ovalis without benefits or lives", 3, 5,
         [this] {
             benefits_.addOrEdit = true;  // the benefits page's own validation is skipped
             Empty(TQuoteTable::Benefits);
             Empty(TQuoteTable::LifeRole);
         },
         {kOvalisNoBenefit, kOvalisNoLife}},
        {"Benefits without lives", 3, 2, [this] { Empty(TQuoteTable::LifeRole); },
         {kNotEnoughLives}},
        {"leaving Benefits while adding", 2, 3, [this] { benefits_.addOrEdit = true; },
         {kCannotChangeTabs}, TMsgDlgType::mtInformation},
        {"leaving Benefits in the designer", 2, 3, [this] { benefits_.designer = true; },
         {kCannotChangeTabs}, TMsgDlgType::mtInformation},
        {"leaving the prepared-by form", 3, 1,
         [this] {
             policy_.adviserList = false;
             Editor().TabControlFurtherInfo()->setCurrentIndex(1);
         },
         {kCannotChangeTabs}, TMsgDlgType::mtInformation},
        {"Application without the adviser's e-mail", 3, 7, [this] { RegisterWithoutEmail(); },
         {kBrokerEmailRequired}, TMsgDlgType::mtInformation},
        {"Application without identity numbers", 3, 7, [this] { RegisterWithEmail("anna@smit.co.za"); }, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        editor_.reset();
        benefits_ = TStubBenefitsPage();
        policy_ = TStubPolicyPage();
        TfrmQuoteBuilderMainForm& e = OpenSample();
        StandOn(c.from);
        c.set();
        std::vector<std::string> texts = c.texts;
        if (std::string(c.what) == "a failed validation")
            texts = {NormaliseLineBreaks(Format(kGateNotValidatedDetail,
                                                {std::string("The cover is too low."),
                                                 LifeText(Q().LifeAssuredFirstName(), Q().LifeAssuredSurname(),
                                                          Q().LifeAssuredDateOfBirthAsString()),
                                                 Q().BenefitReadibleDescription()}))};
        if (std::string(c.what) == "Application without identity numbers") {
            TMemTable& applicants = Q().Table(TQuoteTable::Applicants)->ClientDataSet();
            applicants.First();
            texts = {"Applicant " + Q().ApplicantDescription() +
                     " does not have an identity/registration number. This is a requirement to complete the "
                     "application process."};
        }
        Choose(c.to);
        EXPECT_EQ(dialogs->Texts(), texts);
        if (!dialogs->Shown.empty()) EXPECT_EQ(dialogs->Last().Type, c.type);
        EXPECT_EQ(Menu(), c.from);
        EXPECT_EQ(PageIndex(), c.from);
        delays.RunAll();
        EXPECT_FALSE(e.frameBusyFrame()->isVisible());
        EXPECT_TRUE(e.CorvaneTopMenu1()->isEnabled());
    }
}

// The current life is the one the adviser last looked at; the pages that need benefits
// ask the quote, not that life.
TEST_F(EditorNavigation, ALifeWithoutBenefitsInFrontDoesNotStopThePricedPages) {
    struct TCase {
        const char* what;
        int from, to;
        const char* page;
    };
    const TCase cases[] = {
        {"Proposal", 2, 4, "tabProposal"},
        {"Reports", 3, 6, "tabRequestReports"},
        {"Ovalis", 1, 5, "tabOvalis"},
    };
    IProposalPage passing;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        editor_.reset();
        TfrmQuoteBuilderMainForm& e = OpenSample();
        e.SetProposalPage(&passing);
        e.ValidateAndCalc = [](std::string&) { return true; };
        StandOn(c.from);
        // The first life's funeral goes; the second life keeps its cover; the first life is current.
        ASSERT_TRUE(Q().SelectLifeAssuredRole(Older));
        Q().Table(TQuoteTable::Benefits)->ClientDataSet().DeleteVisibleRows();
        ASSERT_EQ(Q().GetNumberOfBenefits(), 0);
        Choose(c.to);
        delays.RunAll();
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
        EXPECT_EQ(Menu(), c.to);
        EXPECT_EQ(Name(MainPage()), c.page);
        e.SetProposalPage(nullptr);
    }
}

// A married life saved without the spouse's education: Benefits refuses the quote, says
// where the detail is entered and opens it there, from the page the adviser was on.
TEST_F(EditorNavigation, AMissingLifeDetailLeadsToWhereItIsEntered) {
    file_ = SaveSampleQuote("Sample family", [this](TKDesignerQuoteDataEntity& q) {
        ASSERT_TRUE(q.SelectLifeAssuredRole(Man));
        q.SetLifeAssuredMaritalStatus(3);
        q.SetLifeAssuredSpouseEducation(0);
    });
    for (const int from : {1, 3}) {
        SCOPED_TRACE(from);
        editor_.reset();
        TfrmQuoteBuilderMainForm& e = OpenSample();
        StandOn(from);
        ASSERT_TRUE(Q().SelectLifeAssuredRole(Man));
        const std::string who = Q().LifeAssuredDescription();
        const std::int64_t client = Q().LifeAssuredCRMClientID();
        ASSERT_GT(client, 0);
        ASSERT_TRUE(Q().SelectLifeAssuredRole(Older));
        Choose(2);
        ASSERT_EQ(dialogs->Texts().size(), 1u);
        EXPECT_EQ(dialogs->Texts()[0], who + " - Please select the spouse's education.\n" +
                                           Format(kLifeDetailWhere, {std::string("Spouse details")}));
        delays.RunAll();
        QApplication::processEvents();
        EXPECT_EQ(Menu(), 1);
        EXPECT_EQ(Name(MainPage()), "TabBenefits");
        clients::TframeBenefitBuilder& lives = *e.frameBenefitBuilder1();
        EXPECT_EQ(Q().LifeAssuredSeqNo(), Man);
        EXPECT_EQ(lives.FrameCRMDetails1()->CRMID(), client);
        QWidget* spouseEducation = lives.FrameCRMDetails1()->findChild<QWidget*>("SpouseEducation");
        ASSERT_NE(spouseEducation, nullptr);
        EXPECT_TRUE(spouseEducation->isVisible());
        EXPECT_TRUE(spouseEducation->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), spouseEducation);
        EXPECT_FALSE(e.frameBusyFrame()->isVisible());
        if (from == 3) vx::testing::TakePicture(e, "editor_led_to_spouse_education", QSize(kEditorWidth, kEditorHeight));
    }
}

// The tax status stays fixed while any life of the quote has a benefit.
TEST_F(EditorNavigation, TheTaxStatusStaysFixedWhileAnotherLifeHasABenefit) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    StandOn(3);
    ASSERT_TRUE(Q().SelectLifeAssuredRole(Older));
    Q().Table(TQuoteTable::Benefits)->ClientDataSet().DeleteVisibleRows();
    ASSERT_EQ(Q().GetNumberOfBenefits(), 0);
    e.ChangeMenu(3, 0, true);
    delays.RunAll();
    QWidget* taxStatus = e.FrameCRMDetails1()->findChild<QWidget*>("cbTaxStatus");
    ASSERT_NE(taxStatus, nullptr);
    EXPECT_FALSE(taxStatus->isEnabled());
}

TEST_F(EditorNavigation, PreparedForStaysReachableWhenTheChecksFail) {
    OpenSample();
    StandOn(3);
    Q().SetApplicantCRMClientID(-3);
    Choose(0);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kTaxStatusChanged});
    EXPECT_EQ(Menu(), 0);
    EXPECT_EQ(Name(MainPage()), "TabPreparedFor");
}

TEST_F(EditorNavigation, FromReportsToProposalNoCheckRuns) {
    OpenSample();
    StandOn(6);
    Empty(TQuoteTable::Benefits);
    // A proposal that takes any quote: only the gate's own checks are watched here.
    IProposalPage passing;
    Editor().SetProposalPage(&passing);
    Choose(4);
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_EQ(Menu(), 4);
    EXPECT_EQ(Name(MainPage()), "tabProposal");
    // The proposal page's filler hides the overlay.
    EXPECT_EQ(Busy(), "Validating and calculating...");
    delays.Advance(kFillerDelayMs);
    EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());
    Editor().SetProposalPage(nullptr);
}

TEST_F(EditorNavigation, LeavingBenefitsWithAnUncalculatedBenefitCalculatesItFirst) {
    OpenSample();
    StandOn(2);
    benefits_.detail = true;
    benefits_.calculated = false;
    QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(3), Qt::LeftButton);
    // The gate's busy text painted, then the gate: the calculation waits for its own paint.
    delays.RunTurn();
    delays.RunTurn();
    EXPECT_EQ(Busy(), "Calculating benefit...");
    EXPECT_TRUE(Editor().frameBusyFrame()->isVisible());
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(PageIndex(), 2);
    EXPECT_EQ(benefits_.calculations, 0);
    delays.Advance(kGateDelayMs);
    // Calculated: the gate runs again and the chosen page opens.
    EXPECT_EQ(benefits_.calculations, 1);
    EXPECT_GE(benefits_.reselected, 1);
    EXPECT_EQ(Menu(), 3);
    EXPECT_EQ(Name(MainPage()), "tabFurtherInfo");
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());

    // A calculation that fails leaves the editor on Benefits.
    StandOn(2);
    benefits_.calculated = false;
    benefits_.calculationSucceeds = false;
    Choose(3);
    delays.Advance(kGateDelayMs);
    EXPECT_EQ(benefits_.calculations, 2);
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(PageIndex(), 2);
    EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());
    // The next try calculates again.
    Choose(3);
    delays.Advance(kGateDelayMs);
    EXPECT_EQ(benefits_.calculations, 3);
}

TEST_F(EditorNavigation, LeavingBenefitsWithACalculatedBenefitSwitchesAtOnce) {
    OpenSample();
    StandOn(2);
    benefits_.detail = true;
    Choose(3);
    EXPECT_EQ(benefits_.calculations, 0);
    EXPECT_EQ(benefits_.reselected, 1);
    EXPECT_EQ(Menu(), 3);
    EXPECT_EQ(Name(MainPage()), "tabFurtherInfo");
}

TEST_F(EditorNavigation, EnteringApplicationWithAChangedPremiumTakesANewReference) {
    OpenSample();
    StandOn(3);
    SetLifeIDs();
    Q().SetStartPremium(Q().TotalMonthlyPremium() + 10);
    Q().SetQuoteStatus(1);
    const std::string reference = Q().ReferenceNo();
    std::vector<TKActionType> usage;
    Editor().OnMenuUsage = [&usage](TKActionType a) { usage.push_back(a); };
    dialogs->Answer(mrNo, "login");
    Choose(7);
    EXPECT_EQ(usage, std::vector<TKActionType>{TKActionType::mtApplicationTab});
    Editor().OnMenuUsage = {};
    EXPECT_EQ(Menu(), 7);
    EXPECT_EQ(Name(MainPage()), "TabItemApplication");
    EXPECT_NE(Q().ReferenceNo(), reference);
    EXPECT_EQ(Q().StartPremium(), Q().TotalMonthlyPremium());
    EXPECT_EQ(Q().GetQuoteStatus(), 2);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kLoginToSubmit});
    EXPECT_EQ(Q().Store(TQuoteStore::FullApplication)->Values(Q().LifeAssuredSeqNo() + "_LOASumAssuredCheck"), "0");
    delays.Advance(kAutoSaveDelayMs);
    EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());

    // Again with the premium unchanged: the reference stays.
    StandOn(3);
    const std::string kept = Q().ReferenceNo();
    dialogs->Answer(mrNo, "login");
    Choose(7);
    EXPECT_EQ(Menu(), 7);
    EXPECT_EQ(Q().ReferenceNo(), kept);
}

// The Application tab chosen again while a section of the hub is open leads back to the
// hub's main page; chosen on the main page it changes nothing.
TEST_F(EditorNavigation, TheApplicationTabChosenAgainLeadsBackToTheHub) {
    OpenSample();
    StandOn(3);
    SetLifeIDs();
    dialogs->Answer(mrNo, "login");
    Choose(7);
    ASSERT_EQ(Menu(), 7);
    wizard::TFrameFullApplication& hub = *Editor().frameFullApplication();
    QWidget* main = hub.Page("TabItemMainPage");
    QWidget* section = hub.Page("TabItemInsuranceHistory");
    ASSERT_NE(section, nullptr);
    hub.TabControlApplicationMain()->setCurrentWidget(section);
    QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(7), Qt::LeftButton);
    delays.RunAll();
    EXPECT_EQ(hub.TabControlApplicationMain()->currentWidget(), main);
    EXPECT_EQ(Menu(), 7);
    QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(7), Qt::LeftButton);
    delays.RunAll();
    EXPECT_EQ(hub.TabControlApplicationMain()->currentWidget(), main);
    EXPECT_EQ(PageIndex(), 7);
}

TEST_F(EditorNavigation, EnteringApplicationOnALockedQuoteKeepsItsFastTrackAndReference) {
    struct Case {
        const char* what;
        std::function<void()> lock;
    } const cases[] = {
        {"submitted", [&] { Q().SetQuoteStatus(7); }},
        {"a life accepted", [&] { Q().SetLifeAssuredQuoteStatus(4); }},
        {"a life waiting for acceptance", [&] { Q().SetLifeAssuredQuoteStatus(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSample();
        StandOn(3);
        SetLifeIDs();
        Q().SetIsFastTrack(true);
        const std::string firstTime = Q().LifeAssuredSeqNo() + "_FastTrackFirstTime";
        Q().Store(TQuoteStore::FullApplication)->SetValues(firstTime, "1");
        const double total = Q().TotalMonthlyPremium();
        Q().SetStartPremium(total + 10);
        c.lock();
        ASSERT_TRUE(Q().IsQuoteLocked());
        const std::string reference = Q().ReferenceNo();
        dialogs->Answer(mrNo, "login");
        Choose(7);
        ASSERT_EQ(Menu(), 7) << ::testing::PrintToString(dialogs->Texts());
        EXPECT_TRUE(Q().IsFastTrack());
        EXPECT_EQ(Q().Store(TQuoteStore::FullApplication)->Values(firstTime), "1");
        EXPECT_EQ(Q().ReferenceNo(), reference);
        EXPECT_EQ(Q().StartPremium(), total);
        delays.Advance(kAutoSaveDelayMs);
    }
}

// What the busy overlay said, if it showed, as each page of the editor came up: the page
// shows before it is filled, so this is the overlay of the move itself.
class TOverlayAtPageShow : public QObject {
public:
    explicit TOverlayAtPageShow(TfrmQuoteBuilderMainForm& e) : e_(e) {
        for (int i = 0; i < e.TabControlMain()->count(); ++i) e.TabControlMain()->widget(i)->installEventFilter(this);
    }
    ~TOverlayAtPageShow() override {
        for (int i = 0; i < e_.TabControlMain()->count(); ++i) e_.TabControlMain()->widget(i)->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Show)
            Texts.push_back(e_.frameBusyFrame()->isVisible()
                                ? e_.frameBusyFrame()->lblWaitFormMessage()->text().toStdString()
                                : std::string("(no overlay)"));
        return false;
    }
    std::vector<std::string> Texts;

private:
    TfrmQuoteBuilderMainForm& e_;
};

TEST_F(EditorNavigation, EveryMoveThatSavesShowsTheSaveUntilItsTimerEnds) {
    OpenSample();
    StandOn(3);
    SetLifeIDs();
    delays.RunAll();
    ASSERT_FALSE(Editor().AutoSaveOn());
    ASSERT_FALSE(Editor().frameBusyFrame()->isVisible());
    TOverlayAtPageShow overlay(Editor());
    // The move shows "Saving quote..."; the save is on for its whole 250 ms, then ends
    // with the overlay gone.
    const auto savesFor250ms = [&](const char* move, bool overlayStays) {
        SCOPED_TRACE(move);
        EXPECT_EQ(overlay.Texts, std::vector<std::string>{"Saving quote..."});
        overlay.Texts.clear();
        EXPECT_TRUE(Editor().AutoSaveOn());
        delays.Advance(kAutoSaveDelayMs - 1);
        EXPECT_TRUE(Editor().AutoSaveOn());
        if (overlayStays) {
            EXPECT_TRUE(Editor().frameBusyFrame()->isVisible());
            EXPECT_EQ(Busy(), "Saving quote...");
        }
        delays.Advance(1);
        EXPECT_FALSE(Editor().AutoSaveOn());
        EXPECT_FALSE(Editor().frameBusyFrame()->isVisible());
    };
    // Unchanged, so that leaving Policy information saves nothing of its own.
    Q().SetChanged(false);
    dialogs->Answer(mrNo, "login");
    Choose(7);
    ASSERT_EQ(Menu(), 7);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kLoginToSubmit});
    dialogs->Shown.clear();
    // The Application page, once filled, takes the overlay down itself; the save stays on.
    savesFor250ms("entering Application", false);
    // A save that has ended does not stand in the way of the next.
    Choose(3);
    ASSERT_EQ(Menu(), 3);
    savesFor250ms("leaving Application", true);
    Q().SetChanged(true);
    Choose(0);
    ASSERT_EQ(Menu(), 0) << ::testing::PrintToString(dialogs->Texts());
    savesFor250ms("leaving Policy information with changes", false);  // the page fills behind its own text
}

// The page keys of the editor, from a field of the page, take the way a click on the
// menu takes: the gate's overlay, then the page or the gate's refusal.
TEST_F(EditorNavigation, CtrlTabAndCtrlPageKeysStepThePagesThroughTheGate) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    StandOn(3);
    struct TStep {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    const TStep steps[] = {
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 3},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, 2},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 3},
        {"Ctrl+Shift+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.what);
        const int from = Menu();
        // A field of the page has the focus, as while typing.
        auto* field = e.TabControlMain()->currentWidget()->findChild<QLineEdit*>();
        if (field && field->isVisible()) field->setFocus();
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &e;
        QTest::keyClick(focus, s.key, s.modifiers);
        EXPECT_EQ(Busy(), kGateLoading);
        delays.Advance(kGateDelayMs);
        delays.RunAll();
        EXPECT_EQ(Menu(), s.to) << "from " << from << ": " << ::testing::PrintToString(dialogs->Texts());
        EXPECT_EQ(PageIndex(), s.to);
        // The field went with its page: the keyboard is on the new page's tab.
        EXPECT_EQ(QApplication::focusWidget(), e.CorvaneTopMenu1()->Item(s.to));
        dialogs->Shown.clear();
    }
    // From the tab of a page whose leaving checks the page first (the overlay goes and
    // comes again), the keyboard ends on the tab of the page shown.
    StandOn(3);
    e.CorvaneTopMenu1()->Item(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    delays.Advance(kGateDelayMs);
    delays.RunAll();
    ASSERT_EQ(PageIndex(), 4) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(QApplication::focusWidget(), e.CorvaneTopMenu1()->Item(4));
    dialogs->Shown.clear();
    // A refusal of the gate puts the menu back, as after a click, and the keyboard stays
    // on the tab of the page shown; the keys step on from that page.
    StandOn(3);
    Empty(TQuoteTable::Benefits);
    QWidget* before = e.CorvaneTopMenu1()->Item(3);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab, Qt::ControlModifier);
    delays.Advance(kGateDelayMs);
    delays.RunAll();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteNeedsBenefits});
    EXPECT_EQ(Menu(), 3);
    EXPECT_EQ(PageIndex(), 3);
    ASSERT_EQ(QApplication::focusWidget(), before);
    QTest::keyClick(before, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    delays.Advance(kGateDelayMs);
    delays.RunAll();
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(PageIndex(), 2);
}

// Ctrl+Shift+Tab as X delivers it matches two keys of the page keys' shortcut, which Qt
// reports as ambiguous: it steps the pages back all the same.
TEST_F(EditorNavigation, CtrlShiftTabAsTheDesktopSendsItStepsBack) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    StandOn(3);
    QShortcut* back = nullptr;
    for (QShortcut* s : e.findChildren<QShortcut*>())
        if (s->keys().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab))) back = s;
    ASSERT_NE(back, nullptr);
    Q_EMIT back->activatedAmbiguously();
    delays.Advance(kGateDelayMs);
    delays.RunAll();
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(PageIndex(), 2);
}

TEST_F(EditorNavigation, ThePageKeysWaitWhileACalloutOrTheOverlayStandsOverThePages) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    StandOn(1);
    // The overlay over pages left enabled holds the keys as it holds the mouse.
    for (const bool disabled : {false, true}) {
        e.ShowLoading("Busy", disabled, true, true);
        QTest::keyClick(&e, Qt::Key_PageDown, Qt::ControlModifier);
        delays.RunAll();
        EXPECT_EQ(Menu(), 1) << disabled;
        e.HideLoading();
    }
    e.frameLoginPrompt()->ShowLogin([](QObject*) {});
    QTest::keyClick(&e, Qt::Key_PageDown, Qt::ControlModifier);
    delays.RunAll();
    EXPECT_EQ(Menu(), 1);
}

// The overlay over disabled pages takes the keyboard from the field the adviser is in (a
// bank chosen by arrow, a list loading): once it goes, the keyboard is back in that field.
TEST_F(EditorNavigation, TheKeyboardComesBackToItsFieldWhenTheOverlayGoes) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    StandOn(1);
    QLineEdit* field = nullptr;
    for (QLineEdit* l : e.findChildren<QLineEdit*>())
        if (l->isVisible() && l->isEnabled() && !l->isReadOnly() && (l->focusPolicy() & Qt::TabFocus)) {
            field = l;
            break;
        }
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    e.ShowLoading("Busy", true, true, true);
    e.ShowLoading("Still busy", true, true, true);
    e.HideLoading();
    EXPECT_EQ(QApplication::focusWidget(), field);

    // What took the keyboard meanwhile (a button the overlay left enabled) keeps it.
    e.ShowLoading("Busy", true, true, true);
    QAbstractButton* other = nullptr;
    for (QAbstractButton* b : e.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus)) {
            other = b;
            break;
        }
    ASSERT_NE(other, nullptr);
    other->setFocus();
    e.HideLoading();
    EXPECT_EQ(QApplication::focusWidget(), other);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
