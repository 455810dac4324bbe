// The quote editor window through the hand-off: a new quote and a saved one, the
// validation of a saved quote and where it leads, the lock matrix, closing with the save
// question, the quote-name callout, Escape, the busy overlay, the login callout, the
// bulk controller and a reused window.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include "application/wizard/window/framecommisionsplit.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/core/sectionvalues.h"
#include "proposal/window/framereport.h"
#include "proposal/window/framereportrequest.h"
#include <QAccessible>
#include <QComboBox>
#include <QListWidget>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/advisers/window/framepreparedby.h"
#include "app/advisers/window/loginprompt.h"
#include "foundation/dialogservice.h"
#include "platform/exceptions.h"
#include "productmodel/definitions/definitions.h"
#include "proposal/core/illustrativecache.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotebuilder/editor/window/frameinvalidbenefits.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quoteservice/quotealias.h"
#include "quoteservice/validationshelper.h"
#include "services/reachability.h"
#include "quoteservice/quoteservice.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::TakePicture;

// Open without a file name starts a new quote. The checks follow straight on, with no delay run by
// the test in between, so the defaults have to be in place as soon as Open returns.
TEST_F(EditorWindow, ANewQuoteOpensOnThePackagePageWithItsDefaults) {
    TfrmQuoteBuilderMainForm& e = Open();
    EXPECT_EQ(e.size(), QSize(kEditorWidth, kEditorHeight));
    EXPECT_EQ(e.windowTitle(), "New quotation");
    EXPECT_EQ(e.Caption(), "");
    EXPECT_EQ(Name(RootPage()), "TabItemSelectPackage");
    EXPECT_TRUE(e.IsNewQuote());
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    EXPECT_EQ(q.GetQuoteStatus(), 1);
    EXPECT_EQ(q.InsurableInterestSubcode(), 4);
    EXPECT_EQ(q.APPDBVersion(), "3.1.0");
    EXPECT_EQ(q.APPDBDataVersion(), "3.1.0");
    EXPECT_EQ(q.PMDBVersion(), "9.2.5");
    EXPECT_EQ(q.PMDBDataVersion(), "9.2.5");
    EXPECT_EQ(q.CRMClientID(), -1);
    // A broker's new quote carries him, with the whole split.
    EXPECT_EQ(q.IntermediaryCode(), "BR001");
    EXPECT_EQ(e.lblHeader()->text(), kInitialHeader);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    // The streamed text is built only when the expectation fails, so front() is not reached while
    // Shown is empty.
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    // The two are compared as addresses: the shared pointer has to point at the list inside this
    // window's own cache, not at an equal copy. It follows that the pointer must be dropped when a
    // window frees its cache, which the test of windows made on demand checks.
    EXPECT_EQ(SharedIllustrativeValuesList, &e.IllustrativeValuesListCache()->MainIllustrativeValuesList());
    // Every hosted page had the quote objects and the busy pair before it was first filled.
    EXPECT_EQ(e.FrameReport1()->QuoteDAO(), e.QuoteDataEntity());
    // An assertion rather than an expectation, because the next lines go through this pointer and
    // a null one has to end the test here.
    ASSERT_NE(e.frameReportRequestFrame1(), nullptr);
    EXPECT_EQ(e.frameReportRequestFrame1()->Quote(), e.QuoteDataEntity());
    EXPECT_EQ(e.frameReportRequestFrame1()->objectName(), "frameReportRequestFrame1");
    EXPECT_EQ(e.frameReportRequestFrame1()->parentWidget()->objectName(), "tabRequestReports");
    EXPECT_EQ(e.frameCommisionSplit1()->Quote(), e.QuoteDataEntity());
    // One row with the signed-in broker's code: the split is already filled from the new quote,
    // without its page having been opened.
    EXPECT_EQ(e.frameCommisionSplit1()->RowCodes(), std::vector<std::string>{"BR001"});
    TakePicture(e, "quoteeditor_newquote", QSize(kEditorWidth, kEditorHeight));
}

TEST_F(EditorWindow, TheBusyOverlayShowsItsTextAndHoldsThePagesAndMenu) {
    TfrmQuoteBuilderMainForm& e = Open();
    // An empty text gives the standard loading words. With all three flags set, both the pages and
    // the top menu are held.
    e.ShowLoading("", true, true, true);
    EXPECT_TRUE(e.frameBusyFrame()->isVisible());
    EXPECT_EQ(Busy(), "Loading...please wait...");
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    EXPECT_FALSE(e.CorvaneTopMenu1()->isEnabled());
    // Called again with no HideLoading in between: the overlay takes the new text and gives the
    // pages back, so a later call replaces the earlier hold on the pages instead of adding to it.
    e.ShowLoading("Saving...please wait...", false, false, true);
    EXPECT_EQ(Busy(), "Saving...please wait...");
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    // Only the first flag is set here, and the menu is held.
    e.ShowLoading("", true, false, false);
    EXPECT_FALSE(e.CorvaneTopMenu1()->isEnabled());
    // One HideLoading ends the overlay and frees both pages and menu, however many ShowLoading
    // calls came before it. The calls are not counted in pairs.
    e.HideLoading();
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    EXPECT_TRUE(e.CorvaneTopMenu1()->isEnabled());
}

