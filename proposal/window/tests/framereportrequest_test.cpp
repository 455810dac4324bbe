// The reports page over the priced sample quote, saved as "Sample family", against the
// fake insurer's new-business service and PDF download: the request with its one turn,
// the stored and registered report, the failure boxes, the archive's three buttons, the
// download of a report whose file has gone, the mail as the mail utility got it and
// the copy to a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/controls/core/externalviewer.h"
#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"
#include "services/mailhandoff.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakenewbusiness.h"
#include "services/testing/mailseen.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::proposal {
namespace {

namespace fs = std::filesystem;

// Keeps what it was asked to open; answers as told.
class TRecordingViewer : public controls::TExternalFileViewer {
public:
    explicit TRecordingViewer(std::vector<std::string>& opened, bool& answer) : opened_(opened), answer_(answer) {}
    bool OpenFile(const std::string& path) override {
        opened_.push_back(path);
        return answer_;
    }

private:
    // References to the fixture's fields, because the viewer itself is handed over when it is
    // installed. A test can still change the answer afterwards and read the opened paths, but both
    // fields must outlive the installed viewer.
    std::vector<std::string>& opened_;
    bool& answer_;
};

// Reads in binary so that two files, or a file and a string, compare byte for byte. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string FileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test starts with the priced sample quote saved and hosted, and with the page placed in the
// host but not yet shown. Tests finish their own preparation first and then call Show, since
// showing is what fills the archive list. Busy messages, dialogs, usage actions, sign-in requests
// and opened files are recorded for the checks.
class ReportRequests : public vx::testing::TPricedSampleQuoteTest {
protected:
    // The order matters: the application object must exist before any widget is made, and the
    // services, viewer and mail settings are in place before the page can use them. A failed
    // ASSERT leaves SetUp early, so host or frame may still be null when TearDown runs.
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        InstallQuoteFileServices();
        fake_.UseAsServices();
        controls::SetExternalFileViewer(std::make_unique<TRecordingViewer>(opened, viewerOpens));
        // The companion program takes the mail utility's place; AwaitMail reads back the arguments
        // it was started with. The client query gets a fixed answer, so the result does not hang
        // on the desktop's own default.
        TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
        TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        quote_.SetAlias("Sample family");
        std::string failure;
        host = vx::testing::HostSavedQuote(quote_, "Sample family", failure);
        ASSERT_TRUE(host) << failure;
        frame = std::make_unique<TframeReportRequestFrame>();
        frame->resize(1000, 560);
        // Both callbacks write into fields of the fixture through the captured this. Only the
        // action of a usage record is kept, which lets tests compare plain lists of actions.
        frame->OnUsage = [this](const TProposalUsage& u) { usage.push_back(u.Action); };
        frame->ButtonPressEvent = [this](QAbstractButton* b) { signInAsked.push_back(b); };
        host->Host(*frame);
    }
    void TearDown() override {
        // Upload workers are joined while the page still exists, then the page goes before the
        // host it was placed in. The null check covers a SetUp that stopped before the page was
        // made.
        if (frame) frame->JoinWorkers();
        frame.reset();
        host.reset();
        // Removes the recording viewer, which holds references into this fixture, before those
        // fields are destroyed.
        controls::SetExternalFileViewer(nullptr);
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        ClearSessionCredentials();
        dialogs.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    TKDesignerQuoteDataEntity& Q() { return host->Quote(); }
    std::string Library(const std::string& name) { return (fs::path(Folders().sQuoteLibPath) / name).string(); }

    // The editor's showing of the page, the archive filled 50 ms later.
    void Show() {
        frame->FrameInitializeBeforeShow();
        frame->FrameInitializeAfterShowAndValidated();
        // The delays are virtual: advancing them by 50 runs the pending fill of the archive
        // without a real wait.
        delays.Advance(50);
    }
    // Presses "Request new report" and waits for the answer to be handled.
    void Request(int presses = 1) {
        const std::size_t before = nb_.Calls().size();
        for (int i = 0; i < presses; ++i) vx::testing::Click(frame.get(), "btnRequestReport");
        // The upload runs on a worker, so the wait has to keep the event loop turning for its
        // answer to be handled. It ends as soon as no upload is running, or fails after 20
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->UploadsRunning() == 0; }, 20000));
        (void)before;
        // Lets the short virtual delay after the answer run out, so that the checks see the
        // finished page.
        delays.Advance(10);
    }
    // Two reports registered for the quote, the newer first in the list.
    void RegisterTwoReports() {
        const std::string pdf = "%PDF-1.4\nsample report\n%%EOF\n";
        for (const char* ref : {"2611010900 11", "2611021000 12"}) {
            // A report is registered under the quote's current reference number, so the number is
            // set before each save. Afterwards the quote still carries the last one, "2611021000
            // 12", which is also the newer report in row 0.
            Q().SetReferenceNo(ref);
            ASSERT_TRUE(TLoadSavePDFReport::SavePDFReport(Q(), host->QuoteService(), pdf, Library("Sample family.ini"),
                                                          TLoadSavePDFReport::GeneratePDFFilename(Q().Alias())));
        }
    }
    // Every row has buttons with the same names, so the search starts from the row's own widget
    // and not from the page. Row 0 is the newest report.
    QToolButton* RowButton(int row, const char* name) {
        return vx::testing::FindControl<QToolButton>(frame->ArchiveRow(row), name);
    }
    using TMailSeen = vx::testing::TMailSeen;
    // Runs an action that should send a mail and returns what the companion program received. The
    // old arguments file is removed first, or a second call in the same test could read the
    // previous mail.
    TMailSeen AwaitMail(const std::function<void()>& action) {
        const std::string args = dir_.File("mailer-args.txt");
        fs::remove(args);
        // Set before the action so that the program it starts inherits the variable, and kept
        // until the arguments have been awaited.
        vx::testing::TScopedEnv env("VX_COMPANION_ARGS", args.c_str());
        action();
        TMailSeen seen = vx::testing::AwaitMailSeen(args);
        EXPECT_TRUE(seen.Seen) << seen.Arguments;
        return seen;
    }

    vx::testing::TTempDir dir_;
    // Declared before nb_, which is built from it; members are constructed in the order of their
    // declaration.
    vx::testing::TFakeInsurer fake_;
    vx::testing::TFakeNewBusinessService nb_{fake_};
    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    vx::testing::TVirtualDelays delays;
    std::unique_ptr<vx::testing::TFrameTestHost> host;
    std::unique_ptr<TframeReportRequestFrame> frame;
    std::vector<TKActionType> usage;
    std::vector<QAbstractButton*> signInAsked;
    std::vector<std::string> opened;
    bool viewerOpens = true;
};

