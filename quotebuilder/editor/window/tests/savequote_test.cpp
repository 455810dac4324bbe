// Saving in the editor on the saved sample quote: the save icon for a named and an
// unnamed quote, the callout's checks and outcomes, Save as under a new reference
// without the original's report registrations, the options menu and its three mails as
// the mail utility (the test companion) got them, and the saved-quotes page choosing
// the copy after the editor closes.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <chrono>
#include <thread>

#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "foundation/configreader.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/window/tests/editorfixture.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotealias.h"
#include "quoteservice/quoteservice.h"
#include "services/mailhandoff.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx::quoteeditor::testing {
namespace {

// Drives the editor's save, save-as and export paths through its own widgets and compares the
// dialogs, files and mails that result. Most tests begin with OpenSaved, which stores a sample
// quote, opens it and empties the dialog log, so later comparisons see only what the test caused.
// Delayed work waits in the fixture's delay queue until a test advances it, which lets a test look
// at the window both before and after a save. Mail goes to the companion program, and AwaitMail
// turns what the companion recorded into a TMailSeen. Save as also starts a report cleanup that
// has to be waited for before its results are checked.
struct TMailSeen {
    std::string To, Subject, Body;
    std::vector<std::string> Attachments;
};

class SavingTheQuote : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
        // A fixed answer keeps the mail tests independent of the mail client set up on the machine
        // that runs them.
        TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
        // The error report test expects this address both in the question put to the user and as
        // the recipient of the mail.
        std::ofstream(LocalConfigFileName(), std::ios::binary) << "[CONFIG]\nSUPPORTMAILBOX=support@corvane.example\n";
    }
    void TearDown() override {
        // The cleanup that Save as starts may still be running when a test stops early, so it is
        // joined before the fixture is taken down. The pointer is null when a test ended before
        // opening an editor.
        if (editor_) editor_->JoinCleanup();
        // The utility path and the client query are set through static functions, so without this
        // reset they would carry over into later tests of the same process.
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        EditorWindow::TearDown();
    }
    // Gives back an editor on a quote saved under the alias, with its opening steps finished. The
    // delays run before the dialog log is cleared, so a message shown by a delayed opening step is
    // dropped too. Menu choices are recorded in order from here on.
    TfrmQuoteBuilderMainForm& OpenSaved(const std::string& alias = "Sample family") {
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote(alias));
        delays.RunAll();
        dialogs->Shown.clear();
        e.OnMenuUsage = [this](TKActionType a) { usage.push_back(a); };
        return e;
    }
    // Opens the options menu by its icon, then calls the list's click handler with the item's
    // number. A failed assertion leaves only this helper, so the item is not chosen but the
    // calling test goes on.
    void Menu(TfrmQuoteBuilderMainForm& e, int item) {
        vx::testing::Click(&e, "ImageOptionsMenu");
        ASSERT_FALSE(e.PopupBenefitOptionMenu()->isHidden());
        e.ListBoxBenefitOptionMenuItemClick(item);
    }
    // Runs the action and reads back the mail it hands to the companion. The companion leaves two
    // lines in the arguments file, the second being the path of an ini file that describes the
    // mail. Without those two lines the test fails and an empty result comes back.
    TMailSeen AwaitMail(const std::function<void()>& action) {
        const std::string args = dir_.File("mailer-args.txt");
        // A file left by an earlier mail in the same test would satisfy the wait at once and be
        // taken for the new mail.
        fs::remove(args);
        // Set before the action, because a started program receives the environment as it is at
        // that moment.
        vx::testing::TScopedEnv env("VX_COMPANION_ARGS", args.c_str());
        action();
        std::string text;
        // Polls for about three seconds at most, 300 rounds of 10 ms. Waiting for both newlines
        // keeps a half-written file from being parsed.
        for (int i = 0; i < 300; ++i) {
            if (ReadFileBytes(args, text) && vx::testing::Count(text, "\n") == 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(vx::testing::Count(text, "\n"), 2) << text;
        // A fatal gtest assertion cannot be used in a function that returns a value, hence the
        // check above and this separate return.
        if (vx::testing::Count(text, "\n") != 2) return {};
        // Takes the text between the first and the last newline. For "a\nbc\n" the size is 5 and
        // the first newline is at 1, so two characters from position 2 are read: "bc".
        const std::string description = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
        const TMemIniFile ini(description);
        // The "?" default tells a missing key from an empty one: the Vexta export expects an empty
        // recipient, and a missing TO would fail there. The body is stored as Base64, and a
        // missing one reads as empty.
        TMailSeen seen{ini.ReadString("MAIL", "TO", "?"), ini.ReadString("MAIL", "SUBJECT", "?"),
                       DecodeBase64(ini.ReadString("BODY", "BODY0", "")), {}};
        // The order of the keys in the section is kept, and the tests compare the attachments in
        // that order.
        for (const std::string& key : ini.ReadSection("ATTACHMENTS"))
            seen.Attachments.push_back(ini.ReadString("ATTACHMENTS", key, ""));
        return seen;
    }
    // A report registered in the quote's file.
    void RegisterReport(TfrmQuoteBuilderMainForm& e, const std::string& ref) {
        // The report is saved under the entity's current reference, so the wanted one is put in
        // for the call and the quote's own is put back afterwards. This lets one quote hold
        // reports under several references.
        TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
        const std::string keep = q.ReferenceNo();
        q.SetReferenceNo(ref);
        ASSERT_TRUE(TLoadSavePDFReport::SavePDFReport(q, *e.QuoteService(), "%PDF-1.4\nreport\n%%EOF\n",
                                                      e.QuoteFileName(),
                                                      TLoadSavePDFReport::GeneratePDFFilename(q.Alias())));
        q.SetReferenceNo(keep);
    }
    static bool HasReportSections(const std::string& file) {
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test and a section with the text further on does not count.
        for (const std::string& s : TMemIniFile(file).ReadSections())
            if (s.rfind("PDFINFO-", 0) == 0) return true;
        return false;
    }

    vx::testing::TTempDir dir_;
    // Filled by the hook that OpenSaved installs. A refused menu item must leave it empty.
    std::vector<TKActionType> usage;
};

TEST_F(SavingTheQuote, ANamedQuoteIsSavedAtOnceBehindTheOverlay) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    const std::string file = e.QuoteFileName();
    // With the file gone, finding it later proves that the save wrote it, not just that opening
    // had left it there.
    fs::remove(file);
    e.QuoteDataEntity()->SetChanged(true);
    vx::testing::Click(&e, "ImageSaveFQuote");
    // The click only puts up the overlay and locks the pages; the writing waits in the delay
    // queue. These two checks therefore have to come before the delays advance.
    EXPECT_EQ(Busy(), "Saving quote...");
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    delays.Advance(250);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSavedSuccessfully});
    EXPECT_FALSE(e.QuoteDataEntity()->Changed());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_EQ(e.Caption(), "Sample family");
}

