// The hub's documents page over the priced sample quote, against the fake insurer's
// data capture form download: the quote's documents listed from the XML folder, a
// document opened and mailed, the form's replies, the overwrite question, a hostile
// reference kept inside the folder and the list refreshed after a download.
#include "application/wizard/window/frameapplicationdocuments.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/controls/core/externalviewer.h"
#include "app/controls/window/qtservices.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "services/mailhandoff.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "services/testing/mailseen.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::wizard {
namespace {

namespace fs = std::filesystem;
using namespace documents;

// Notes each path the page asks to open and reports success, so no real viewer starts during a
// test. It keeps only a reference to the list, so the list has to outlive the installed viewer;
// the fixture's TearDown uninstalls it while its members still exist.
class TRecordingViewer : public controls::TExternalFileViewer {
public:
    explicit TRecordingViewer(std::vector<std::string>& opened) : opened_(opened) {}
    bool OpenFile(const std::string& path) override {
        opened_.push_back(path);
        return true;
    }

private:
    std::vector<std::string>& opened_;
};

// Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened gives
// an empty string, so a missing download shows up as a mismatch and not as an exception.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Drives the page through the callbacks it is given: the overlay callbacks write to Overlay and
// flip shown_, the back callback adds to Backs, and the viewer adds to Opened. Tests start an
// action, wait until shown_ is false again and then compare these records with the files in xml_.
class DocumentsPage : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        // The dispatcher is a member of the fixture but is installed globally by address, so
        // TearDown has to uninstall it before the fixture is destroyed.
        SetMainThreadDispatcher(&dispatcher_);
        dialogs_.emplace();
        fake_.UseAsServices();
        controls::SetExternalFileViewer(std::make_unique<TRecordingViewer>(Opened));
        TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
        // A fixed answer for the default mail client keeps the mailing test independent of the
        // desktop it runs on.
        TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        xml_ = dir_.Path() / "XML";
        fs::create_directories(xml_);
        Folders().sXMLPath = xml_.string();
        // The reference and the policy number end up in the stored form's name, DCF_4711_PN1.pdf.
        // The space and the ampersand in the two codes below are there because they cannot stand
        // unencoded in an address.
        quote_.SetReferenceNo("4711");
        quote_.SetPolicyNumber("PN1");
        quote_.SetBrokerageCode("BRK 1");
        quote_.SetIntermediaryCode("INT&2");
        SetSessionCredentials("adviser", "secret");
        frame_ = std::make_unique<TframeApplicationDocuments>();
        frame_->resize(1000, 600);
        sections::TSectionFrameInit init;
        init.VextaDataEntity = &quote_;
        init.BackToMainProcedure = [this](QObject* s) { Backs.push_back(s); };
        init.ShowLoadingScreen = [this](const std::string& msg, bool disable, bool wait, bool loading) {
            // The flags are added as words in a fixed order, so one string records the whole call:
            // "show Loading PDF report... disable loading" means that disable and loading were
            // true and wait was false.
            Overlay.push_back("show " + msg + (disable ? " disable" : "") + (wait ? " wait" : "") +
                              (loading ? " loading" : ""));
            shown_ = true;
        };
        init.HideLoadingScreen = [this] {
            Overlay.push_back("hide");
            shown_ = false;
        };
        frame_->InitializeFrame(init);
        frame_->show();
    }
    // The workers are joined first, while the frame, the dispatcher and the fake insurer they may
    // still need are alive. The frame is tested for null because the assertion on the priced quote
    // can end SetUp before the frame is made; TearDown runs even then.
    void TearDown() override {
        if (frame_) frame_->JoinWorkers();
        frame_.reset();
        controls::SetExternalFileViewer(nullptr);
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        ClearSessionCredentials();
        dialogs_.reset();
        SetMainThreadDispatcher(nullptr);
        TPricedSampleQuoteTest::TearDown();
    }
    // The stream is a temporary, so the file is written out and closed by the end of the statement
    // and the page can list it at once. An existing file of that name is overwritten.
    void Touch(const std::string& name, const std::string& text = "%PDF-1.4 old") { std::ofstream(xml_ / name) << text; }
    // Runs the action and waits until the page hides its overlay again.
    void AwaitIdle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !shown_; }, 10000)); }
    // The wait returns at once when shown_ is already false, so it depends on the page raising its
    // overlay before PopulateFromDataEntity returns. A timeout fails the test but leaves only the
    // helper; the test body runs on.
    void Open() {
        frame_->PopulateFromDataEntity(quote_.LifeAssuredSeqNo(), sections::TRolePlayerKind::cLife);
        AwaitIdle();
    }
    // Sorted, so that the tests do not depend on the order in which the folder is read or the rows
    // are added.
    std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < frame_->ListBoxArchivedReports()->count(); ++i)
            texts.push_back(frame_->Row(i)->Text()->text().toStdString());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The default content type does not claim to be a PDF; tests of a good download pass
    // application/pdf themselves.
    void ReplyDCF(int status, std::string body, const char* type = "application/octet-stream") {
        fake_.Reply(TServiceAddress::GetDCFURL, "GET", vx::testing::TextReply(status, std::move(body), type));
    }
    void RequestDCF() {
        QTest::mouseClick(frame_->btnRequestDCF(), Qt::LeftButton);
        AwaitIdle();
    }

    vx::testing::TTempDir dir_;
    fs::path xml_;
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    controls::TQtMainThreadDispatcher dispatcher_;
    vx::testing::TFakeInsurer fake_;
    // Optional so that the scripting of dialogs can begin in SetUp, after the application exists,
    // and end in TearDown before the base class cleans up.
    std::optional<vx::testing::TScriptedDialogs> dialogs_;
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<TframeApplicationDocuments> frame_;
    std::vector<std::string> Opened, Overlay;
    std::vector<QObject*> Backs;
    // One flag and not a count: the first hide ends a wait, however many shows came before it.
    bool shown_ = false;
};