TEST_F(ReportRequests, ShowingSetsTheLanguageAndPreparedForAndListsNothingYet) {
    Q().SetPreviewLanguage("");
    // The mark is cleared after the language was emptied, so the later check measures only what
    // showing the page does.
    Q().SetChanged(false);
    Show();
    EXPECT_EQ(Q().PreviewLanguage(), "E");
    EXPECT_FALSE(Q().Changed()) << "a default is no change of the quote";
    EXPECT_TRUE(vx::testing::FindControl<QRadioButton>(frame.get(), "rbEnglishReport")->isChecked());
    EXPECT_EQ(vx::testing::FindControl<QLabel>(frame.get(), "lblSummaryPreparedFor")->text().toStdString(),
              RequestPreparedFor(Q()));
    EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 0);
    EXPECT_FALSE(host->BusyShowing());
    // The host keeps the busy messages it has shown, so the text can be checked although the box
    // is already gone.
    EXPECT_EQ(host->Shown.back().Message, "Loading existing reports...");
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbAfrikaansReport")->click();
    EXPECT_EQ(Q().PreviewLanguage(), "A");
}

TEST_F(ReportRequests, ASuccessfulRequestStoresRegistersOpensAndListsTheReport) {
    Show();
    Request();
    ASSERT_EQ(nb_.Calls().size(), 1u);
    EXPECT_TRUE(nb_.Calls()[0].Error.empty()) << nb_.Calls()[0].Error;
    // What the service received must be, byte for byte, the quote file in the library: the quote
    // is saved first and the saved file is what gets uploaded.
    EXPECT_EQ(nb_.Calls()[0].EntryBytes, FileText(Library("Sample family.VXP")));
    const std::string ref = Q().ReferenceNo();
    ASSERT_FALSE(ref.empty());
    const TMemIniFile ini(Library("Sample family.ini"));
    // The quote's ini file doubles as the register of its reports, with one section per reference
    // number.
    ASSERT_TRUE(ini.SectionExists("PDFINFO-" + ref));
    const std::string pdf = TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), ref);
    EXPECT_EQ(fs::path(pdf).parent_path(), fs::path(Folders().sPDFPath));
    EXPECT_EQ(FileText(pdf), nb_.Pdf);
    EXPECT_EQ(opened, std::vector<std::string>{pdf});
    // The viewer answered true, so the page's own viewer tab stays unused; the false case has its
    // own test below.
    EXPECT_FALSE(frame->ShowsPdfViewer());
    ASSERT_EQ(frame->ListBoxArchivedReports()->count(), 1);
    const std::string text = frame->ArchiveRow(0)->Text()->text().toStdString();
    // rfind with position 0 can match only at the start of the text, so a result of 0 means
    // "starts with". The request time inside the brackets varies and is left unchecked apart from
    // the closing bracket.
    EXPECT_EQ(text.rfind(ref + " (Requested: ", 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
    EXPECT_EQ(frame->ListBoxArchivedReports()->currentRow(), 0);
    EXPECT_EQ(usage, (std::vector<TKActionType>{TKActionType::mtReportsRequestReport,
                                                TKActionType::mtReportsRequestSuccess}));
    EXPECT_DOUBLE_EQ(Q().StartPremium(), Q().TotalMonthlyPremium());
    EXPECT_TRUE(frame->btnRequestReport()->isEnabled());
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(ReportRequests, TheIdentityKeyIsWrittenBeforeTheUpload) {
    struct Case {
        bool allIds;
        const char* value;
    };
    for (const Case& c : {Case{true, "1"}, Case{false, "0"}}) {
        {
            // Setting an ID acts on the role the table stands on, so the loop has to move through
            // the table. The guard lives only in this block and is gone before the page is shown.
            TQuotePositionGuard places(Q());
            TMemTable& roles = Q().Table(TQuoteTable::LifeRole)->ClientDataSet();
            int n = 0;
            // With allIds, the roles get 8001015009080, 8001015009081 and so on. Without it only
            // the first role gets an ID and the rest are emptied, so one missing ID is enough for
            // the key to become "0".
            for (roles.First(); !roles.Eof(); roles.Next(), ++n)
                Q().SetLifeAssuredID(c.allIds || n == 0 ? "800101500908" + std::to_string(n) : "");
        }
        Show();
        Request();
        EXPECT_EQ(Q().Store(TQuoteStore::FullApplication)->Values(kAllHaveIdsKey), c.value);
    }
}

TEST_F(ReportRequests, ASecondPressWhileARequestRunsIsIgnored) {
    Show();
    vx::testing::Click(frame.get(), "btnRequestReport");
    EXPECT_EQ(frame->UploadsRunning(), 1);
    EXPECT_FALSE(frame->btnRequestReport()->isEnabled());
    // Calls the handler directly, because a click on the disabled button would never reach it.
    // This checks that the handler itself turns a second request away: one call, one report and
    // one usage record remain.
    frame->btnRequestReportClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->UploadsRunning() == 0; }, 20000));
    delays.Advance(10);
    EXPECT_EQ(nb_.Calls().size(), 1u);
    EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 1);
    EXPECT_EQ(std::count(usage.begin(), usage.end(), TKActionType::mtReportsRequestReport), 1);
    EXPECT_TRUE(frame->btnRequestReport()->isEnabled());
}

