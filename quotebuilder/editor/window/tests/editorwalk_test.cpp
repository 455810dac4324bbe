// The editor walked through as an adviser does, headless, against the fake insurer: a
// new quote, its package, the policyholder (also the insured life), a priced benefit, the
// proposal, a report of the insurer's new-business service, the save, and the saved
// quote opened again, validated, and closed. Every page on the way is pictured.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

#include "app/controls/core/externalviewer.h"
#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "platform/inifile.h"
#include "proposal/window/framereport.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pdfregistry.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "services/testing/fakenewbusiness.h"

namespace vx::quoteeditor::testing {
namespace {

using vx::testing::FindControl;

// Takes the place of the external file viewer: each path handed to it is recorded and reported as
// opened, so a report can be received headless without a program being started.
class TQuietViewer : public controls::TExternalFileViewer {
public:
    bool OpenFile(const std::string& path) override {
        Opened.push_back(path);
        return true;
    }
    // The paths in the order they were opened; a test reads the first entry to learn which PDF the
    // report produced.
    std::vector<std::string> Opened;
};

// Builds a 13-digit identity number from a birth date: two digits each for year, month and day,
// the fixed digits 512308, then the check digit worked out over those twelve. 82, 5, 15 gives
// 820515512308 plus its check digit. Pass the year as two digits: 1982 would make the text 14
// characters long, and the 13-byte buffer would cut it to 198205155123, a different date.
std::string SouthAfricanID(int yy, int mm, int dd) {
    char first12[13];
    std::snprintf(first12, sizeof first12, "%02d%02d%02d512308", yy, mm, dd);
    const std::string id(first12);
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}

// Adds to the editor's fixture what a whole walk needs: the fake insurer in place of the services,
// a viewer that only records, and helpers that move between pages and check the dialogs after each
// step.
class EditorWalk : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // The variable must name the shipped files' folder. Without it the set-up stops here and
        // the test body does not run, but TearDown still does, with no editor made.
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        Folders().sSourcePath = shipped;
        fake_.UseAsServices();
        auto viewer = std::make_unique<TQuietViewer>();
        // The plain pointer is taken before the viewer is moved away on the next line; afterwards
        // the unique pointer here is empty.
        viewer_ = viewer.get();
        controls::SetExternalFileViewer(std::move(viewer));
    }
    void TearDown() override {
        // An ASSERT can leave a test while an upload is still running, so the report frame's
        // workers are joined before the base destroys the editor. The editor is null when the
        // set-up failed or the test opened none.
        if (editor_) editor_->frameReportRequestFrame1()->JoinWorkers();
        controls::SetExternalFileViewer(nullptr);
        // The credentials belong to the session and not to the fixture, so they are cleared lest
        // the next test start signed in.
        ClearSessionCredentials();
        // The base goes last because it destroys the editor, which the join above still needs.
        EditorWindow::TearDown();
    }
    void Picture(const char* name) {
        // Pending layout and paint events are handled first, so the picture shows the page as it
        // now stands. The name "1_package" is stored as "editorwalk_1_package".
        QApplication::processEvents();
        vx::testing::TakePicture(Editor(), std::string("editorwalk_") + name, QSize(kEditorWidth, kEditorHeight));
    }
    // The top menu's item clicked and the gate and the page's filler run.
    void Menu(int item) {
        QTest::mouseClick(Editor().CorvaneTopMenu1()->Item(item), Qt::LeftButton);
        // Time is virtual in these tests, so what the click put off happens only when the delays
        // are run; the Qt events that this work posts are handled after it.
        delays.RunAll();
        QApplication::processEvents();
    }
    // Checks the dialogs shown since the last clearing, then clears them, so an unexpected one is
    // reported at the step that caused it and not again at each later step. A failure does not
    // stop the walk.
    void ExpectNoDialogs(const char* where) {
        EXPECT_TRUE(dialogs->Shown.empty()) << where << ": " << ::testing::PrintToString(dialogs->Texts());
        dialogs->Shown.clear();
    }