TEST_F(EditorWindow, ASavedQuoteIsValidatedAndOpensOnPreparedFor) {
    const std::string file = SaveSampleQuote();
    TfrmQuoteBuilderMainForm& e = Open(file);
    EXPECT_FALSE(e.IsNewQuote());
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    EXPECT_EQ(Name(MainPage()), "TabPreparedFor");
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), 0);
    // The expected header is put together from the quote's own package code, so it follows the
    // definitions data; only the alias is written out. The form is the description in square
    // brackets, a colon, then the quote's name.
    EXPECT_EQ(e.lblHeader()->text().toStdString(),
              "[" + TPMDefinitionDSNImpl::GetPackageDescr(e.QuoteDataEntity()->PackageCode(), "English") +
                  "]: Sample family");
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    // Opening runs the validation and calculation, which write results into the quote. They must
    // not leave it marked as changed, or closing an untouched quote would ask to save it.
    EXPECT_FALSE(e.QuoteDataEntity()->Changed());
    // Any premium above zero shows that the calculation ran; the exact amount is not this test's
    // concern.
    EXPECT_GT(e.QuoteDataEntity()->TotalMonthlyPremium(), 0);
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::QuoteValidated);
    EXPECT_EQ(e.QuoteFileName(), file);
    TakePicture(e, "quoteeditor_savedquote", QSize(kEditorWidth, kEditorHeight));
}

TEST_F(EditorWindow, AFailedValidationShowsItsErrorAndLeadsWhereItSays) {
    // One saved file serves all the cases. Each case opens it afresh in a new window with its own
    // failing validation.
    const std::string file = SaveSampleQuote();
    struct TCase {
        const char* error;
        const char* dialog;  // empty: the detailed form
        const char* page;
        int menuItem;
    };
    // The first error is shown in the short form, on one line after the opening sentence, and
    // leads to tabFurtherInfo with menu item 3. The adviser message leads to the same page but in
    // the detailed form. The last one matches neither and stays on TabPreparedFor with item 0.
    const std::vector<TCase> cases = {
        {"The inception date is not valid (1608).",
         "This quote did NOT validate and calculate successfully. The inception date is not valid (1608).",
         "tabFurtherInfo", 3},
        {"Please select a financial adviser.", "", "tabFurtherInfo", 3},
        {"The cover is too low.", "", "TabPreparedFor", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.error);
        // The old window goes before the dialogs it was opened with. The dialogs are then reset
        // before new ones are made, because a plain assignment would construct the new object
        // while the old one was still alive.
        editor_.reset();
        dialogs.reset();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        dialogs->Answer(mrOk);
        // The second argument of Open is a hook that receives the window in time for the
        // validation on opening to use what it sets. Here the validation is replaced by one that
        // hands back the case's error and reports failure.
        TfrmQuoteBuilderMainForm& e = Open(file, [&](TfrmQuoteBuilderMainForm& w) {
            w.ValidateAndCalc = [&](std::string& error) {
                error = c.error;
                return false;
            };
        });
        // The count is asserted first, as Last() below needs a dialog to refer to.
        ASSERT_EQ(dialogs->Shown.size(), 1u);
        const auto& shown = dialogs->Last();
        EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
        TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
        // The detailed text can be put together only after opening, since it quotes the life
        // assured and the benefit from the loaded quote. It has four lines: the failure, the
        // error, the person with the birth date, and the benefit's description.
        const std::string detailed = "This quote did NOT validate and calculate successfully. \n" + std::string(c.error) +
                                     "\n" + q.LifeAssuredFirstName() + " " + q.LifeAssuredSurname() + " (" +
                                     q.LifeAssuredDateOfBirthAsString() + ")\n" + q.BenefitReadibleDescription();
        // An empty C string starts with its terminating zero, so *c.dialog is false for it and the
        // detailed text is the one expected.
        EXPECT_EQ(shown.Text, *c.dialog ? std::string(c.dialog) : detailed);
        EXPECT_EQ(Name(MainPage()), c.page);
        EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), c.menuItem);
        // Menu item 3 has tabs of its own, so the inner tab is checked as well; the outer page
        // alone would not show where the adviser lands.
        if (c.menuItem == 3) {
            EXPECT_EQ(Name(e.TabControlFurtherInfo()->currentWidget()), "tabPolicyInfo");
        }
        EXPECT_FALSE(q.Changed());
    }
}

TEST_F(EditorWindow, AQuoteThatCannotBeOpenedIsToldAndLeft) {
    const std::string file = SaveSampleQuote();
    dialogs->Answer(mrOk);
    TfrmQuoteBuilderMainForm& e = Open(file, [](TfrmQuoteBuilderMainForm& w) {
        // A validation that throws is handled apart from one that returns false: the window tells
        // the reason and then leaves. The return type has to be written out, because a body that
        // only throws would be deduced as void and could not stand in for a function returning
        // bool.
        w.ValidateAndCalc = [](std::string&) -> bool { throw Exception("The rate table is missing."); };
    });
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text,
              "The quote could not be opened: The rate table is missing. Please check the logs for more information.");
    // This rules out one state only, a window already hidden but still marked busy. Busy and
    // visible is accepted here, since the closing may still be waiting for its delay.
    EXPECT_FALSE(e.WindowStateBusy() && !e.isVisible());
    // The closing comes after the message by way of the delays, so the clock is moved on before
    // the window is expected to be gone. One hide is counted, not two.
    delays.Advance(250);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(hides, 1);
}