TEST_F(SavingTheQuote, TheCalloutRefusesABlankNameAndAsksBeforeOverwriting) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    // With neither alias nor file name the quote counts as unnamed, so the save icon opens the
    // callout instead of saving at once.
    q.SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    vx::testing::TakePicture(e, "quoteeditor_savecallout", QSize(kEditorWidth, kEditorHeight));

    // Spaces alone must be refused just like an empty name.
    e.txtVextaName()->setText("   ");
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kBlankQuoteName});
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtWarning);

    // The name of the quote already in the library: asked, No the default; No keeps it.
    dialogs->Shown.clear();
    const std::string existing = SavedQuoteFile("Sample family");
    // The write time shows whether the file was touched: it must be the same after No and
    // different after Yes.
    const auto before = fs::last_write_time(existing);
    e.txtVextaName()->setText("Sample family");
    dialogs->Answer(mrNo);
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kOverwriteQuote});
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_EQ(fs::last_write_time(existing), before);
    EXPECT_TRUE(e.lblSaveStatus()->isHidden());

    dialogs->Answer(mrYes);
    // Without a pause the second write could fall within the same tick of the file system's clock
    // and leave an equal time, failing the check below although the file was written.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_NE(fs::last_write_time(existing), before);
    EXPECT_EQ(e.lblSaveStatus()->text().toStdString(), kQuoteSavedInCallout);
    EXPECT_FALSE(e.lblSaveStatus()->isHidden());
    EXPECT_EQ(q.Alias(), "Sample family");
    EXPECT_TRUE(vx::testing::FindControl<QPushButton>(&e, "btnCloseSaveWindow")->isEnabled());
}