// Two of the five files qualify. ETA_4712_A1.pdf carries another reference, _X_4711_1.pdf has
// nothing before its first underscore, and the .txt file is no PDF. The endings A1 and L2 do not
// matter. A row's text is the part before the first underscore, then the full name in brackets.
TEST_F(DocumentsPage, ListsTheQuotesDocumentsWithTheirButtons) {
    for (const char* n : {"ETA_4711_A1.pdf", "ROA_4711_L2.pdf", "ETA_4712_A1.pdf", "_X_4711_1.pdf", "ETA_4711_A1.txt"})
        Touch(n);
    Open();
    EXPECT_EQ(Overlay, (std::vector<std::string>{"show Loading documents... disable wait loading", "hide"}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"ETA (ETA_4711_A1.pdf)", "ROA (ROA_4711_L2.pdf)"}));
    for (int i = 0; i < 2; ++i) {
        TDocumentRowWidget* row = frame_->Row(i);
        // The row's tag holds the full path, and the view and mail buttons carry the same one, so
        // a click needs no lookup in the list.
        const std::string path = sections::TagString(row).toStdString();
        EXPECT_EQ(fs::path(path).parent_path(), xml_);
        EXPECT_EQ(row->height(), 48);
        EXPECT_TRUE(row->Button("buttonRequestReportDeletePDF")->isHidden());
        for (const char* b : {"buttonRequestReportViewPDF", "buttonRequestReportEMailPDF"}) {
            EXPECT_TRUE(row->Button(b)->isVisible()) << b;
            EXPECT_EQ(sections::TagString(row->Button(b)).toStdString(), path);
        }
    }
    // Opening again rebuilds the list; leaving empties it.
    Open();
    EXPECT_EQ(frame_->ListBoxArchivedReports()->count(), 2);
    frame_->FinalizeFrame();
    EXPECT_EQ(frame_->ListBoxArchivedReports()->count(), 0);
    QTest::mouseClick(frame_->findChild<QPushButton*>("LayoutSection4DocsNext"), Qt::LeftButton);
    QTest::mouseClick(frame_->findChild<QPushButton*>("LayoutSection4DocsBack"), Qt::LeftButton);
    // Next and Back both end in the same back procedure, hence two entries.
    EXPECT_EQ(Backs.size(), 2u);
}