    // Whether the age changes soon after the inception depends on the day the test runs.
    void ExpectNoDialogsButTheAgeNotice(const char* where) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the prefix. No dialogs at all passes too.
        for (const std::string& text : dialogs->Texts())
            EXPECT_EQ(text.rfind("The age of ", 0), 0u) << where << ": " << text;
        dialogs->Shown.clear();
    }

    // The occupation typed as the adviser picks it, then the income field reached.
    void EnterOccupation(QWidget& form, TfrmQuoteBuilderMainForm& e) {
        auto* occupation = FindControl<QLineEdit>(&form, "Occupation2");
        occupation->setFocus();
        // Typed key by key, so the field's completer and edit handlers run as they do for a user.
        QTest::keyClicks(occupation, "Accountant | Rekenmeester");
        // The completer's list is a window of its own. It is hidden and the editor activated again
        // before the focus moves, because Qt gives keyboard focus only within the active window.
        if (QWidget* popup = occupation->completer() ? occupation->completer()->popup() : nullptr) popup->hide();
        e.activateWindow();
        // Leaving the occupation with the Tab reason makes the line edit report its editing as
        // finished; the delays then run whatever that put off.
        FindControl<QWidget>(&form, "MonthlyIncome")->setFocus(Qt::TabFocusReason);
        delays.RunAll();
    }

    vx::testing::TFakeInsurer fake_;
    // Built on the fake insurer, so it must stay declared after it: members are constructed in
    // order of declaration and destroyed in reverse.
    vx::testing::TFakeNewBusinessService nb_{fake_};
    // Not owned here: it points at the viewer installed in SetUp and must not be used once
    // TearDown has replaced that viewer.
    TQuietViewer* viewer_ = nullptr;
};