TEST_F(ReportRequests, AnUnnamedQuoteIsSavedUnderTheFirstFreeAlias) {
    Q().SetAlias("");
    // With no date of birth set, the brackets of the expected alias hold the ID number.
    Q().SetApplicantClientDateOfBirth(0);
    Q().SetApplicantID("8001015009087");
    const std::string first = Q().ApplicantClientFirstname(), surname = Q().ApplicantClientSurname();
    const std::string plain = first + " " + surname + " (8001015009087)";
    // Each temporary stream creates its file and closes it at the end of the statement. The bare
    // name and "(0)" are then taken, so the search goes name, "(0)", "(1)" and stops at the third.
    std::ofstream(Library(plain + ".ini")) << "taken";
    std::ofstream(Library(plain + " (0).ini")) << "taken";
    Show();
    Request();
    EXPECT_EQ(Q().Alias(), plain + " (1)");
    EXPECT_EQ(frame->QuoteFileName(), Library(plain + " (1).ini"));
    EXPECT_TRUE(fs::exists(Library(plain + " (1).VXP")));
    EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 1);
}

TEST_F(ReportRequests, AFailedUploadShowsTheServicesAnswerUnlessItIsER00) {
    struct Case {
        const char* response;
        std::string box;
    };
    const Case cases[] = {
        {"ER00: Quote imported", ""},
        {"ER12: Invalid broker", "A quote report could not be generated over the internet via Corvane (E-App). "
                                 "(ER12: Invalid broker)"},
    };
    for (const Case& c : cases) {
        nb_.ResponseCode = c.response;
        // No PDF comes back in either case, so both count as failures in the usage records. The
        // cases differ only in the box: ER00 shows none, while any other answer is quoted in
        // brackets, as ER12 is here.
        nb_.SendQuotePdf = false;
        usage.clear();
        // Both turns share one page and one dialog recorder, so earlier boxes and actions are
        // cleared before the next answer is tested.
        dialogs->Shown.clear();
        Show();
        Request();
        EXPECT_EQ(dialogs->Texts(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
            << c.response;
        EXPECT_EQ(usage.back(), TKActionType::mtReportsRequestFailure);
        EXPECT_FALSE(host->BusyShowing());
        EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 0);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(frame->btnRequestReport()->isEnabled());
    }
}

TEST_F(ReportRequests, AQuoteThatCannotBeSavedIsNotUploaded) {
    Q().SetAlias("Cannot be saved");
    fs::create_directories(Library("Cannot be saved.ini"));  // a folder where the file should go
    Show();
    vx::testing::Click(frame.get(), "btnRequestReport");
    // Checked straight after the click, without a wait: the failed save must stop the request
    // before a worker is started.
    EXPECT_EQ(frame->UploadsRunning(), 0);
    // The quote file's own error comes first.
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(dialogs->Texts().back(), kStorageProblem);
    EXPECT_TRUE(nb_.Calls().empty());
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_TRUE(frame->btnRequestReport()->isEnabled());
}

TEST_F(ReportRequests, WithoutAViewerTheReportShowsOnThePdfViewerTab) {
    // The installed viewer reads this field by reference at the moment it is asked, so changing it
    // after SetUp still takes effect.
    viewerOpens = false;
    Show();
    Request();
    EXPECT_TRUE(frame->ShowsPdfViewer());
    vx::testing::Click(frame.get(), "Layout1");
    EXPECT_FALSE(frame->ShowsPdfViewer());
}

TEST_F(ReportRequests, ArchivedReportsOpenAndDelete) {
    RegisterTwoReports();
    Show();
    ASSERT_EQ(frame->ListBoxArchivedReports()->count(), 2);
    EXPECT_TRUE(frame->ArchiveRow(0)->Text()->text().startsWith("2611021000 12 (Requested: "));
    EXPECT_TRUE(frame->ArchiveRow(1)->Text()->text().startsWith("2611010900 11 (Requested: "));
    // Looked up before the deletion, which removes the ini section the name is read from.
    const std::string older = TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611010900 11");
    RowButton(1, "buttonRequestReportViewPDF")->click();
    EXPECT_EQ(host->Shown.back().Message, kLoadingPdfReport);
    // The busy message is checked first, since the report is opened only after a virtual delay and
    // the box is gone once that has passed.
    delays.Advance(150);
    EXPECT_EQ(opened, std::vector<std::string>{older});
    EXPECT_FALSE(host->BusyShowing());

    // The answer is queued before the click, because the question appears while the delay below is
    // being advanced, with no chance to answer it later.
    dialogs->Answer(mrNo);
    RowButton(1, "buttonRequestReportDeletePDF")->click();
    delays.Advance(50);
    EXPECT_EQ(dialogs->Last().Text, "Are you sure you want to delete 2611010900 11?");
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbYes);
    EXPECT_EQ(frame->ListBoxArchivedReports()->count(), 2);
    dialogs->Answer(mrYes);
    RowButton(1, "buttonRequestReportDeletePDF")->click();
    delays.Advance(50);
    // A confirmed deletion takes away three things together: the PDF file, the row in the list and
    // the section in the ini file. The newer report must keep its row.
    EXPECT_FALSE(fs::exists(older));
    ASSERT_EQ(frame->ListBoxArchivedReports()->count(), 1);
    EXPECT_TRUE(frame->ArchiveRow(0)->Text()->text().startsWith("2611021000 12"));
    EXPECT_FALSE(TMemIniFile(Library("Sample family.ini")).SectionExists("PDFINFO-2611010900 11"));
}