// Status 4 comes after 7 on purpose: by then the button has been visible, so the last round also
// proves that opening the page hides it again.
TEST_F(DocumentsPage, TheRequestButtonShowsOnlyOnceSubmitted) {
    struct {
        int status;
        bool shown;
    } rows[] = {{0, false}, {5, false}, {6, true}, {7, true}, {4, false}};
    for (const auto& r : rows) {
        quote_.SetQuoteStatus(static_cast<std::int8_t>(r.status));
        Open();
        EXPECT_EQ(frame_->btnRequestDCF()->isVisible(), r.shown) << r.status;
    }
}

TEST_F(DocumentsPage, AViewedDocumentOpensBehindTheOverlayAndAMailedOneGoesToTheMailUtility) {
    Touch("ETA_4711_A1.pdf");
    Open();
    const std::string path = (xml_ / "ETA_4711_A1.pdf").string();
    Overlay.clear();
    QTest::mouseClick(frame_->Row(0)->Button("buttonRequestReportViewPDF"), Qt::LeftButton);
    // Checked straight after the click, before events are processed: the overlay comes up first,
    // and the viewer is called during the wait that follows.
    EXPECT_TRUE(Opened.empty()) << "opened only after the wait";
    AwaitIdle();
    EXPECT_EQ(Opened, std::vector<std::string>{path});
    EXPECT_EQ(Overlay, (std::vector<std::string>{"show Loading PDF report... disable loading", "hide"}));

    const std::string args = dir_.File("mailer-args.txt");
    // Set before the click because the mail utility is a separate process that takes its
    // environment when it starts; the variable tells it where to leave the arguments it received.
    vx::testing::TScopedEnv env("VX_COMPANION_ARGS", args.c_str());
    Overlay.clear();
    QTest::mouseClick(frame_->Row(0)->Button("buttonRequestReportEMailPDF"), Qt::LeftButton);
    // No wait is needed here: the overlay has been shown and hidden by the time the click returns.
    // Only the mail utility itself runs on, which is why its record is awaited below.
    EXPECT_EQ(Overlay, (std::vector<std::string>{"show Opening mail client... disable loading", "hide"}));
    const vx::testing::TMailSeen mail = vx::testing::AwaitMailSeen(args);
    ASSERT_TRUE(mail.Seen) << mail.Arguments;
    EXPECT_EQ(mail.To, "");
    EXPECT_EQ(mail.Subject, "ETA_4711_A1.pdf - Ref No:4711");
    EXPECT_EQ(mail.Body, "Please find the attached quote.");
    EXPECT_EQ(mail.Attachments, std::vector<std::string>{path});
}

TEST_F(DocumentsPage, AFormReplyThatIsNoPDFIsShownAndNothingIsStored) {
    quote_.SetQuoteStatus(6);
    Open();
    // A bare four-byte "%PDF" is refused just like an empty body, so the signature alone does not
    // make a form. The 404 body is shown whole, as raw JSON, without picking out its message. The
    // last body is not valid UTF-8 and is replaced by the general download error.
    struct {
        int status;
        std::string body;
        std::string shown;
    } rows[] = {{200, "%PDF", kInvalidFile},
                {200, "", kInvalidFile},
                {404, R"({"message":"No DCF for this policy"})", R"({"message":"No DCF for this policy"})"},
                {200, "\xff\xfe\xfd\xfc\xfb", kDownloadError}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body);
        ReplyDCF(r.status, r.body);
        // Requests, dialogs and overlay are cleared in each round, so the counts below belong to
        // this reply alone.
        fake_.ClearRequests();
        dialogs_->Shown.clear();
        Overlay.clear();
        RequestDCF();
        EXPECT_EQ(fake_.RequestsTo(TServiceAddress::GetDCFURL).size(), 1u);
        ASSERT_EQ(dialogs_->Shown.size(), 1u);
        EXPECT_EQ(dialogs_->Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs_->Last().Text, r.shown);
        EXPECT_EQ(Overlay, (std::vector<std::string>{"show Downloading DCF... disable wait loading", "hide"}));
        EXPECT_FALSE(fs::exists(xml_ / "DCF_4711_PN1.pdf"));
        EXPECT_TRUE(Opened.empty());
    }
}