TEST_F(EditorWindow, TheLockMatrixLeavesOnlyWhatTheStatusAllows) {
    const std::string file = SaveSampleQuote();
    TfrmQuoteBuilderMainForm& e = Open(file);
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    // Enabled on its own account: a page inside a disabled one keeps its own state.
    const auto OwnEnabled = [this](const char* name) { return !Control(name)->testAttribute(Qt::WA_ForceDisabled); };
    // Some columns stand for several pages. preparedFor covers TabPreparedFor, TabBenefits and
    // tabLiveBenefitBuilder; commission covers TabCommision and tabPolicyInfo; policyInformation
    // is tabFurtherInfo; locked is what ApplyQuoteLockState returns.
    struct TCase {
        const char* what;
        std::function<void()> set;
        bool locked, preparedFor, policyInformation, commission, reports, banner;
    };
    // The setters hold the quote by reference and run inside the loop, not while the table is
    // built. Status 5, for example, locks the quote and leaves tabFurtherInfo open, while 6 closes
    // that page, opens TabCommision and shows the submitted banner.
    const std::vector<TCase> cases = {
        {"open", [&] { q.SetQuoteStatus(2); }, false, true, true, true, true, false},
        {"a life in status 3", [&] { q.SetLifeAssuredQuoteStatus(3); }, true, false, true, false, false, false},
        {"a life in status 4", [&] { q.SetLifeAssuredQuoteStatus(4); }, true, false, true, false, false, false},
        {"quote status 5", [&] { q.SetQuoteStatus(5); }, true, false, true, false, false, false},
        {"submitted (6)", [&] { q.SetQuoteStatus(6); }, true, false, false, true, false, true},
        {"submitted (7)", [&] { q.SetQuoteStatus(7); }, true, false, false, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an unlocked editor, quote status 2 and life status 1. Without this
        // the life status 4 of the third row would still be set in the rows after it and could
        // lock the quote by itself, hiding what the quote status does.
        e.UnlockQuoteEditing();
        q.SetQuoteStatus(2);
        q.SetLifeAssuredQuoteStatus(1);
        c.set();
        EXPECT_EQ(e.ApplyQuoteLockState(), c.locked);
        EXPECT_EQ(OwnEnabled("TabPreparedFor"), c.preparedFor);
        EXPECT_EQ(OwnEnabled("TabBenefits"), c.preparedFor);
        EXPECT_EQ(OwnEnabled("tabLiveBenefitBuilder"), c.preparedFor);
        EXPECT_EQ(OwnEnabled("tabFurtherInfo"), c.policyInformation);
        EXPECT_EQ(OwnEnabled("TabCommision"), c.commission);
        EXPECT_EQ(OwnEnabled("tabPolicyInfo"), c.commission);
        EXPECT_EQ(OwnEnabled("tabRequestReports"), c.reports);
        // isHidden() reads the banner's own state. isVisible() would also depend on the page
        // around it being shown.
        EXPECT_EQ(!Control("RectangleQuoteSubmitted")->isHidden(), c.banner);
    }
}

TEST_F(EditorWindow, AnUnchangedQuoteClosesWithoutAQuestion) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // Bulk mode is switched on by hand so that the checks at the end can see the closing switch it
    // off again and set the step back to None.
    TConfigReader::SetBulkQuoteActive(true, 1);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_EQ(Busy(), "Closing...please wait");
    EXPECT_TRUE(e.WindowStateBusy());
    // It closes once its overlay is painted: nothing before the event loop turns.
    EXPECT_TRUE(e.isVisible());
    // Advancing by nothing runs what was queued with no waiting time. The click only puts up the
    // overlay and queues the closing.
    delays.Advance(0);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(e.WindowStateBusy());
    EXPECT_FALSE(TConfigReader::IsBulkQuoteActive());
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::None);
}

TEST_F(EditorWindow, AChangedQuoteAsksAndCancelKeepsItOpen) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.QuoteDataEntity()->SetChanged(true);
    dialogs->Answer(mrCancel);
    e.close();  // the window's own close request takes the same way
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    const auto& asked = dialogs->Last();
    EXPECT_EQ(asked.Text, "Do you want to save the quote before closing it?");
    EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(asked.Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
    EXPECT_EQ(asked.Default, TMsgDlgBtn::mbYes) << "Enter keeps the work";
    // Runs whatever is still queued, to show that Cancel left no closing behind that would hide
    // the window a moment later.
    delays.RunAll();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(hides, 0);

    // The quote is still marked as changed, so Back asks again. No closes it without a save.
    dialogs->Answer(mrNo);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.Advance(250);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(hides, 1);
}

TEST_F(EditorWindow, TheApplicationPageAsksForAnswersNotSaved) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // Entering the page asks a signed-out adviser to sign in first; No stays there.
    dialogs->Answer(mrNo, "login");
    e.TabControlMain()->setCurrentIndex(7);
    // A section's answer written into the quote's store, not into its changed flag.
    e.QuoteDataEntity()->Store(TQuoteStore::FullApplication)->SetValues("1_txtSection4AHeight", "182");
    // The changed flag is still off, so the question that follows can come only from the stored
    // answers. Without this check the test could pass for the wrong reason.
    ASSERT_FALSE(e.QuoteDataEntity()->Changed());
    dialogs->Answer(mrCancel);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{kLoginToSubmit, "Do you want to save the quote before closing it?"}));
    // Left on another page, the answer is still not saved.
    e.ChangeMenu(7, 3, true);
    delays.RunAll();
    dialogs->Shown.clear();
    dialogs->Answer(mrCancel);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kSaveBeforeClosing});
    EXPECT_TRUE(e.isVisible());
    // Saved, the answer no longer asks.
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.RunAll();
    // The save puts its own texts on the list, so they are cleared before Back is pressed and the
    // list can be compared with an empty one.
    dialogs->Shown.clear();
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    // Comparing the texts with an empty list prints any unexpected question when it fails, which a
    // check of empty() would not.
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
    delays.RunAll();
    EXPECT_FALSE(e.isVisible());
}

TEST_F(EditorWindow, AnAnswerTypedInTheOpenSectionAsksBeforeClosing) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // Queued before the page change because entering the Application page brings up the login
    // question. No leaves the adviser signed out but on the page.
    dialogs->Answer(mrNo, "login");
    e.ChangeMenu(7, 7, true);
    delays.RunAll();
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    vx::testing::Click(&hub, "CirclePolicyHolder");
    delays.RunAll();
    QApplication::processEvents();
    auto* previous = vx::testing::FindControl<QLineEdit>(&hub, "txtSection1PreviousSurname");
    ASSERT_NE(previous, nullptr);
    // The field must really be on show. It could be found in a section that never opened, and
    // typing there would prove nothing.
    ASSERT_TRUE(previous->isVisible());
    // Nothing leaves the section between this typing and Back, so the closing check has to take in
    // what stands in the open section's fields, not just answers stored earlier.
    vx::testing::TypeInto(&hub, "txtSection1PreviousSurname", "Venter");
    dialogs->Shown.clear();
    dialogs->Answer(mrCancel);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kSaveBeforeClosing});
    EXPECT_TRUE(e.isVisible());
}