TEST_F(ReportRequests, AnArchivedReportIsMailedWithTheQuotesNameAndReference) {
    RegisterTwoReports();
    Show();
    const std::string newer = TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611021000 12");
    const TMailSeen mail = AwaitMail([&] { RowButton(0, "buttonRequestReportEMailPDF")->click(); });
    EXPECT_EQ(mail.To, "");
    EXPECT_EQ(mail.Subject, "Sample family - Ref No:" + Q().ReferenceNo());
    EXPECT_EQ(mail.Body, "Please find the attached quote.");
    // The attachment is the stored file of the row that was clicked, not a copy under another
    // name.
    EXPECT_EQ(mail.Attachments, std::vector<std::string>{newer});
    EXPECT_EQ(usage.back(), TKActionType::mtReportsEmail);
    EXPECT_EQ(host->Shown.back().Message, kOpeningMailClient);
    EXPECT_FALSE(host->BusyShowing());
    // From the viewer tab it counts as the viewer's mail.
    AwaitMail([&] { vx::testing::Click(frame.get(), "btnEmailPDFFromPDFViewerScreen"); });
    EXPECT_EQ(usage.back(), TKActionType::mtReportsViewPDFEmail);
}

TEST_F(ReportRequests, AReportWhoseFileHasGoneIsDownloadedAgain) {
    RegisterTwoReports();
    const std::string newer = TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611021000 12");
    // Only the file goes; the ini section stays, so the report is still listed and its file name
    // can still be looked up.
    fs::remove(newer);
    Show();
    // A row without its file has nothing on disk to delete, so its button is disabled while its
    // neighbour's stays enabled.
    EXPECT_FALSE(RowButton(0, "buttonRequestReportDeletePDF")->isEnabled());
    EXPECT_TRUE(RowButton(1, "buttonRequestReportDeletePDF")->isEnabled());

    // Not signed in: the host is asked for a sign-in with the button pressed.
    RowButton(0, "buttonRequestReportViewPDF")->click();
    ASSERT_EQ(signInAsked.size(), 1u);
    EXPECT_EQ(signInAsked[0], RowButton(0, "buttonRequestReportViewPDF"));
    EXPECT_TRUE(fake_.RequestsTo(TServiceAddress::GetPDFDownloadURL).empty());

    // With credentials set, the same button now starts the download that was held back above.
    SetSessionCredentials("adviser", "pw");
    const std::string body = "%PDF-1.4\ndownloaded again\n%%EOF\n";
    fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", vx::testing::TextReply(200, body, "application/pdf"));
    RowButton(0, "buttonRequestReportViewPDF")->click();
    EXPECT_EQ(host->Shown.back().Message, "Downloading PDF report...");
    // The download lands in the XML folder, named after the reference number, and not in the PDF
    // folder where registered reports are kept. Its text differs from the registered sample, so
    // the content check shows which one was opened.
    const std::string target = (fs::path(Folders().sXMLPath) / "2611021000 12.pdf").string();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 20000));
    EXPECT_EQ(opened, std::vector<std::string>{target});
    EXPECT_EQ(FileText(target), body);
    // The space in the reference number has to be escaped in the address: "2611021000 12" becomes
    // "2611021000%2012".
    EXPECT_EQ(fake_.LastRequest().Path, "/risk/Lumora-NewBusiness-WS/api/v1/quotes/pdf/2611021000%2012");
    EXPECT_FALSE(host->BusyShowing());
    // Still missing from the archive: the download is not registered.
    EXPECT_EQ(TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611021000 12"), newer);

    const TMailSeen mail = AwaitMail([&] {
        RowButton(0, "buttonRequestReportEMailPDF")->click();
        // The wait belongs inside the action: the event loop must run until the busy box has gone,
        // while AwaitMail still has its environment variable set for the mail program.
        QTest::qWaitFor([&] { return !host->BusyShowing(); }, 20000);
    });
    EXPECT_EQ(mail.Attachments, std::vector<std::string>{target});
    EXPECT_EQ(mail.Subject, "Sample family - Ref No:" + Q().ReferenceNo());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(ReportRequests, ADownloadedBodyThatIsNoReportIsCorrupt) {
    RegisterTwoReports();
    fs::remove(TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611021000 12"));
    SetSessionCredentials("adviser", "pw");
    // Both bodies arrive with status 200 and the PDF content type, so neither of those is enough
    // to accept a file. The first even begins like a PDF, which shows that the opening characters
    // alone do not suffice either.
    for (const char* body : {"%PDF", "<html>Not found</html>"}) {
        fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", vx::testing::TextReply(200, body, "application/pdf"));
        dialogs->Shown.clear();
        Show();
        RowButton(0, "buttonRequestReportViewPDF")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs->Shown.empty(); }, 20000)) << body;
        EXPECT_EQ(dialogs->Texts(),
                  std::vector<std::string>{"An error occured while downloading the PDF file. The file that has been "
                                           "downloaded is corrupt. Please try again."});
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(host->BusyShowing());
    }
}