TEST_F(DocumentsPage, ADownloadedFormIsStoredOpenedAndListedAfterTheRefresh) {
    quote_.SetQuoteStatus(7);
    Touch("ETA_4711_A1.pdf");
    Open();
    const std::string pdf = "%PDF-1.4\ndata capture form\n%%EOF\n";
    ReplyDCF(200, pdf, "application/pdf");
    RequestDCF();
    const auto requests = fake_.RequestsTo(TServiceAddress::GetDCFURL);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].Target.find("4711"), std::string::npos) << requests[0].Target;
    // The ampersand of "INT&2" becomes %26 and is followed by the 2, giving INT%262. Left as it
    // is, it would end the value and start a new parameter.
    EXPECT_NE(requests[0].Target.find("INT%262"), std::string::npos) << requests[0].Target;
    EXPECT_FALSE(requests[0].Header("Authorization").empty());
    const fs::path target = xml_ / "DCF_4711_PN1.pdf";
    EXPECT_EQ(FileText(target), pdf);
    EXPECT_EQ(Opened, std::vector<std::string>{target.string()});
    EXPECT_TRUE(dialogs_->Shown.empty());
    // The form is already stored and opened, but the list still holds just the old row; the
    // refresh is a separate, delayed step.
    EXPECT_EQ(frame_->ListBoxArchivedReports()->count(), 1);
    // 299 and then 1 more pin the delay to exactly 300: one short of it nothing has changed, and
    // at 300 the list is read again.
    delays_.Advance(299);
    EXPECT_EQ(frame_->ListBoxArchivedReports()->count(), 1);
    delays_.Advance(1);
    AwaitIdle();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"DCF (DCF_4711_PN1.pdf)", "ETA (ETA_4711_A1.pdf)"}));
}

TEST_F(DocumentsPage, AnExistingFormIsReplacedOnlyAfterYes) {
    quote_.SetQuoteStatus(6);
    Touch("DCF_4711_PN1.pdf", "%PDF-old");
    Open();
    ReplyDCF(200, "%PDF-new form", "application/pdf");
    dialogs_->Answer(mrNo);
    RequestDCF();
    ASSERT_EQ(dialogs_->Shown.size(), 1u);
    EXPECT_EQ(dialogs_->Last().Text, kOverwriteQuestion);
    EXPECT_EQ(dialogs_->Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_->Last().Default, TMsgDlgBtn::mbNo);
    // The question comes before the download, so No costs no request and leaves the old bytes
    // alone. That is also why the count after Yes is 1 and not 2.
    EXPECT_TRUE(fake_.RequestsTo(TServiceAddress::GetDCFURL).empty());
    EXPECT_EQ(FileText(xml_ / "DCF_4711_PN1.pdf"), "%PDF-old");

    dialogs_->Answer(mrYes);
    RequestDCF();
    EXPECT_EQ(fake_.RequestsTo(TServiceAddress::GetDCFURL).size(), 1u);
    EXPECT_EQ(FileText(xml_ / "DCF_4711_PN1.pdf"), "%PDF-new form");
}

TEST_F(DocumentsPage, AHostileReferenceKeepsTheFormInsideTheXMLFolder) {
    quote_.SetQuoteStatus(6);
    quote_.SetReferenceNo("../x");
    Open();
    ReplyDCF(200, "%PDF-1.4 form", "application/pdf");
    RequestDCF();
    EXPECT_FALSE(fs::exists(dir_.Path() / "x_PN1.pdf"));
    // The slash of "../x" becomes an underscore while the dots stay, so DCF_, .._x and _PN1.pdf
    // form one plain file name with no folder part. The listing below proves that nothing else was
    // written to the folder.
    EXPECT_EQ(FileText(xml_ / "DCF_.._x_PN1.pdf"), "%PDF-1.4 form");
    std::vector<std::string> inside;
    for (const auto& e : fs::directory_iterator(xml_)) inside.push_back(e.path().filename().string());
    EXPECT_EQ(inside, std::vector<std::string>{"DCF_.._x_PN1.pdf"});
}

}  // namespace
}  // namespace vx::wizard