TEST_F(EditorWalk, ANewQuoteIsBuiltPricedReportedSavedOpenedAgainAndClosed) {
    // A new quote: the package page.
    TfrmQuoteBuilderMainForm& e = Open();
    // Each step from here works on what the one before left behind, so their order matters. The
    // page checks are ASSERTs, which end the walk at the first wrong page instead of clicking on
    // controls that are not there.
    delays.RunAll();
    ASSERT_EQ(Name(RootPage()).toStdString(), "TabItemSelectPackage") << ::testing::PrintToString(dialogs->Texts());
    Picture("1_package");
    {
        QListView* list = e.PackagePage()->ListViewPackages();
        TPackageListModel& m = e.PackagePage()->Model();
        // The package is found by its shown text and not by its position, so the list may be
        // reordered. The loop does not stop at a match, so the last one would win; -1 means none
        // was found.
        int row = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r), Qt::DisplayRole).toString() == "Family protection") row = r;
        ASSERT_GE(row, 0);
        // An item view receives its mouse events through its viewport, and visualRect is given in
        // the viewport's coordinates, so the click is sent there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(m.index(row)).center());
        delays.RunAll();
    }
    ASSERT_EQ(Name(RootPage()).toStdString(), "TabItemQuoteMain") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("package");

    // The policyholder, who is the insured life too.
    TFrameCRMDetails& form = *e.FrameCRMDetails1();
    vx::testing::PickItem(&form, "Title", "Mr");
    vx::testing::TypeInto(&form, "FirstName", "Johan");
    vx::testing::TypeInto(&form, "Surname", "Botha");
    vx::testing::TypeInto(&form, "ID", QString::fromStdString(SouthAfricanID(82, 5, 15)));
    // Moving the focus away finishes the edit of the ID, so its handlers have run before Apply is
    // clicked.
    FindControl<QWidget>(&form, "Surname")->setFocus(Qt::TabFocusReason);
    if (auto* same = form.findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured")) same->setChecked(true);
    Picture("2_policyholder");
    vx::testing::Click(&form, "btnApply");
    delays.RunAll();
    ExpectNoDialogs("policyholder");
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    // Exactly one life role: the policyholder is that life and has not added a second. The quote
    // is held by reference, so later steps read the editor's live state.
    ASSERT_EQ(q.GetNumberOfLifeRoles(), 1);

    // The insured life.
    Menu(miInsuredLives);
    ASSERT_EQ(Name(MainPage()).toStdString(), "TabBenefits") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("insured lives");
    {
        // What the benefits need to know of the life.
        TFrameCRMDetails& life = *e.frameBenefitBuilder1()->FrameCRMDetails1();
        // This is the client form inside the insured-lives page, not the policyholder's form
        // filled above. Both use the same control names, so the form itself is passed as the place
        // to search.
        vx::testing::PickItem(&life, "MaritalStatus", "Single");
        vx::testing::PickItem(&life, "Education", "Matric and a 4-year degree");
        vx::testing::PickItem(&life, "Smoking", "No");
        vx::testing::PickItem(&life, "OvalisMembership", "No membership");
        EnterOccupation(life, e);
        FindControl<QLineEdit>(&life, "MonthlyIncome")->clear();
        vx::testing::TypeInto(&life, "MonthlyIncome", "45000");
        vx::testing::TypeInto(&life, "txtBMIHeight", "180");
        vx::testing::TypeInto(&life, "txtBMIWeight", "80");
        // The weight was typed last; the focus leaves it so that its edit is finished before
        // Apply.
        FindControl<QWidget>(&life, "Surname")->setFocus(Qt::TabFocusReason);
        Picture("3_insuredlife");
        vx::testing::Click(&life, "btnApply");
        delays.RunAll();
        ExpectNoDialogs("insured life saved");
    }

    // A term cover ticked on the benefits page and priced.
    Menu(miBenefits);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabLiveBenefitBuilder") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("benefits");
    benefits::TframeLiveBenefitBuilder& page = *e.frameLiveBenefitBuilder1();
    // The tag ending in -1 marks the row before its benefit is ticked; the second walk relies on
    // the tag changing once it is.
    QWidget* term = page.RowOf("WDLS=-1");
    ASSERT_NE(term, nullptr);
    benefits::TframeLiveBenefitBuilder::GetObj<QCheckBox>(term, "chkboxBenefitDesc")->setChecked(true);
    delays.RunAll();
    // The old pointer is dropped and the row looked up again by its tag, so nothing depends on the
    // first widget outliving the tick.
    term = nullptr;
    for (QWidget* row : page.Rows())
        if (row->property("TagString").toString().startsWith("WDLS=")) term = row;
    ASSERT_NE(term, nullptr);
    {
        auto* amount = benefits::TframeLiveBenefitBuilder::GetObj<QLineEdit>(term, "txtSumAssured");
        // Key clicks add to the text already in the field, so without the clearing the digits
        // would join the amount shown.
        amount->clear();
        QTest::keyClicks(amount, "1000000");
        // Moving on to the premium field finishes the edit of the sum assured, and the delays run
        // what follows from it.
        FindControl<QWidget>(term, "txtPremium")->setFocus(Qt::TabFocusReason);
        delays.RunAll();
    }
    // Its detail: the cover term, then priced there.
    benefits::TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnOpenBenefitDetail")->click();
    delays.RunAll();
    ASSERT_TRUE(page.ShowsBenefitDetail());
    ExpectNoDialogs("benefit detail");
    QWidget* designer = FindControl<QWidget>(&page, "DesignerForm1");
    if (auto* coverTerm = designer->findChild<QLineEdit*>("CoverTermDBE")) {
        coverTerm->setFocus(Qt::TabFocusReason);
        // Selecting the whole text makes the typed 10 replace the term shown instead of being
        // added to it; the Tab key then finishes the edit.
        coverTerm->selectAll();
        QTest::keyClicks(coverTerm, "10");
        QTest::keyClick(coverTerm, Qt::Key_Tab);
        delays.RunAll();
    }
    if (auto* paymentTerm = designer->findChild<QComboBox*>("BenefitPaymentTermDBLCB")) {
        ASSERT_GT(paymentTerm->count(), 0);
        // findText gives -1 when there is no such entry, and the last one is then picked: of three
        // entries, index 2. The check above that the list is not empty keeps that index valid.
        const int tenYears = paymentTerm->findText("10 years");
        vx::testing::PickItem(designer, "BenefitPaymentTermDBLCB",
                              paymentTerm->itemText(tenYears >= 0 ? tenYears : paymentTerm->count() - 1));
        delays.RunAll();
    }
    Picture("4_benefitdetail");
    vx::testing::Click(designer, "BenefitCalcBtn");
    delays.RunAll();
    ExpectNoDialogs("priced");
    ASSERT_EQ(q.GetTotalNumberOfBenefits(), 1);
    // This and the premium are read from the current benefit, which is unambiguous here because
    // the quote has just been shown to hold only one.
    EXPECT_TRUE(q.IsCurrentBenefitCalculated());
    // The term cover of the adviser's quote as the sample line's rows give it by hand
    // (docs/sample-figures.md): a man of 40 next birthday, a single non-smoking
    // accountant with an income (income index 100), 1 000 000 over 10 years: 332.53;
    // the life's total adds the interactive fee of 25.00 (the policy fee is 0.00).
    EXPECT_NEAR(q.BenefitTotalPremium(), 332.53, 0.001);
    Picture("4_benefitpriced");

    // The proposal, validated and calculated.
    Menu(miProposal);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabProposal") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("proposal");
    ASSERT_TRUE(e.FrameReport1()->Ready());
    // The quote's total: the term cover's 332.53 and the interactive fee of 25.00; no
    // rewards discount without a membership.
    EXPECT_EQ(FindControl<QLabel>(e.FrameReport1(), "lblSummaryTotalPremium")->text().toStdString(), "R357,53");
    // Compared as shown text, so the currency sign and the decimal comma are checked along with
    // the amount: 332,53 and 25,00 make 357,53.
    EXPECT_EQ(FindControl<QLabel>(e.FrameReport1(), "lblSummaryPremiumAfterDiscount")->text().toStdString(), "R357,53");
    Picture("5_proposal");

    // The rewards page: the quote's premium without its fees, 332.53, and nothing off it,
    // for the life has no interactive benefit; the fees it leaves out are the quote's
    // own, the policy fee of 0.00 and the interactive fee of 25.00 (357.53 with them).
    Menu(miOvalis);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabOvalis") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("rewards");
    EXPECT_EQ(FindControl<QLabel>(&e, "lblContractualPremium")->text().toStdString(), "R332,53");
    EXPECT_EQ(FindControl<QLabel>(&e, "lblPremiumPayable")->text().toStdString(), "R332,53");
    EXPECT_EQ(FindControl<QLabel>(&e, "lblPremiumExcludes")->text().toStdString(),
              "Premium excludes the policy fee of R0,00, Corvane interactive fee of R25,00 and Ovalis membership fee.");
    Picture("5_rewards");

    // A report of the insurer.
    Menu(miReports);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabRequestReports") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogs("reports");
    Picture("6_reports");
    vx::testing::Click(e.frameReportRequestFrame1(), "btnRequestReport");
    // The upload runs outside virtual time, so running the delays would not finish it. This waits
    // in real time, up to 20 seconds, while handling events; the delays run afterwards take care
    // of what its end put off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.frameReportRequestFrame1()->UploadsRunning() == 0; }, 20000));
    delays.RunAll();
    // One click must make exactly one call, and the check also guards the reading of the first
    // call below.
    ASSERT_EQ(nb_.Calls().size(), 1u);
    EXPECT_TRUE(nb_.Calls()[0].Error.empty()) << nb_.Calls()[0].Error;
    ExpectNoDialogs("report received");
    // Kept as a copy because it is compared with the archive, the file and the reopened quote, the
    // last after this editor is gone.
    const std::string reference = q.ReferenceNo();
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(viewer_->Opened.size(), 1u);
    e.frameReportRequestFrame1()->ShowRequestPage();
    delays.RunAll();
    ASSERT_EQ(e.frameReportRequestFrame1()->ListBoxArchivedReports()->count(), 1);
    // The row must begin with the reference and a space. The space matters: a reference of 12
    // would otherwise also match a row that begins with 123.
    EXPECT_EQ(e.frameReportRequestFrame1()->ArchiveRow(0)->Text()->text().toStdString().rfind(reference + " ", 0), 0u);
    Picture("7_reportarchive");
    // The proposal shows the reference the report went under.
    Menu(miProposal);
    EXPECT_EQ(FindControl<QLabel>(e.FrameReport1(), "lblSummaryQuoteRefNumber")->text().toStdString(), reference);

    // Saved under the name the report gave it.
    q.SetChanged(true);
    dialogs->Shown.clear();
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.RunAll();
    // The whole list is compared, so a question about the quote's name or any second message would
    // fail here. It is cleared afterwards so that the check on closing does not meet it.
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSavedSuccessfully});
    dialogs->Shown.clear();
    Picture("8_saved");
    // The report's quote file is the one saved.
    const std::string file = e.QuoteFileName();
    // The path opened when the report arrived must be the one derived from the file name after the
    // save, which shows that saving did not move the quote to another file.
    EXPECT_EQ(viewer_->Opened[0], TLoadSavePDFReport::GetPDFFileName(file, reference));
    {
        // Loads the file into a separate host, so the check is on what was written and not on what
        // the editor holds in memory. The block ends its life before the editor opens the file
        // again.
        vx::testing::TFrameTestHost saved(file);
        EXPECT_EQ(saved.Quote().ReferenceNo(), reference);
        EXPECT_EQ(saved.Quote().GetTotalNumberOfBenefits(), 1);
    }
    EXPECT_TRUE(TMemIniFile(file).SectionExists("PDFINFO-" + reference));
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.RunAll();
    ExpectNoDialogs("closed");
    EXPECT_FALSE(e.isVisible());

    // Opened again: validated without a word, the same quote on its first page.
    editor_.reset();
    // Open reuses a window it still holds, so the editor was reset first to have the factory make
    // a new one. References taken from the first editor must not be used from here on.
    TfrmQuoteBuilderMainForm& again = Open(file);
    delays.RunAll();
    ExpectNoDialogs("reopened");
    EXPECT_EQ(Name(RootPage()).toStdString(), "TabItemQuoteMain") << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(again.QuoteDataEntity()->ReferenceNo(), reference);
    // Opening and validating the quote must not mark it as changed, or closing it untouched would
    // ask about saving.
    EXPECT_FALSE(again.QuoteDataEntity()->Changed());
    Picture("9_reopened");
    Menu(miProposal);
    ExpectNoDialogs("reopened proposal");
    EXPECT_EQ(Name(MainPage()).toStdString(), "tabProposal") << ::testing::PrintToString(dialogs->Texts());
    // Priced again for its proposal, it is still as saved: it closes without the question.
    vx::testing::Click(&again, "LayoutSubItemsGoBack");
    delays.RunAll();
    ExpectNoDialogs("reopened and closed");
    EXPECT_FALSE(again.isVisible());
    // One hide for each of the two closings. The counter belongs to the fixture and Open gives
    // each window the handler, so it carries on over the replaced editor.
    EXPECT_EQ(hides, 2);
}