// Escape closes what stands on top first, wherever the focus is: the open section goes
// back to the hub as its back button does, keeping what was typed, with no question.
TEST_F(EditorWindow, EscapeInASectionGoesBackToTheHubWithoutAQuestion) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    dialogs->Answer(mrNo, "login");
    e.ChangeMenu(7, 7, true);
    delays.RunAll();
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    auto* sections = vx::testing::FindControl<QStackedWidget>(&hub, "TabControlApplicationMain");
    ASSERT_NE(sections, nullptr);
    vx::testing::Click(&hub, "CirclePolicyHolder");
    delays.RunAll();
    QApplication::processEvents();
    // Shows that the section did open. If the hub were still on its main page, the later check for
    // TabItemMainPage would pass without Escape having done anything.
    ASSERT_NE(sections->currentWidget()->objectName(), "TabItemMainPage");
    vx::testing::TypeInto(&hub, "txtSection1PreviousSurname", "Venter");
    auto* previous = vx::testing::FindControl<QLineEdit>(&hub, "txtSection1PreviousSurname");
    // The key goes to a focused edit field, not to the window, so Escape has to work from inside a
    // control.
    previous->setFocus();
    dialogs->Shown.clear();
    // No question is expected from the first Escape. This answer is for the second one, pressed on
    // the hub further down.
    dialogs->Answer(mrCancel);
    QTest::keyClick(previous, Qt::Key_Escape);
    delays.RunAll();
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(sections->currentWidget()->objectName(), "TabItemMainPage");
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.TabControlMain()->currentIndex(), 7);
    // The section's answer is kept, as its back button keeps it.
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    // The key is built by StoreKey from the applicant's sequence number and the control's name,
    // because answers are kept for each person. Reading the value back shows that Escape stored
    // the text and did not drop it.
    EXPECT_EQ(q.Store(TQuoteStore::FullApplication)
                  ->Values(vx::sectionvalues::StoreKey(q.ApplicantSeqNo(), "txtSection1PreviousSurname")),
              "Venter");
    // On the hub itself Escape leaves the editor's way: the question, whose Cancel stays.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kSaveBeforeClosing});
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbYes);
    EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, EscapeClosesTheClientPickerBeforeTheEditor) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // Marked as changed so that an Escape which got past the picker to the editor would show
    // itself at once by the save question.
    e.QuoteDataEntity()->SetChanged(true);
    delays.RunAll();
    dialogs->Shown.clear();
    vx::testing::Click(e.FrameCRMDetails1(), "LayoutAncillaryBenefits");
    delays.RunAll();
    ASSERT_EQ(e.TabControlPreparedFor()->currentIndex(), 1) << "the picker shows";
    // The picker's first edit field takes the focus if there is one, otherwise the key goes to the
    // window. The result has to be the same both ways.
    QWidget* focus = e.frameSelectCRMUser1()->findChild<QLineEdit*>();
    if (focus) focus->setFocus();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&e), Qt::Key_Escape);
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(e.TabControlPreparedFor()->currentWidget()->objectName(), "TabItemPreparedForLeft");
    // The same on the insured lives page.
    e.ChangeMenu(1, 1, true);
    delays.RunAll();
    dialogs->Shown.clear();
    clients::TframeBenefitBuilder& lives = *e.frameBenefitBuilder1();
    // The handler of the menu entry is called directly, which opens the picker without driving a
    // popup menu.
    lives.ListBoxLifeAssuredItemPopupExistingUserClick();  // the add menu's existing client
    delays.RunAll();
    ASSERT_TRUE(lives.frameSelectCRMUser1()->isVisible()) << "the lives page's picker shows";
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_FALSE(lives.frameSelectCRMUser1()->isVisible());
    // A drop-down open on the page closes first, with no question either.
    auto* combo = vx::testing::FindControl<QComboBox>(lives.FrameCRMDetails1(), "Title");
    ASSERT_NE(combo, nullptr);
    // The list opens as a popup with a view of its own, so the key below is sent to that view.
    // Only the list may close; the changed quote would give away an Escape that went further.
    combo->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    dialogs->Answer(mrCancel);
    // Nothing stands on top any more, so the same key now reaches the editor and brings up the
    // question.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kSaveBeforeClosing});
    EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, YesOnANamedQuoteSavesItAtOnceAndCloses) {
    const std::string file = SaveSampleQuote("Named quote");
    TfrmQuoteBuilderMainForm& e = Open(file);
    // The file is removed once the quote is loaded, so finding it again later proves that this
    // save wrote it. The window still knows the name and path.
    fs::remove(file);
    e.QuoteDataEntity()->SetChanged(true);
    dialogs->Answer(mrYes);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    // A quote that already has a name does not go through the name callout; Yes goes straight to
    // saving.
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(Busy(), "Saving quote...");
    EXPECT_FALSE(fs::exists(file)) << "saved a moment later, once the overlay shows";
    // Saved once the overlay has painted, and closed once the closing's has: no time passes.
    delays.Advance(0);
    EXPECT_TRUE(fs::exists(file));
    // Closing may already have freed the quote, so either no quote or an unchanged one is right.
    // The null test comes first to keep the second call off a null pointer.
    EXPECT_TRUE(!e.QuoteDataEntity() || !e.QuoteDataEntity()->Changed());
    ASSERT_FALSE(dialogs->Texts().empty());
    EXPECT_EQ(dialogs->Texts().back(), "The quote has been saved successfully.");
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(e.QuoteFileName(), file);
}