// The saved line takes a row of the callout's own: it covers neither button, and both
// keep the height their text needs.
TEST_F(SavingTheQuote, TheSavedLineMakesRoomInTheCallout) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    e.QuoteDataEntity()->SetAlias("");
    e.SetQuoteFileName("");
    vx::testing::Click(&e, "ImageSaveFQuote");
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    e.txtVextaName()->setText("Sample family saved");
    vx::testing::Click(&e, "btnSaveQuote");
    ASSERT_FALSE(e.lblSaveStatus()->isHidden());
    // The layout is recalculated through events, so the positions are read only after the newly
    // shown line has been given its place.
    QApplication::processEvents();
    const QRect saved = e.lblSaveStatus()->geometry();
    for (const char* name : {"btnSaveQuote", "btnCloseSaveWindow"}) {
        auto* button = vx::testing::FindControl<QPushButton>(&e, name);
        // The button's rectangle is worked out in the callout's coordinates, which also holds when
        // the button sits in a nested container.
        const QRect at(button->mapTo(e.CalloutPanelSaveReport(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(at.intersects(saved)) << name;
        EXPECT_GE(button->height(), button->sizeHint().height()) << name;
    }
    vx::testing::TakePicture(e, "quoteeditor_savecallout_saved", QSize(kEditorWidth, kEditorHeight));
}

TEST_F(SavingTheQuote, AFailedSaveSaysSoAndLeavesTheQuoteChanged) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    // Replaces the save itself with one that reports failure, so both routes can be tested without
    // a real disk error.
    e.SaveQuoteStep = [] { return false; };
    e.QuoteDataEntity()->SetChanged(true);
    // Without the callout.
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.Advance(250);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSaveFailed});
    EXPECT_TRUE(e.QuoteDataEntity()->Changed());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    // In the callout.
    dialogs->Shown.clear();
    e.txtVextaName()->setText("Sample family new");
    e.ShowSaveQuoteCallout(true, true);
    // Entered again because opening the callout can fill in a name of its own, as the Save as test
    // shows.
    e.txtVextaName()->setText("Sample family new");
    vx::testing::Click(&e, "btnSaveQuote");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSaveFailed});
    EXPECT_TRUE(e.lblSaveStatus()->isHidden());
    EXPECT_TRUE(e.QuoteDataEntity()->Changed());
    // The name is taken all the same.
    EXPECT_EQ(e.QuoteFileName(), SavedQuoteFile("Sample family new"));
}

TEST_F(SavingTheQuote, ASaveOnAFullDiskSaysWhyOnceAndKeepsTheQuoteAndItsTwin) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    // Saved once as the adviser saves, so that the quote has its twin.
    e.QuoteDataEntity()->SetChanged(true);
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.Advance(250);
    ASSERT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSavedSuccessfully});
    dialogs->Shown.clear();
    const std::string file = e.QuoteFileName();
    const std::string twin = SavedVXPFile("Sample family");
    ASSERT_TRUE(fs::exists(twin));
    // The bytes of both files are kept from before the failing save, so even a partial write would
    // show up in the comparison.
    const std::string oldFile = vx::testing::ReadAllBytes(file), oldTwin = vx::testing::ReadAllBytes(twin);

    e.QuoteDataEntity()->SetChanged(true);
    {
        // Half the size of the present file is too little for the quote to be written again in
        // full. The delay has to run inside this block, since the click only schedules the write.
        vx::testing::TFileSizeLimit full(oldFile.size() / 2);
        ASSERT_TRUE(full.Set());
        vx::testing::Click(&e, "ImageSaveFQuote");
        delays.Advance(250);
    }
    const std::vector<std::string> texts = dialogs->Texts();
    // Exactly one message is allowed; a second one is printed to show which step spoke again.
    ASSERT_EQ(texts.size(), 1u) << (texts.size() > 1 ? texts[1] : "");
    EXPECT_EQ(texts[0], "An error occured while saving the quote. There is not enough free space on the disk to save \"" +
                            file + "\".");
    EXPECT_EQ(vx::testing::ReadAllBytes(file), oldFile);
    EXPECT_EQ(vx::testing::ReadAllBytes(twin), oldTwin);
    EXPECT_TRUE(e.QuoteDataEntity()->Changed());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
}