// A married policyholder who is the insured life, captured on the Prepared for page, a
// term cover priced on its detail, the quote saved under a name and closed; opened again,
// its premiums stand on the benefits page as they were saved.
TEST_F(EditorWalk, AReopenedPricedQuoteShowsItsPremiumsOnTheBenefitsPage) {
    TfrmQuoteBuilderMainForm& e = Open();
    delays.RunAll();
    {
        QListView* list = e.PackagePage()->ListViewPackages();
        TPackageListModel& m = e.PackagePage()->Model();
        int row = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r), Qt::DisplayRole).toString() == "Family protection") row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(m.index(row)).center());
        delays.RunAll();
    }
    ASSERT_EQ(Name(RootPage()).toStdString(), "TabItemQuoteMain") << ::testing::PrintToString(dialogs->Texts());
    TFrameCRMDetails& form = *e.FrameCRMDetails1();
    auto* same = form.findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured");
    ASSERT_NE(same, nullptr);
    // Unlike in the first walk the box is required and ticked before the fields are filled. The
    // answers about the life, from education to income, are then given on this form, and the
    // insured-lives page is not visited.
    same->setChecked(true);
    delays.RunAll();
    vx::testing::PickItem(&form, "Title", "Mr");
    vx::testing::TypeInto(&form, "FirstName", "Thabo");
    vx::testing::TypeInto(&form, "Surname", "Mokoena");
    vx::testing::TypeInto(&form, "ID", QString::fromStdString(SouthAfricanID(85, 3, 14)));
    FindControl<QWidget>(&form, "Surname")->setFocus(Qt::TabFocusReason);
    vx::testing::PickItem(&form, "Education", "Matric and a 4-year degree");
    vx::testing::PickItem(&form, "Smoking", "No");
    vx::testing::PickItem(&form, "MaritalStatus", "Married");
    vx::testing::PickItem(&form, "SpouseEducation", "Grade 12 (matric)");
    vx::testing::PickItem(&form, "OvalisMembership", "No membership");
    EnterOccupation(form, e);
    FindControl<QLineEdit>(&form, "MonthlyIncome")->clear();
    vx::testing::TypeInto(&form, "MonthlyIncome", "35000");
    FindControl<QWidget>(&form, "Surname")->setFocus(Qt::TabFocusReason);
    vx::testing::Click(&form, "btnApply");
    delays.RunAll();
    ExpectNoDialogs("policyholder saved");
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    ASSERT_EQ(q.GetNumberOfLifeRoles(), 1);

    Menu(miBenefits);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabLiveBenefitBuilder") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogsButTheAgeNotice("benefits");
    benefits::TframeLiveBenefitBuilder* page = e.frameLiveBenefitBuilder1();
    QWidget* term = page->RowOf("WDLS=-1");
    ASSERT_NE(term, nullptr);
    benefits::TframeLiveBenefitBuilder::GetObj<QCheckBox>(term, "chkboxBenefitDesc")->setChecked(true);
    delays.RunAll();
    // Finds the first row of the ticked benefit, skipping the tag of the unticked one, or gives
    // null. It captures the page pointer by reference, so once that is pointed at the reopened
    // editor's page the same lambda searches the new rows.
    const auto termRow = [&]() -> QWidget* {
        for (QWidget* row : page->Rows())
            if (row->property("TagString").toString().startsWith("WDLS=") &&
                row->property("TagString").toString() != "WDLS=-1")
                return row;
        return nullptr;
    };
    term = termRow();
    ASSERT_NE(term, nullptr);
    {
        auto* amount = benefits::TframeLiveBenefitBuilder::GetObj<QLineEdit>(term, "txtSumAssured");
        amount->clear();
        QTest::keyClicks(amount, "1000000");
        FindControl<QWidget>(term, "txtPremium")->setFocus(Qt::TabFocusReason);
        delays.RunAll();
    }
    benefits::TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnOpenBenefitDetail")->click();
    delays.RunAll();
    ASSERT_TRUE(page->ShowsBenefitDetail());
    QWidget* designer = FindControl<QWidget>(page, "DesignerForm1");
    if (auto* coverTerm = designer->findChild<QLineEdit*>("CoverTermDBE")) {
        coverTerm->setFocus(Qt::TabFocusReason);
        coverTerm->selectAll();
        QTest::keyClicks(coverTerm, "20");
        QTest::keyClick(coverTerm, Qt::Key_Tab);
        delays.RunAll();
    }
    if (auto* paymentTerm = designer->findChild<QComboBox*>("BenefitPaymentTermDBLCB")) {
        const int twenty = paymentTerm->findText("20 years");
        // There is no fallback here: the payment term must offer the same 20 years as the cover
        // term typed above.
        ASSERT_GE(twenty, 0);
        vx::testing::PickItem(designer, "BenefitPaymentTermDBLCB", paymentTerm->itemText(twenty));
        delays.RunAll();
    }
    vx::testing::Click(designer, "BenefitCalcBtn");
    delays.RunAll();
    ExpectNoDialogs("priced");
    ASSERT_TRUE(q.IsCurrentBenefitCalculated());
    const double premium = q.BenefitTotalPremium();
    // This value is the yardstick for the reopened quote. It must be above zero, since a premium
    // lost on the way could otherwise still compare equal.
    ASSERT_GT(premium, 0);
    FindControl<QToolButton>(page, "LayoutBenefitDetailBack")->click();
    delays.RunAll();
    ASSERT_FALSE(page->ShowsBenefitDetail());
    const std::string total = FindControl<QLabel>(page, "lblBenefitTotalPremium")->text().toStdString();
    // The prefix shows that the label holds a real total. Without this check two unpriced pages
    // with the same text would pass the comparison after reopening.
    ASSERT_EQ(total.rfind("Total cost (Including policy fee): ", 0), 0u) << total;

    vx::testing::Click(&e, "ImageSaveFQuote");
    // This quote has no report behind it to have named it, so the save button opens the panel that
    // takes a name, and btnSaveQuote does the saving. The check after it expects no message on
    // this path.
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    e.txtVextaName()->setText("Thabo Mokoena");
    vx::testing::Click(&e, "btnSaveQuote");
    delays.RunAll();
    ExpectNoDialogs("saved");
    const std::string file = e.QuoteFileName();
    ASSERT_FALSE(file.empty());
    vx::testing::Click(&e, "btnCloseSaveWindow");
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.RunAll();
    ExpectNoDialogs("closed");
    ASSERT_FALSE(e.isVisible());

    // The page and row pointers still refer to the destroyed editor until they are set again
    // below.
    editor_.reset();
    TfrmQuoteBuilderMainForm& again = Open(file);
    delays.RunAll();
    ExpectNoDialogsButTheAgeNotice("reopened");
    ASSERT_EQ(Name(MainPage()).toStdString(), "TabPreparedFor");
    Menu(miBenefits);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabLiveBenefitBuilder") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogsButTheAgeNotice("reopened benefits");
    TKDesignerQuoteDataEntity& opened = *again.QuoteDataEntity();
    opened.SelectFirstLifeRole();
    // The calculated flag and the premium are those of the current row, so the first life and its
    // first benefit are made current before they are read.
    opened.Table(TQuoteTable::Benefits)->ClientDataSet().First();
    EXPECT_TRUE(opened.IsCurrentBenefitCalculated());
    // Equal but for the last few bits of a double, much stricter than the cents on the page: the
    // premium must come back from the file as it was priced.
    EXPECT_DOUBLE_EQ(opened.BenefitTotalPremium(), premium);
    page = again.frameLiveBenefitBuilder1();
    EXPECT_EQ(FindControl<QLabel>(page, "lblBenefitTotalPremium")->text().toStdString(), total);
    term = termRow();
    ASSERT_NE(term, nullptr);
    // Qt writes the number with a point and the page shows a comma, so the expected text is
    // converted: 1234.5 becomes 1234,50.
    EXPECT_EQ(benefits::TframeLiveBenefitBuilder::GetObj<QLineEdit>(term, "txtPremium")->text().toStdString(),
              QString::number(premium, 'f', 2).replace('.', ',').toStdString());
    Picture("10_reopened_benefits");

    // A change the adviser saves on the policyholder does clear them.
    Menu(miPreparedFor);
    ASSERT_EQ(Name(MainPage()).toStdString(), "TabPreparedFor");
    vx::testing::PickItem(again.FrameCRMDetails1(), "MaritalStatus", "Single");
    // Makes sure the form has noticed the edit. Apply is not clicked: leaving through the menu
    // must be enough to carry the change into the quote.
    ASSERT_TRUE(again.FrameCRMDetails1()->HasUserChanged());
    Menu(miBenefits);
    ASSERT_EQ(Name(MainPage()).toStdString(), "tabLiveBenefitBuilder") << ::testing::PrintToString(dialogs->Texts());
    ExpectNoDialogsButTheAgeNotice("changed policyholder");
    opened.SelectFirstLifeRole();
    opened.Table(TQuoteTable::Benefits)->ClientDataSet().First();
    // The benefit is still there but no longer counts as calculated, and the label below gives up
    // its sum for the text that says so.
    EXPECT_FALSE(opened.IsCurrentBenefitCalculated());
    EXPECT_EQ(FindControl<QLabel>(page, "lblBenefitTotalPremium")->text().toStdString(),
              "Total cost: (not all benefits calculated)");
}

}  // namespace
}  // namespace vx::quoteeditor::testing