TEST_F(EditorWindow, YesOnAnUnnamedQuoteOpensTheCalloutWhoseCloseLeavesWithoutSaving) {
    TfrmQuoteBuilderMainForm& e = Open();
    // A life and a benefit on the new quote, without a name.
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    vx::testing::TQuoteFixtureSpec one{1, 1, 0, true};
    vx::testing::BuildQuoteFixture(q, one);
    q.SetApplicantClientFirstname("Anna");
    q.SetApplicantClientSurname("Smit");
    q.SetApplicantClientDateOfBirth(EncodeDate(1980, 1, 2));
    // The name is blanked and the changed flag set after the fixture is built, so that Yes has an
    // unsaved quote with no name to deal with.
    q.SetAlias("");
    q.SetChanged(true);
    // Puts a file under the name that would be proposed first, so the proposal has to move on:
    // \"Anna Smit (1980-01-02)\" is taken and becomes \"Anna Smit (1980-01-02) (0)\". The stream
    // is a temporary and is closed at the end of this statement, so the file is there before the
    // click.
    std::ofstream(fs::path(Folders().sQuoteLibPath) / "Anna Smit (1980-01-02).ini") << "taken";
    dialogs->Answer(mrYes);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(e.txtVextaName()->text(), "Anna Smit (1980-01-02) (0)");
    EXPECT_EQ(e.QuoteFileName(), (fs::path(Folders().sQuoteLibPath) / "Anna Smit (1980-01-02) (0).ini").string());
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    // This callout was opened by the closing question, so its Close carries on with the closing
    // and drops the changes. When the Save button opened it, Close only returns to the editor.
    vx::testing::Click(&e, "btnCloseSaveWindow");
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(Busy(), "Closing...please wait");
    delays.Advance(250);
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(fs::exists(e.QuoteFileName()));
}

TEST_F(EditorWindow, AQuoteWithoutLivesCannotBeSaved) {
    TfrmQuoteBuilderMainForm& e = Open();
    // The answer is for the refusal message. A quote without lives is turned away before the name
    // callout opens.
    dialogs->Answer(mrOk);
    vx::testing::Click(&e, "ImageSaveFQuote");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNotEnoughToSave});
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
}

TEST_F(EditorWindow, EscapeClosesTheLoginPanelFirstThenAsksToSave) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.QuoteDataEntity()->SetChanged(true);
    // The handler is empty because the login is never completed here; the panel only has to stand
    // open.
    e.frameLoginPrompt()->ShowLogin([](QObject*) {});
    ASSERT_FALSE(e.CalloutPanelLogin()->isHidden());
    EXPECT_TRUE(Dimmed());
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.CalloutPanelLogin()->isHidden());
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(dialogs->Shown.empty());
    dialogs->Answer(mrCancel);
    // The same key on the same window now finds no panel in front, so it is taken as a wish to
    // leave.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Do you want to save the quote before closing it?"});
    EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, TheLoginCalloutStandsOverTheDimmedEditor) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.frameLoginPrompt()->ShowLogin([](QObject*) {});
    EXPECT_TRUE(Dimmed());
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    EXPECT_FALSE(e.TabControlRoot()->isEnabled());
    const QRect panel = e.CalloutPanelLogin()->geometry();
    const QRect area = e.LayoutMain()->geometry();
    EXPECT_TRUE(area.contains(panel)) << "panel " << panel.width() << "x" << panel.height();
    // One pixel of play is allowed for whole-number halving. An area 1001 wide has its centre at
    // 500; a panel 400 wide starts at 300, ends at 699 and has its centre at 499.
    EXPECT_LE(std::abs(panel.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(panel.center().y() - area.center().y()), 1);
    delays.Advance(30);
    TakePicture(e, "quoteeditor_login", QSize(kEditorWidth, kEditorHeight));
    e.HideLoginScreen();
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    EXPECT_TRUE(e.TabControlRoot()->isEnabled());
}

TEST_F(EditorWindow, TheBulkControllerStepsAQuoteThroughAndClosesIt) {
    const std::string file = SaveSampleQuote();
    // All bulk settings are in place before Open, as the window has to find them while it opens
    // the quote. The step starts at Opened and is moved on by the validation.
    TConfigReader::SetBulkTesting(true);
    TConfigReader::SetBulkQuoteActive(true, 1);
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Opened);
    std::vector<std::pair<int, int>> gate;
    TfrmQuoteBuilderMainForm& e = Open(file, [&](TfrmQuoteBuilderMainForm& w) {
        // The gate of a later issue, standing in for the proposal and the application.
        w.LoadMenu = [&](int from, int to) {
            gate.emplace_back(from, to);
            TConfigReader::SetBulkQuoteCurrentStep(to == 4 ? TBulkQuoteCurrentStep::ProposalValidated
                                                           : TBulkQuoteCurrentStep::Submitted);
        };
    });
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::QuoteValidated);
    // Pins the first tick to 1000 ms, with nothing at 999. From there the times add up: page
    // change at 1050, next step at 1060, second change at 1110, Closing at 1120, and the window
    // gone by 1420.
    delays.Advance(999);
    EXPECT_TRUE(gate.empty());
    delays.Advance(1);
    // The step is set at the tick and the page change follows 50 ms later, so the gate list is
    // still one call behind at this point.
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::ProposalValidating);
    delays.Advance(50);
    ASSERT_EQ(gate.size(), 1u);
    EXPECT_EQ(gate[0], std::make_pair(0, 4));
    delays.Advance(10);
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::ApplicationValidating);
    delays.Advance(50);
    ASSERT_EQ(gate.size(), 2u);
    EXPECT_EQ(gate[1], std::make_pair(4, 7));
    delays.Advance(10);
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::Closing);
    EXPECT_TRUE(e.isVisible());
    // The first 50 ms start the closing and the 250 ms let it finish, as in the other closing
    // tests. No question comes up in a bulk run here.
    delays.Advance(50 + 250);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_FALSE(TConfigReader::IsBulkQuoteActive());
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::None);
    // The controller has stopped: nothing more comes of it.
    delays.Advance(1000);
    EXPECT_EQ(delays.Pending(), 0);
    EXPECT_EQ(gate.size(), 2u);
}