TEST_F(ReportRequests, SavingToAFolderRemembersItAndAsksBeforeOverwriting) {
    RegisterTwoReports();
    Show();
    frame->TabControlRequestReport()->setCurrentIndex(1);
    vx::testing::TScriptedFilePicker picker;
    const std::string folder = dir_.File("reports");
    fs::create_directories(folder);
    const std::string chosen = (fs::path(folder) / "Sample family.pdf").string();
    picker.Answers.push_back(chosen);
    vx::testing::Click(frame.get(), "btnSaveToDisk");
    // No row was clicked, so the report being saved is the first in the list, the newer one.
    const std::string source = TLoadSavePDFReport::GetPDFFileName(Library("Sample family.ini"), "2611021000 12");
    EXPECT_EQ(FileText(chosen), FileText(source));
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The PDF file has been saved: " + chosen});
    EXPECT_EQ(SavedPdfFolder(Folders().sDBPath), folder);

    // Again into the same file: asked first; No leaves it.
    std::ofstream(chosen, std::ios::trunc) << "older";
    dialogs->Shown.clear();
    dialogs->Answer(mrNo);
    picker.Answers.push_back(chosen);
    vx::testing::Click(frame.get(), "btnSaveToDisk");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The file already exists. Do you want to overwrite it?"});
    EXPECT_EQ(FileText(chosen), "older");
    dialogs->Shown.clear();
    dialogs->Answer(mrYes);
    picker.Answers.push_back(chosen);
    vx::testing::Click(frame.get(), "btnSaveToDisk");
    EXPECT_EQ(FileText(chosen), FileText(source));
    // Only the last box is compared here, because the overwrite question comes before it.
    EXPECT_EQ(dialogs->Texts().back(), "The PDF file has been saved: " + chosen);
}

}  // namespace
}  // namespace vx::proposal