TEST_F(SavingTheQuote, SaveAsTakesANewReferenceAndLeavesTheReportsWithTheOriginal) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    const std::string original = e.QuoteFileName();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    q.GenerateReferenceNo(false);
    // Registered under the quote's own reference, so the original has a report section that the
    // copy could inherit.
    RegisterReport(e, q.ReferenceNo());
    ASSERT_TRUE(HasReportSections(original));
    const std::string reference = q.ReferenceNo();
    // Away from the first page, to see the menu come back.
    e.ChangeMenu(miPreparedFor, miPolicyInformation, true);
    delays.RunAll();
    Menu(e, omSaveAs);
    EXPECT_TRUE(e.PopupBenefitOptionMenu()->isHidden());
    EXPECT_EQ(usage, std::vector<TKActionType>{TKActionType::mtMenuSaveAs});
    EXPECT_TRUE(e.CalloutPanelSaveReport()->isHidden());
    // The callout opens after the delay, not with the menu click, which is why it is checked as
    // hidden just before.
    delays.Advance(250);
    ASSERT_FALSE(e.CalloutPanelSaveReport()->isHidden());
    EXPECT_EQ(e.txtVextaName()->text(), "Sample family");
    EXPECT_EQ(e.SaveType(), TSaveType::stSaveAs);
    e.txtVextaName()->setText("Sample family copy");
    vx::testing::Click(&e, "btnSaveQuote");
    const std::string copy = SavedQuoteFile("Sample family copy");
    // The editor already works on the copy while the cleaning is still going on behind the
    // overlay.
    EXPECT_EQ(e.QuoteFileName(), copy);
    EXPECT_EQ(Busy(), "Cleaning report...");
    // Waits up to ten seconds and keeps handling events meanwhile, so a cleanup that reports back
    // through the event loop can finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.CleaningUp(); }, 10000));
    EXPECT_FALSE(HasReportSections(copy));
    EXPECT_TRUE(HasReportSections(original));
    EXPECT_NE(q.ReferenceNo(), reference);
    // Guards the check on the copy above: a missing or empty file would have no report sections
    // either.
    EXPECT_EQ(TMemIniFile(copy).ReadSections().empty(), false);
    // Save as holds for one save only; the next one is an ordinary save again.
    EXPECT_EQ(e.SaveType(), TSaveType::stSave);
    EXPECT_EQ(Name(MainPage()), "TabPreparedFor");
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), miPreparedFor);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_EQ(e.lblSaveStatus()->text().toStdString(), kQuoteSavedInCallout);
    vx::testing::Click(&e, "btnCloseSaveWindow");
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
}

TEST_F(SavingTheQuote, TheOptionsMenuOpensOverTheDimmedPagesAndCancelCloses) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    vx::testing::Click(&e, "ImageOptionsMenu");
    ASSERT_FALSE(e.PopupBenefitOptionMenu()->isHidden());
    QListWidget* list = e.ListBoxBenefitOptionMenu();
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Save", "Save as", "Report an error", "Export for Vexta",
                                               "Export Quote", "Cancel"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    // Left of the "more" icon, below the header, inside the window.
    const QRect popup = e.PopupBenefitOptionMenu()->geometry();
    EXPECT_GE(popup.left(), 0);
    EXPECT_LE(popup.right(), e.width());
    vx::testing::TakePicture(e, "quoteeditor_optionsmenu", QSize(kEditorWidth, kEditorHeight));
    e.ListBoxBenefitOptionMenuItemClick(omCancel);
    EXPECT_TRUE(e.PopupBenefitOptionMenu()->isHidden());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    // Escape closes it too, and only it.
    vx::testing::Click(&e, "ImageOptionsMenu");
    // The key goes to the window, not to the list. The window must stay open and ask nothing, so
    // Escape must not also act as closing the editor.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.PopupBenefitOptionMenu()->isHidden());
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_TRUE(e.isVisible());
}

TEST_F(SavingTheQuote, ReportingAnErrorAndExportingNeedASavedQuote) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    // Only the alias is cleared and the file name stays, so the missing name alone is enough for
    // both items to be refused.
    e.QuoteDataEntity()->SetAlias("");
    Menu(e, omReportAnError);
    Menu(e, omExportForVexta);
    EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{kSaveBeforeReporting, kSaveBeforeExporting}));
    EXPECT_TRUE(usage.empty());
}