TEST_F(EditorWindow, AReusedWindowRunsItsShowSequenceForEachQuote) {
    // With this off, closing hides the window and keeps it, so the same object can be opened
    // again.
    TConfigReader::SetCreateFormsDynamically(false);
    TfrmQuoteBuilderMainForm& e = Open();
    EXPECT_GT(e.PackagePage()->Model().rowCount(), 0);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.Advance(250);
    ASSERT_FALSE(e.isVisible());
    // Kept for the run: its objects stay, only the illustrative values are emptied.
    EXPECT_NE(e.QuoteDataEntity(), nullptr);
    // Puts the window back to not yet shown. The next Open then runs the whole show sequence
    // instead of taking the window as already filled.
    e.ClearComponents();
    EXPECT_FALSE(e.AlreadyShowed());
    EXPECT_EQ(e.frameReportRequestFrame1()->ListBoxArchivedReports()->count(), 0);
    const std::string file = SaveSampleQuote();
    // The result is not needed: the same window is used again, so the reference e still holds.
    Open(file);
    EXPECT_TRUE(e.AlreadyShowed());
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    EXPECT_EQ(e.frameReportRequestFrame1()->Quote(), e.QuoteDataEntity());
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::QuoteValidated);
}

TEST_F(EditorWindow, WindowsMadeOnDemandFreeTheirQuoteOnClosing) {
    // With this on, closing frees the quote. The window object itself is still there, which is why
    // e can be asked for it afterwards.
    TConfigReader::SetCreateFormsDynamically(true);
    TfrmQuoteBuilderMainForm& e = Open();
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.Advance(250);
    EXPECT_EQ(e.QuoteDataEntity(), nullptr);
    // The shared pointer pointed into this window's cache, so it has to be emptied together with
    // it or it would dangle.
    EXPECT_EQ(SharedIllustrativeValuesList, nullptr);
    // The setting is held by the configuration and not by the window, so it is put back for the
    // tests that follow.
    TConfigReader::SetCreateFormsDynamically(false);
}

}  // namespace
}  // namespace vx::quoteeditor::testing

namespace vx::quoteeditor::testing {
namespace {

TEST_F(EditorWindow, TheInvalidBenefitsListTakesOverAndTheBackArrowReturns) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // OnShowInvalidBenefit() hands out the stored handler. It is checked first because calling an
    // empty one would throw; the second pair of brackets on the next line is the call itself.
    ASSERT_TRUE(e.ValidationsHelper()->OnShowInvalidBenefit());
    e.ValidationsHelper()->OnShowInvalidBenefit()("These benefits are no longer valid");
    EXPECT_EQ(Name(RootPage()), "TabItemInvalidBenefits");
    EXPECT_EQ(e.frameInvalidBenefits1()->InvalidHeading(), "These benefits are no longer valid");
    // Its calculated values went with it.
    EXPECT_EQ(e.QuoteDataEntity()->TotalMonthlyPremium(), 0);
    // With the list in front, Back returns to the quote's pages. It neither closes the editor nor
    // asks anything.
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, EnterInTheNameFieldSavesUnderThatNameAMomentLater) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    q.SetAlias("");
    const std::string proposed = QuoteAliasCandidate(QuoteAliasApplicant(q), TQuoteAliasForms::BirthDateIDOrNames, -1);
    // Name and file name are both emptied, so the loaded sample counts as a quote not saved yet
    // and Save opens the callout.
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(e.txtVextaName()->text().toStdString(), proposed);
    EXPECT_EQ(e.QuoteFileName(), QuoteLibraryFile(proposed));
    e.txtVextaName()->clear();
    QTest::keyClick(e.txtVextaName(), Qt::Key_Return);
    // Enter saves 50 ms after the key, so the same time has to pass before the missing file means
    // anything. Checked at once, it would be missing either way.
    delays.Advance(50);
    EXPECT_FALSE(fs::exists(e.QuoteFileName())) << "an empty name saves nothing";
    EXPECT_TRUE(dialogs->Shown.empty()) << "Enter without a name presses nothing";
    vx::testing::TypeInto(&e, "txtVextaName", "Smith cover");
    QTest::keyClick(e.txtVextaName(), Qt::Key_Return);
    // Not there yet right after the key. The save belongs to the delay, which the next line runs.
    EXPECT_FALSE(fs::exists(QuoteLibraryFile("Smith cover")));
    delays.Advance(50);
    EXPECT_TRUE(fs::exists(QuoteLibraryFile("Smith cover")));
    EXPECT_EQ(e.QuoteFileName(), QuoteLibraryFile("Smith cover"));
    EXPECT_EQ(q.Alias(), "Smith cover");
    // The callout tells it and stays until Close.
    EXPECT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(e.lblSaveStatus()->text(), "The quote has been saved.");
    // Heard without the focus going there: an alert of that text.
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(e.lblSaveStatus());
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->role(), QAccessible::AlertMessage);
    EXPECT_EQ(said->text(QAccessible::Name), "The quote has been saved.");
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    vx::testing::Click(&e, "btnCloseSaveWindow");
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    EXPECT_TRUE(e.isVisible());
}