TEST_F(SavingTheQuote, ReportAnErrorTellsWhatGoesAndMailsSupportTheFourFiles) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    q.GenerateReferenceNo(false);
    q.SetIntermediaryName("Anna Smit");
    // Opening for append creates the file if it is missing and leaves existing content alone. The
    // mail is expected to carry it as the fourth attachment.
    std::ofstream(fs::path(Folders().sDBPath) / "preparedby.ini", std::ios::app);
    // No: nothing goes.
    dialogs->Answer(mrNo);
    Menu(e, omReportAnError);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    const std::string question = dialogs->Last().Text;
    for (const char* part : {"support@corvane.example", "device_info.txt", "Sample family.ini", "Sample family.VXP",
                             "preparedby.ini (your adviser details, sent encrypted as stored)"})
        EXPECT_NE(question.find(part), std::string::npos) << part << " in " << question;
    EXPECT_TRUE(e.PopupBenefitOptionMenu()->isHidden());

    dialogs->Answer(mrYes);
    // The menu is opened again inside the action, because answering No had closed it.
    const TMailSeen mail = AwaitMail([&] { Menu(e, omReportAnError); });
    EXPECT_EQ(mail.To, "support@corvane.example");
    EXPECT_EQ(mail.Subject, "Reporting an error (Vextor Quote " + q.ReferenceNo() + " for " +
                                q.ApplicantClientSurname() + " by Anna Smit)");
    EXPECT_EQ(mail.Body,
              "Please write your message here describing the error:\r\n\r\n(We have attached information that will "
              "help us but we need a detailed description of where you get the error, what the error message is and "
              "when you started to get the error).\r\n");
    EXPECT_EQ(mail.Attachments,
              (std::vector<std::string>{(fs::path(Folders().sXMLPath) / "device_info.txt").string(),
                                        SavedQuoteFile("Sample family"), SavedVXPFile("Sample family"),
                                        (fs::path(Folders().sDBPath) / "preparedby.ini").string()}));
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_TRUE(e.PopupBenefitOptionMenu()->isHidden());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
}

TEST_F(SavingTheQuote, TheExportsMailTheQuoteFilesNamedAsSaved) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    // A name with characters no file name takes: the files carry "_" in their place.
    e.QuoteDataEntity()->SetAlias("Smith/Jones: cover");
    const TMailSeen vexta = AwaitMail([&] { Menu(e, omExportForVexta); });
    EXPECT_EQ(vexta.To, "");
    EXPECT_EQ(vexta.Subject, "Vextor Lumora quote: Smith/Jones: cover");
    EXPECT_EQ(vexta.Body, "");
    EXPECT_EQ(vexta.Attachments,
              (std::vector<std::string>{(fs::path(Folders().sSourcePath) / "import_vxp_file.pdf").string(),
                                        QuoteLibraryFile("Smith_Jones_ cover", ".ini"),
                                        QuoteLibraryFile("Smith_Jones_ cover", ".VXP")}));
    // The sample was saved under another name, so this file can only come from the export, which
    // saves the quote before mailing it.
    EXPECT_TRUE(fs::exists(QuoteLibraryFile("Smith_Jones_ cover", ".ini")));
    const TMailSeen quote = AwaitMail([&] { Menu(e, omExportQuote); });
    EXPECT_EQ(quote.Subject, "Vextor Lumora quote: Smith/Jones: cover");
    EXPECT_EQ(quote.Attachments, std::vector<std::string>{QuoteLibraryFile("Smith_Jones_ cover", ".ini")});
    EXPECT_EQ(usage, (std::vector<TKActionType>{TKActionType::mtExportForVexta, TKActionType::mtExportQuote}));
    // The text after << is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(SavingTheQuote, ExportQuoteSavesANeverSavedQuoteUnderItsProposedName) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    q.SetAlias("");
    e.SetQuoteFileName("");
    // Worked out before the export, which gives the quote this name; the result is then compared
    // with a value the export had no part in.
    const std::string proposed = ProposeQuoteName(q).EditText;
    ASSERT_FALSE(proposed.empty());
    const TMailSeen mail = AwaitMail([&] { Menu(e, omExportQuote); });
    EXPECT_EQ(q.Alias(), proposed);
    EXPECT_TRUE(fs::exists(SavedQuoteFile(proposed)));
    EXPECT_EQ(mail.Subject, "Vextor Lumora quote: " + proposed);
    EXPECT_EQ(mail.Attachments, std::vector<std::string>{SavedQuoteFile(proposed)});
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(SavingTheQuote, TheReportsPageShowsTheArchiveInsideTheEditor) {
    TfrmQuoteBuilderMainForm& e = OpenSaved();
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    RegisterReport(e, "2611010900 11");
    RegisterReport(e, "2611021000 12");
    e.frameReportRequestFrame1()->OnUsage = [](const proposal::TProposalUsage&) {};
    e.ChangeMenu(miReports, miReports, true);
    delays.RunAll();
    EXPECT_EQ(Name(MainPage()), "tabRequestReports");
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    ASSERT_EQ(e.frameReportRequestFrame1()->ListBoxArchivedReports()->count(), 2);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_EQ(q.PreviewLanguage(), "E");
    vx::testing::TakePicture(e, "quoteeditor_reports", QSize(kEditorWidth, kEditorHeight));
    // A save on the page refreshes its archive.
    RegisterReport(e, "2611031100 13");
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.RunAll();
    EXPECT_EQ(e.frameReportRequestFrame1()->ListBoxArchivedReports()->count(), 3);
    // A report whose file has gone needs a signed-in adviser: the editor asks first.
    fs::remove(TLoadSavePDFReport::GetPDFFileName(e.QuoteFileName(), "2611031100 13"));
    e.frameReportRequestFrame1()->FrameInitializeAfterShowAndValidated();
    delays.RunAll();
    // The report registered last is expected in the first row. Its disabled delete button shows
    // that the refreshed page noticed the missing file.
    ASSERT_FALSE(e.frameReportRequestFrame1()->ArchiveRow(0)->DeleteButton()->isEnabled());
    std::function<void()> afterSignIn;
    // Keeps the follow-up step instead of running it, so the test can see that the editor asked
    // for a sign-in and passed on what to do afterwards.
    e.ShowLoginForSubmission = [&](std::function<void()> after) { afterSignIn = std::move(after); };
    dialogs->Shown.clear();
    dialogs->Answer(mrYes, mainwindow::kNeedLoginQuestion);
    vx::testing::FindControl<QToolButton>(e.frameReportRequestFrame1()->ArchiveRow(0), "buttonRequestReportViewPDF")
        ->click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{mainwindow::kNeedLoginQuestion});
    EXPECT_TRUE(afterSignIn);
}