// The save callout by keyboard: Tab goes as it is drawn, name, Close, Save, and round
// again without leaving for the dimmed page; Close gives the keyboard back to the Save
// button that opened it.
TEST_F(EditorWindow, TabGoesRoundTheSaveCalloutAsItIsDrawn) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    // A quote not saved yet: the callout asks for its name.
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    ASSERT_EQ(QApplication::focusWidget(), e.txtVextaName());
    // Starting from the name field, four steps forward pass Close, Save and the name and end on
    // Close again, which shows that the round is closed.
    EXPECT_EQ(vx::testing::TabStops(4),
              (std::vector<std::string>{"btnCloseSaveWindow", "btnSaveQuote", "txtVextaName", "btnCloseSaveWindow"}));
    // Three steps back from Close pass the name and Save and end on Close, so the Space below
    // presses that button.
    EXPECT_EQ(vx::testing::TabStops(3, true),
              (std::vector<std::string>{"txtVextaName", "btnSaveQuote", "btnCloseSaveWindow"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "ImageSaveFQuote");
}

// Saved by Enter in the name: the name and Save go dim, and the keyboard goes to the
// callout's Close, not on to the editor's Back behind it; Enter there closes the callout.
TEST_F(EditorWindow, SavedFromTheCalloutTheKeyboardStandsOnItsClose) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_EQ(QApplication::focusWidget(), e.txtVextaName());
    e.txtVextaName()->clear();
    QTest::keyClicks(e.txtVextaName(), "Keyboard cover");
    QTest::keyClick(e.txtVextaName(), Qt::Key_Return);
    // The save that Enter starts runs in this delay; the focus can move to Close only after it.
    delays.Advance(50);
    ASSERT_TRUE(fs::exists(QuoteLibraryFile("Keyboard cover")));
    ASSERT_EQ(e.lblSaveStatus()->text(), "The quote has been saved.");
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->objectName().toStdString(), "btnCloseSaveWindow");
    // The key is sent to whichever widget has the focus. Had the focus slipped to the editor's
    // Back, this would start closing the editor, so the window still being visible matters.
    QTest::keyClick(now, Qt::Key_Return);
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, TheSaveCalloutMakesRoomForItsSavedNote) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    // A quote not saved yet: the callout asks for its name.
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    e.txtVextaName()->clear();
    vx::testing::TypeInto(&e, "txtVextaName", "Smith cover");
    // The button saves within the click, unlike Enter in the field, so the status can be read
    // without moving the clock.
    vx::testing::Click(&e, "btnSaveQuote");
    ASSERT_EQ(e.lblSaveStatus()->text(), "The quote has been saved.");
    // Lets the layout settle after the note has appeared; before that the sizes could still be the
    // old ones.
    QApplication::processEvents();
    for (const char* name : {"btnCloseSaveWindow", "btnSaveQuote", "lblSaveStatus", "txtVextaName"}) {
        auto* w = e.CalloutPanelSaveReport()->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        // The height must reach the full size hint, while the width need only reach the minimum
        // hint, since a field may be narrower than it would like without its content being cut in
        // height.
        EXPECT_GE(w->height(), w->sizeHint().height()) << name << " is squashed";
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name << " is cut";
    }
    vx::testing::TakePicture(e, "editor_save_callout_saved");
    vx::testing::Click(&e, "btnCloseSaveWindow");
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
}

// A network watch the test speaks for.
class TSpokenNetwork : public INetworkStateSource {
public:
    // The source is made by the factory and handed over as a unique_ptr, so the test has no hold
    // on the object. Keeping the handler in a static lets the test speak through it. It outlives
    // the test and has to be emptied at the end.
    static inline std::function<void(TNetworkState)> Say;
    void Start(std::function<void(TNetworkState)> handler) override {
        Say = std::move(handler);
        active_ = true;
    }
    // Only the active mark is cleared; the handler stays in Say until the test drops it.
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }

private:
    bool active_ = false;
};

TEST_F(EditorWindow, TheOnlinePagesSayWithinASecondWhenTheInternetGoes) {
    // The factory must be in place before detection starts, because that is when the source is
    // made and its handler stored. Without it Say would be empty, and calling it would throw.
    SetNetworkStateSourceFactory([] { return std::make_unique<TSpokenNetwork>(); });
    TCheckInternet::StartInternetDetection({});
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    delays.RunAll();
    QLabel* hub = e.frameFullApplication()->findChild<QLabel*>("lblNoInternet");
    QLabel* reports = e.frameReportRequestFrame1()->findChild<QLabel*>("lblNoInternet");
    ASSERT_TRUE(hub && reports);
    // Nothing heard yet: a tick claims nothing.
    e.TimerCheckInternetTimer();
    EXPECT_TRUE(hub->isHidden());
    EXPECT_TRUE(reports->isHidden());
    EXPECT_TRUE(e.TimerCheckInternet()->isActive());
    EXPECT_EQ(e.TimerCheckInternet()->interval(), 1000);
    struct TCase {
        TNetworkState state;
        bool labelShown;
    };
    // Gone, back and gone again: the third case shows that the labels return after having been
    // hidden once, not just on the first loss.
    for (const TCase c : {TCase{TNetworkState::nsNotConnected, true}, TCase{TNetworkState::nsConnected, false},
                          TCase{TNetworkState::nsNotConnected, true}}) {
        SCOPED_TRACE(int(c.state));
        TSpokenNetwork::Say(c.state);
        // The editor's timer runs in real time here, once a second, so the wait turns the event
        // loop for up to five seconds. A label is right when isHidden() differs from labelShown:
        // shown means hidden is false against an expected true.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hub->isHidden() != c.labelShown && reports->isHidden() != c.labelShown; },
                                    5000));
    }
    // A hidden editor asks no more.
    e.hide();
    EXPECT_FALSE(e.TimerCheckInternet()->isActive());
    // Detection is shut down before its factory is taken away, and the stored handler goes last.
    // All three are shared beyond this test and would otherwise reach into the next one.
    TCheckInternet::Shutdown();
    SetNetworkStateSourceFactory({});
    TSpokenNetwork::Say = {};
}