TEST_F(SavingTheQuote, AfterSaveAsTheSavedQuotesPageChoosesTheCopy) {
    const std::string original = SaveSampleQuote("Sample family");
    mainwindow::TSavedQuotesPageHost host;
    host.ShowLoading = [](const std::string&, bool, bool, bool) {};
    host.HideLoading = [] {};
    host.ShowQuoteStatus = [](const std::string&) {};
    host.FinalizeQuoteStatus = [] {};
    host.OpenQuote = [](const std::string&) {};
    host.EAppTabEntered = [] {};
    host.PageActive = [] { return true; };
    host.DefaultAdviserType = [] { return 2; };
    mainwindow::TSavedQuotesPage page(host);
    page.resize(1100, 700);
    page.show();
    // Called directly so that loading starts now, without waiting for the timer.
    page.TimerLoadProposalsTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Loading(); }, 10000));
    ASSERT_TRUE(page.OpenFirstItemWithText(page.List().Rows().front().DisplayName));
    delays.RunAll();
    // The original must be the chosen quote first, or the final check would not show that the
    // choice moved to the copy.
    ASSERT_EQ(page.SelectedQuoteFile(), original);

    TfrmQuoteBuilderMainForm& e = Open(page.SelectedQuoteFile());
    delays.RunAll();
    dialogs->Shown.clear();
    // This test opens the editor without OpenSaved, so it sets the usage hook itself.
    e.OnMenuUsage = [](TKActionType) {};
    Menu(e, omSaveAs);
    delays.Advance(250);
    e.txtVextaName()->setText("Sample family second");
    vx::testing::Click(&e, "btnSaveQuote");
    // The cleanup works on the copy's file, so it has to end before the editor is closed and the
    // page reads the library again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.CleaningUp(); }, 10000));
    vx::testing::Click(&e, "btnCloseSaveWindow");
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.RunAll();
    ASSERT_FALSE(e.isVisible());
    const std::string copy = SavedQuoteFile("Sample family second");
    ASSERT_EQ(e.QuoteFileName(), copy);
    // The page is given the file the editor ended on, together with a test for its existence. The
    // list loads again in the background, so the selection is checked only once loading and the
    // delayed steps are done.
    mainwindow::RefreshSavedQuotesAfterEditor(page, e.QuoteFileName(), [](const std::string& f) { return fs::exists(f); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Loading(); }, 10000));
    delays.RunAll();
    EXPECT_EQ(page.SelectedQuoteFile(), copy);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