// What a save wrote is what the quote holds: Back right after it leaves without a question,
// whichever page the save was made on and whichever way the name was given.
TEST_F(EditorWindow, BackRightAfterASaveClosesWithoutAQuestion) {
    struct TCase {
        const char* what;
        int page;
        bool named;
    };
    // The unnamed case saves as \"Smith cover\", a file of its own, so the sample file is still
    // there for the last case to open.
    const TCase cases[] = {
        {"a named quote on Prepared for", 0, true},
        {"a named quote on Policy information", 3, true},
        {"a quote named in the callout", 0, false},
        {"a named quote on Application", 7, true},
    };
    const std::string file = SaveSampleQuote();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous window is destroyed before the count is set to zero, so the single hide
        // expected at the end belongs to this case alone.
        editor_.reset();
        hides = 0;
        TfrmQuoteBuilderMainForm& e = Open(file);
        delays.RunAll();
        dialogs->Answer(mrNo, "login");
        if (c.page != 0) e.ChangeMenu(c.page, c.page, true);
        delays.RunAll();
        QApplication::processEvents();
        // Marked only after the page has been opened, so that the save has a change to clear
        // whatever the page did while filling.
        e.QuoteDataEntity()->SetChanged(true);
        if (!c.named) {
            e.QuoteDataEntity()->SetAlias("");
            e.SetQuoteFileName("");
        }
        dialogs->Shown.clear();
        vx::testing::Click(&e, "ImageSaveFQuote");
        delays.RunAll();
        if (!c.named) {
            ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
            e.txtVextaName()->clear();
            vx::testing::TypeInto(&e, "txtVextaName", "Smith cover");
            vx::testing::Click(&e, "btnSaveQuote");
            delays.RunAll();
            // After a save the callout stays and holds the pages until Close, so it is closed
            // before Back is tried.
            vx::testing::Click(&e, "btnCloseSaveWindow");
        }
        delays.RunAll();
        QApplication::processEvents();
        EXPECT_FALSE(e.QuoteDataEntity()->Changed());
        // Drops the texts shown by the save; what Back might ask is then the only thing left to
        // find.
        dialogs->Shown.clear();
        vx::testing::Click(&e, "LayoutSubItemsGoBack");
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
        delays.RunAll();
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(hides, 1);
    }
}

TEST_F(EditorWindow, ANameTooLongIsRefusedAtTheFieldAndTheCalloutStaysUsable) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    QPushButton* save = e.CalloutPanelSaveReport()->findChild<QPushButton*>("btnSaveQuote");
    e.txtVextaName()->clear();
    EXPECT_TRUE(e.lblQuoteNameTooLong()->isHidden());
    // Typed and not set, so the check has to react as the text grows past the limit.
    vx::testing::TypeInto(&e, "txtVextaName", QString(300, QChar('a')));
    QApplication::processEvents();
    // Told under the field, inside the callout; nothing is cut from what was typed.
    EXPECT_EQ(e.txtVextaName()->text().size(), 300);
    EXPECT_FALSE(e.lblQuoteNameTooLong()->isHidden());
    EXPECT_EQ(e.lblQuoteNameTooLong()->text().toStdString(), kQuoteNameTooLong);
    EXPECT_LE(e.lblQuoteNameTooLong()->geometry().right(), e.CalloutPanelSaveReport()->contentsRect().right());
    EXPECT_FALSE(save->isEnabled());
    vx::testing::TakePicture(e, "editor_save_callout_name_too_long");
    // Enter saves nothing and shows nothing more.
    QTest::keyClick(e.txtVextaName(), Qt::Key_Return);
    delays.RunAll();
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    std::error_code ec;
    // The form with an error code is needed: a name of 300 characters can be longer than the file
    // system takes, and the plain form would throw then instead of returning false.
    EXPECT_FALSE(fs::exists(QuoteLibraryFile(std::string(300, 'a')), ec));
    // The field still takes text; shortened, the name saves.
    EXPECT_TRUE(e.txtVextaName()->isEnabled());
    // A name of 100 characters is within the limit. Setting it must take the note away and free
    // the button at once, without another event.
    e.txtVextaName()->setText(QString(100, 'a'));
    EXPECT_TRUE(e.lblQuoteNameTooLong()->isHidden());
    EXPECT_TRUE(save->isEnabled());
    e.txtVextaName()->clear();
    vx::testing::TypeInto(&e, "txtVextaName", "Smith cover");
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_TRUE(fs::exists(QuoteLibraryFile("Smith cover")));
    EXPECT_EQ(e.lblSaveStatus()->text(), "The quote has been saved.");
}

TEST_F(EditorWindow, AFailedSaveLeavesTheCalloutUsable) {
    TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    // Takes the place of the real saving and reports failure, so the error path runs without a
    // broken disk or folder.
    e.SaveQuoteStep = [] { return false; };
    vx::testing::Click(&e, "ImageSaveFQuote");
    e.txtVextaName()->clear();
    vx::testing::TypeInto(&e, "txtVextaName", "Smith cover");
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSaveFailed});
    EXPECT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_TRUE(e.txtVextaName()->isEnabled());
    EXPECT_TRUE(e.CalloutPanelSaveReport()->findChild<QPushButton*>("btnSaveQuote")->isEnabled());
    // An empty step gives the normal saving back. The name typed before is still in the field, so
    // the second click saves under it without typing it again.
    e.SaveQuoteStep = {};
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_TRUE(fs::exists(QuoteLibraryFile("Smith cover")));
}

TEST_F(EditorWindow, TheFramesThatStandTakeTheProtocolAsTheyAre) {
    vx::testing::TFrameTestHost host;
    advisers::TframePreparedBy preparedBy;
    // The adapter works on the frame it is given and does not replace it. Locals are destroyed in
    // reverse order, so the adapter goes before the frame it refers to, and the host outlasts
    // both.
    std::unique_ptr<TFrameProtocolAdapter> adapter = AdaptPreparedBy(preparedBy);
    host.Host(*adapter);
    // The addresses are compared: the frame must work on the host's own quote, handed through the
    // adapter, not on a copy.
    EXPECT_EQ(preparedBy.VextaDataEnity(), &host.Quote());
}

}  // namespace
}  // namespace vx::quoteeditor::testing
