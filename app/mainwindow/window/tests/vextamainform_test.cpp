/*
 * Runs the real main window through start-up, registration, closing, resizing and the update
 * download, and checks what the user would see. Time is mostly moved by hand through delays_, so a
 * test can stop one millisecond before a step falls due and then let it happen. Answers to message
 * boxes are lined up in dialogs_ before the action that raises them. The usual order is Start,
 * RegisterDefaultAdviser, RunStartUp and one more millisecond, after which the registration check
 * has been made. The later tests add a fake insurer over HTTP, and there the waiting is done in
 * real time while events are processed.
 */
#include "app/mainwindow/window/vextamainform.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <fstream>

#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/framepreparedby.h"
#include "app/controls/core/externalviewer.h"
#include "app/controls/window/qtservices.h"
#include "app/mainwindow/core/startuprules.h"
#include "app/mainwindow/window/backgroundpicture.h"
#include "app/mainwindow/window/clientspage.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/configreader.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startup.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "services/betausers.h"
#include "services/updatecheck.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

#include "app/mainwindow/window/tests/mainformfixture.h"

namespace vx::mainwindow {
namespace {

using formtest::MainForm;
using formtest::ShippedDir;
namespace fs = std::filesystem;
using advisers::TRegistrationHelper;

TEST_F(MainForm, StartsBehindTheBusyOverlayAndShowsTheHomePageOnceRegistered) {
    Start();
    RegisterDefaultAdviser();
    EXPECT_EQ(Caption().toStdString(), "Vexta Lumora V" + GetAppVersion() + " (RSA)");
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Initializing application...");
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    EXPECT_EQ(Version().toStdString(), "Version: " + GetAppVersion());
    // Nothing is deployed before the 350 ms have passed.
    delays_.Advance(349);
    // At 349 ms the databases must still be untouched; the step that deploys them falls due one
    // millisecond later.
    EXPECT_FALSE(fs::exists(Folders().sAppDBPath));

    RunStartUp();
    EXPECT_TRUE(form_->DatabasesInitialized());
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    // The database version is part of the text expected below, so an empty one would let a footer
    // without a version pass.
    ASSERT_FALSE(form_->DERoziVersion().empty());
    EXPECT_EQ(Version().toStdString(),
              "Version: " + GetAppVersion() + " (RSA)   Database: " + form_->DERoziVersion());
    // This millisecond brings the registration check. With an adviser registered it must pass
    // without a message, which is why no dialog is expected next.
    delays_.Advance(1);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Texts().front();
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabHome());
    EXPECT_TRUE(vx::testing::FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->isEnabled());
}

// The report and document pages open their PDF files through the viewer the window
// installs; without it they would never show one, whatever the desktop offers.
TEST_F(MainForm, TheWindowInstallsTheDesktopsPdfViewerWhileItLives) {
    // Cleared first, so that a viewer found after Start can only have been installed by the
    // window.
    controls::SetExternalFileViewer(nullptr);
    Start();
    ASSERT_NE(controls::ExternalFileViewer(), nullptr);
    EXPECT_EQ(controls::ExternalFileViewer()->MainForm(), form_.get());
    EXPECT_NE(dynamic_cast<controls::TDesktopFileViewer*>(controls::ExternalFileViewer()), nullptr);
    // The viewer refers to the window as its main form, so the global pointer has to be empty once
    // the window is destroyed.
    form_.reset();
    EXPECT_EQ(controls::ExternalFileViewer(), nullptr);
}

TEST_F(MainForm, AnUnregisteredInstallationIsSentToTheRegistrationPage) {
    Start();
    RunStartUp();
    // The message does not belong to the start-up itself but to the tick after it, hence nothing
    // is shown yet.
    EXPECT_TRUE(dialogs_.Shown.empty());
    delays_.Advance(1);
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, kMustRegister);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_FALSE(vx::testing::FindControl<QToolButton>(form_.get(), "LayoutMainHamburgerMenu")->isEnabled());
    // The page follows 10 ms after the message closed.
    delays_.Advance(9);
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabHome());
    delays_.Advance(1);
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabRegistration());
    EXPECT_EQ(form_->framePreparedBy2()->FormType(), advisers::TPreparedByFormType::frmRegistration);
    EXPECT_TRUE(form_->framePreparedBy2()->RegisterButton()->isVisible());
}

// The pages other than home are built when first asked for: one asked for while the
// databases are still being deployed is set up once they are, one asked for later as it
// is built.
TEST_F(MainForm, APageAskedForBeforeTheDatabasesAreUpIsSetUpWhenTheyAre) {
    Start();
    RegisterDefaultAdviser();
    // Asking for the page is what builds it. A null ParentForm below shows that it exists but has
    // not been set up.
    advisers::TframePreparedBy* registration = form_->framePreparedBy2();
    // The client list offers people and entities to choose between once it is set up.
    auto* choose = vx::testing::FindControl<QLabel>(form_->ClientsPage(), "LabelSelectClient");
    EXPECT_EQ(registration->ParentForm(), nullptr);
    EXPECT_FALSE(choose->isHidden());
    RunStartUp();
    EXPECT_EQ(registration->ParentForm(), form_.get());
    EXPECT_TRUE(choose->isHidden());
}

// Counterpart of the test above: neither page has been asked for before the start-up ends, so
// building and setting up must happen within the same call.
TEST_F(MainForm, APageFirstAskedForAfterTheStartUpIsSetUpAsItIsBuilt) {
    StartRegistered();
    EXPECT_EQ(form_->framePreparedBy2()->ParentForm(), form_.get());
    EXPECT_TRUE(vx::testing::FindControl<QLabel>(form_->ClientsPage(), "LabelSelectClient")->isHidden());
}

TEST_F(MainForm, AClientStoreThatCannotBeMountedKeepsTheOverlay) {
    // A folder where the client store's file should be: it cannot be opened.
    Start();
    RegisterDefaultAdviser();
    fs::create_directories(Folders().sCRMDBPath);
    // The file inside keeps the folder from being empty, so a plain remove of the path could not
    // clear the way for a new store.
    std::ofstream(fs::path(Folders().sCRMDBPath) / "keep") << "x";
    RunStartUp();
    EXPECT_EQ(Count(kCRMNotMounted), 1) << ::testing::PrintToString(dialogs_.Texts());
    EXPECT_FALSE(form_->DatabasesInitialized());
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Initializing application...");
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    // Runs whatever is still pending, to show that the failed start-up left no later step behind
    // that would raise a second message.
    delays_.RunAll();
    EXPECT_EQ(dialogs_.Shown.size(), 1u);  // no registration gate either
}

TEST_F(MainForm, ADeploymentThatStopsKeepsTheOverlayAndMountsNoClientStore) {
    // The test changes dbhash.ini, so it works on a copy and leaves the shipped folder as it is
    // for the other tests.
    const std::string install = CopyOfShipped();
    {
        TMemIniFile hash((fs::path(install) / "dbhash.ini").string());
        // Replaces the hash recorded for one database only. The deployment then stops with a
        // message that names this file, which is checked below.
        hash.WriteString("HASH", "application.s3db", std::string(40, '0'));
        WriteFileAtomic((fs::path(install) / "dbhash.ini").string(), hash.GetText(), false);
    }
    Start(install);
    RegisterDefaultAdviser();
    RunStartUp();
    EXPECT_TRUE(form_->StartUpStopped());
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_NE(dialogs_.Last().Text.find("application.s3db"), std::string::npos);
    // The client store comes after the deployment, so a stop in between must leave no file of it
    // on disk.
    EXPECT_FALSE(fs::exists(Folders().sCRMDBPath));
    EXPECT_FALSE(form_->DatabasesInitialized());
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Initializing application...");
    delays_.RunAll();
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
}

// A first start on a full disk: no endless "Initializing application...", but an error
// box naming the data folder and the reason, after which the program ends with code 1.
TEST_F(MainForm, AFullDiskAtTheFirstStartIsToldAndEndsTheProgramWithCode1) {
    std::vector<int> ended;
    TMainFormEnvironment env;
    // Records the exit code where the program would otherwise end, so the test process lives on
    // and can check it.
    env.EndProgram = [&](int code) { ended.push_back(code); };
    // The box appears while RunStartUp is running, so its answer must be waiting before that.
    dialogs_.Answer(mrOk, "cannot start");
    Start(ShippedDir(), env);
    RegisterDefaultAdviser();
    {
        // The product database does not fit below the limit, as on a disk of 1 MB left.
        vx::testing::TFileSizeLimit limit(1u << 20);
        ASSERT_TRUE(limit.Set());
        RunStartUp();
    }
    ASSERT_EQ(dialogs_.Shown.size(), 1u) << ::testing::PrintToString(dialogs_.Texts());
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    // The expected text is nested: the inner part gives the reason for the product database's
    // file, the outer part wraps it with the data folder.
    EXPECT_EQ(dialogs_.Last().Text,
              DataFolderUnusableText(Folders().sDBPath, DiskFullText(Folders().sDERoziDBPath)));
    // Comparing the whole list proves that the end was requested exactly once, and with code 1.
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_EQ(form_->ExitCode(), 1);
    // Unlike a deployment that stops, this failure takes down both the overlay and the window,
    // since nothing is left to wait for.
    EXPECT_FALSE(BusyShown());
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(form_->DatabasesInitialized());
}

// Calls the status callback directly instead of converting a real store. The second argument
// separates an error from a progress text.
TEST_F(MainForm, TheClientStoreConversionReportsOnTheBusyOverlay) {
    Start();
    RegisterDefaultAdviser();
    // Progress texts of the conversion appear with the animation, the page stays disabled.
    form_->CRMConvertStatus("Converting clients...", false, false);
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Converting clients...");
    // isVisibleTo asks whether the animation would show whenever its frame does, so the answer
    // does not depend on the windows above the frame.
    EXPECT_TRUE(form_->frameBusyFrame()->CorvaneAni1()->isVisibleTo(form_->frameBusyFrame()));
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    // An error hides the overlay and is shown; start-up goes no further.
    form_->CRMConvertStatus("The clients could not be converted.", true, false);
    EXPECT_FALSE(BusyShown());
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "The clients could not be converted.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_FALSE(form_->DatabasesInitialized());
}

TEST_F(MainForm, TheCloseQuestionAnsweredNoKeepsTheWindowAndYesClosesIt) {
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(1);
    // close() asks the question before it returns, so the answer has to be lined up first.
    dialogs_.Answer(mrNo, kCloseQuestion);
    form_->close();
    ASSERT_EQ(Count("Are you sure you want to close the application?"), 1);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    // After No nothing may remain scheduled; a shutdown left pending would close the window here.
    delays_.RunAll();
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(BusyShown());

    // Escape on the home page asks the same question; Yes shuts down once the busy text
    // has painted.
    dialogs_.Answer(mrYes, kCloseQuestion);
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_EQ(Count("Are you sure you want to close the application?"), 2);
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Shutting down...");
    EXPECT_TRUE(form_->isVisible());
    // The shutdown waits as a delay of 0 ms, so the window is still visible just after the
    // question and goes only when the delays are served.
    delays_.Advance(0);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(Count("Are you sure you want to close the application?"), 2);  // closing now does not ask again
}

TEST_F(MainForm, EscapeOnAnotherPageReturnsHomeOnlyForARegisteredAdviser) {
    Start();
    RunStartUp();
    delays_.Advance(1);
    // Brings up the registration page, which follows 10 ms after the message about registering.
    delays_.Advance(10);
    ASSERT_EQ(form_->TabControl2()->currentWidget(), form_->TabRegistration());
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabRegistration());
    // Registering alone does not change the page. The same key now leads home, so the registration
    // is looked up at each press and not remembered from the start-up.
    RegisterDefaultAdviser();
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabHome());
    EXPECT_EQ(Count("Are you sure you want to close the application?"), 0);
}

TEST_F(MainForm, AnOfferedUpdateIsAskedAboutInsteadOfClosing) {
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(1);
    // Stands in for a finished download. The test never creates the package file; answering No
    // means that it is not needed.
    form_->SetNewVersionAvailable(true, dir_.File("Vextor-9.9.9.pkg"));
    // No refuses the update, not the closing: the window still shuts down, and the ordinary close
    // question is skipped.
    dialogs_.Answer(mrNo, kUpdateQuestion);
    form_->close();
    EXPECT_EQ(Count(kUpdateQuestion), 1);
    EXPECT_EQ(Count("Are you sure you want to close the application?"), 0);
    EXPECT_EQ(Busy(), "Shutting down...");
    // This way of closing needs 350 ms, where the plain close question above is followed by a
    // shutdown after 0 ms.
    delays_.Advance(350);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(MainForm, AnUnsupportedSystemIsToldAndTheWindowClosesWithoutTouchingTheDatabases) {
    TMainFormEnvironment env;
    env.OperatingSystemSupported = [] { return false; };
    dialogs_.Answer(mrOk, "operating system");
    Start(ShippedDir(), env);
    // The message has already been shown when Start returns, without any delay being advanced.
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, kOSNotSupported);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_FALSE(form_->isVisible());
    // Serves all pending delays, so a start-up step that was wrongly left scheduled would run now
    // and create the database checked for below.
    delays_.RunAll();
    EXPECT_TRUE(form_->StartUpThreadDone());
    EXPECT_FALSE(fs::exists(Folders().sAppDBPath));
}

TEST_F(MainForm, TheBusyStepsShowTheTextAndEnableThePageAreaAsAsked) {
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    struct TCase {
        std::string msg;
        bool disableAll, show;
        const char* shown;
        bool busyShown, pageEnabled;
    };
    // The fields are the message, DisableAll and Show, then the expected text, overlay and page
    // state. An empty message falls back to the standard waiting text, and a null text means that
    // the overlay's text is not compared.
    const TCase cases[] = {
        {"", true, true, kLoadingPleaseWait, true, false},
        {"Loading cients...", false, true, "Loading cients...", true, true},
        // Without Show only the page area follows DisableAll.
        {"never shown", true, false, nullptr, false, false},
    };
    for (const TCase& c : cases) {
        // Each case begins without overlay and with the page enabled. Otherwise the last case,
        // which shows nothing, would still find the overlay of the one before.
        form_->HideLoading();
        form_->ShowLoading(c.msg, c.disableAll, true, c.show);
        EXPECT_EQ(BusyShown(), c.busyShown) << c.msg;
        if (c.shown) EXPECT_EQ(Busy().toStdString(), c.shown);
        EXPECT_EQ(form_->RectangleMaster()->isEnabled(), c.pageEnabled) << c.msg;
    }
    // The last case disabled the page without showing the overlay, so this also proves that
    // HideLoading enables the page when there was no overlay to hide.
    form_->HideLoading();
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
}

TEST_F(MainForm, TheBackgroundFollowsTheWidthAndCoversTheWindow) {
    Start();
    struct TCase {
        int width;
        const char* file;
    };
    // The widths stand on both sides of each limit: up to 1920 the first picture is used, from
    // 1921 to 2048 the second, and from 2049 the third. The height stays the same, so only the
    // width can decide.
    for (const TCase& c : {TCase{1280, "bghd.png"}, TCase{1920, "bghd.png"}, TCase{1921, "bg2k.png"},
                           TCase{2048, "bg2k.png"}, TCase{2049, "bg4k.png"}}) {
        form_->resize(c.width, 900);
        QApplication::processEvents();
        EXPECT_EQ(form_->BackgroundFile(), c.file) << c.width;
    }
}

// The picture kept covers the window at its size; after a resizing has paused it is
// scaled again from the file, once however many resize events came.
TEST_F(MainForm, TheBackgroundIsKeptAtTheSizeItIsDrawnAndScaledAgainAfterAResize) {
    Start();
    form_->resize(1280, 800);
    QApplication::processEvents();
    // The picture is rescaled 150 ms after the last resize, so this wait settles the first size
    // before the test goes on.
    delays_.Advance(150);
    const QSize hd(1920, 1080);
    // Covering is decided by the larger ratio. For 1280 by 800 the height needs 800/1080, about
    // 0.74, and the width only 1280/1920, about 0.67, so the picture ends up wider than the
    // window.
    EXPECT_EQ(form_->BackgroundPicture().size(), CoverSize(QSize(1280, 800), hd));
    // No time passes between these three sizes, so they count as one resizing, and only the last
    // one, 1700 by 1000, may decide the new picture.
    for (int w : {1300, 1500, 1700}) {
        form_->resize(w, 1000);
        QApplication::processEvents();
    }
    delays_.Advance(149);
    EXPECT_EQ(form_->BackgroundPicture().size(), CoverSize(QSize(1280, 800), hd)) << "stretched while resizing";
    delays_.Advance(1);
    EXPECT_EQ(form_->BackgroundPicture().size(), CoverSize(QSize(1700, 1000), hd));
    EXPECT_EQ(form_->BackgroundFile(), "bghd.png");
    // A later resize is followed again.
    form_->resize(1200, 900);
    QApplication::processEvents();
    delays_.Advance(150);
    EXPECT_EQ(form_->BackgroundPicture().size(), CoverSize(QSize(1200, 900), hd));
}

TEST_F(MainForm, AMissingBackgroundIsLoggedAndThePreviousPictureStays) {
    const std::string install = CopyOfShipped();
    // Only the picture for widths from 1921 to 2048 is removed, so 1280 still works and 2000 runs
    // into the gap.
    fs::remove(fs::path(install) / "bg2k.png");
    Start(install);
    // Encryption is switched off so that the log can be searched as plain text.
    SetLogEncryption(false);
    SetLoggingEnabled(true);
    form_->resize(1280, 900);
    QApplication::processEvents();
    EXPECT_EQ(form_->BackgroundFile(), "bghd.png");
    form_->resize(2000, 900);
    QApplication::processEvents();
    EXPECT_EQ(form_->BackgroundFile(), "bghd.png");
    const std::string log = vx::testing::ReadAllBytes(CurrentLogFileName());
    EXPECT_NE(log.find("Background file CANNOT be found: " + (fs::path(install) / "bg2k.png").string()),
              std::string::npos);
    // Both settings outlive the window, so they are put back for the tests that follow. Only
    // EXPECTs stand above, so these lines are reached even when a check fails.
    SetLoggingEnabled(false);
    SetLogEncryption(true);
}

TEST_F(MainForm, PictureOfTheHomePageAfterStartUp) {
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(1);
    form_->resize(1280, 800);
    vx::testing::TakePicture(*form_, "mainwindow_home", QSize(1280, 800));
    // Started: the home page with its circles, no overlay, the versions at the foot.
    EXPECT_EQ(form_->TabControl2()->currentWidget(), form_->TabHome());
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    // The circles must be both shown and enabled, since a page left disabled after the start-up
    // would look much the same in a picture.
    for (const char* circle : {"CircleGetANewQuote", "CircleClients", "CircleSavedQuotes"})
        EXPECT_TRUE(vx::testing::ShownEnabled(form_.get(), circle)) << circle;
    EXPECT_EQ(Version().toStdString(), "Version: " + GetAppVersion() + " (RSA)   Database: " + form_->DERoziVersion());
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Texts().front();
}

TEST_F(MainForm, PictureOfTheStartUpOverlay) {
    Start();
    form_->resize(1280, 800);
    vx::testing::TakePicture(*form_, "mainwindow_startup", QSize(1280, 800));
    // Starting: the busy overlay over the disabled window, with its text.
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Busy(), "Initializing application...");
    EXPECT_FALSE(form_->RectangleMaster()->isEnabled());
    EXPECT_EQ(Caption().toStdString(), "Vexta Lumora V" + GetAppVersion() + " (RSA)");
    // The picture was taken with the start-up still waiting; it is run here before the fixture
    // takes the window down.
    RunStartUp();
}

}  // namespace
}  // namespace vx::mainwindow

namespace vx::mainwindow {
namespace {

using vx::testing::TextReply;
using vx::testing::TRecordedRequest;

// The window pointed at the fake insurer through config.ini, as an adviser would.
class MainFormOnline : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        // 12,500 times 16 characters gives a package of 200,000 bytes. The fixed MD5 below belongs
        // to exactly this content, so the two must be changed together.
        for (int i = 0; i < 12500; ++i) package_ += "0123456789abcdef";
        // printf '0123456789abcdef%.0s' $(seq 12500) | openssl dgst -md5
        md5_ = "42377D00F00C0AFCB336E90F73918E10";
        // The beta user state is shared by the whole process, so it is reset before and after each
        // test to keep one list from reaching the next.
        TBetaUser::ResetForTests();
    }
    void TearDown() override {
        MainForm::TearDown();
        TBetaUser::ResetForTests();
    }
    // Before the window exists: config.ini naming the fake, with extra [CONFIG] lines.
    void UseFake(const std::string& configLines) {
        // Only stored here and run later by the fixture, so UseFake must be called before Start.
        // The lines are captured by value because the argument is gone by then.
        beforeForm_ = [this, configLines] {
            fake_.UseAsServices();
            std::ifstream in(LocalConfigFileName(), std::ios::binary);
            std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The same file is truncated and rewritten below, so the reading stream is closed
            // first.
            in.close();
            const std::string mark = "USECONFIG=FAKE\r\n";
            // The extra lines go directly after the line that selects the fake, and so land in the
            // same section.
            ini.insert(ini.find(mark) + mark.size(), configLines);
            std::ofstream(LocalConfigFileName(), std::ios::binary | std::ios::trunc) << ini;
            // The file has just changed on disk, so the configuration is read again before the
            // window is created.
            TConfigReader::Initialize();
        };
    }
    // Counts GET requests with exactly this target. HEAD requests are left out, so a size or
    // existence check does not look like a second download.
    int GetsOf(const std::string& target) const {
        int n = 0;
        for (const auto& r : fake_.Requests()) n += r.Method == "GET" && r.Target == target;
        return n;
    }
    QLabel* Offer() const { return vx::testing::FindControl<QLabel>(form_.get(), "lblNewVersionAvailable"); }

    vx::testing::TFakeInsurer fake_;
    std::string package_, md5_;
};

TEST_F(MainFormOnline, AnOfferedVersionIsDownloadedAndTheCloseQuestionOffersIt) {
    // Appending a part to the running version gives an offer that is newer, whatever the current
    // version is.
    const std::string offered = GetAppVersion() + ".1";
    const std::string url = fake_.BaseURL() + "/vextor/Vextor-new.deb";
    const std::string versions = "[WINDOWS]\r\nFILEVERSION=" + offered + "\r\nDOWNLOADURL=" + url +
                                 "\r\nFILESIZE=" + std::to_string(package_.size()) + "\r\nFILENAMEHASH=" + md5_ +
                                 "\r\n";
    // Shared with the handler, as a request after the test's body must find it.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    for (const char* m : {"GET", "HEAD"}) {
        fake_.Handle(TServiceAddress::GetVersionCheckURL, m,
                     [versions](const TRecordedRequest&) { return TextReply(200, versions); });
        // The package waits until the test has seen the downloading state.
        fake_.HandlePath(m, "/vextor/Vextor-new.deb", [this, release](const TRecordedRequest&) {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return TextReply(200, package_, "application/octet-stream");
        });
    }
    UseFake("");
    Start();
    RegisterDefaultAdviser();
    EXPECT_FALSE(Offer()->isVisible());
    // Requests are answered in real time, so the test waits with events being processed, for 10
    // seconds at most. No delay has been advanced yet, so the offer does not depend on the
    // database start-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Offer()->isVisible(); }, 10000));
    EXPECT_EQ(Offer()->text().toStdString(),
              "New update " + offered + " available. Busy downloading in the background.");
    // The offer is already visible, but the update must not count as available while the package
    // is held back.
    EXPECT_FALSE(form_->NewVersionAvailable());
    *release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->NewVersionAvailable(); }, 10000));
    EXPECT_EQ(Offer()->text().toStdString(), "Update ready to install. Click here to install new version.");
    EXPECT_TRUE(fs::exists(form_->DownloadCompletedFileName()));
    // The MD5 is taken from the file on disk, so a package that arrived cut short or altered would
    // be noticed.
    EXPECT_EQ(FileMD5(form_->DownloadCompletedFileName()), md5_);
    RunStartUp();
    dialogs_.Answer(mrNo, kUpdateQuestion);
    form_->close();
    EXPECT_EQ(Count(kUpdateQuestion), 1);
    EXPECT_EQ(Count("Are you sure you want to close the application?"), 0);
}

TEST_F(MainFormOnline, TheBetaListIsFetchedOnlyWhenItsServerIsConfigured) {
    const std::string list = "[DEFAULT]\r\nH1=B1\r\n";
    fake_.HandlePath("GET", "/vextor/betausersv2_pre.ini",
                     [list](const TRecordedRequest&) { return TextReply(200, list); });
    fake_.HandlePath("HEAD", "/vextor/betausersv2_pre.ini",
                     [list](const TRecordedRequest&) { return TextReply(200, list); });

    // A redirected set-up takes the pre-production list from the configured server.
    UseFake(std::string(kBetaUserServerKey) + "=" + fake_.BaseURL() + "/\r\n");
    Start();
    EXPECT_EQ(form_->BetaUserListSourceFilename(), fake_.BaseURL() + "/vextor/betausersv2_pre.ini");
    EXPECT_EQ(fs::path(form_->BetaUserListTargetFilename()).filename(), "betausersv2_pre.ini");
    // Waits for the full content and not just for the file, as a file may exist before it is
    // completely written. A missing file reads as empty text and keeps the wait going.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::ifstream in(form_->BetaUserListTargetFilename(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return text == list;
        },
        10000));
    EXPECT_EQ(GetsOf("/vextor/betausersv2_pre.ini"), 1);
}

TEST_F(MainFormOnline, TheDownloadShareIsRoundedHalfToEvenAndFailuresAreTold) {
    UseFake("");
    Start();
    auto* percent = vx::testing::FindControl<QLabel>(form_.get(), "lblDownloadPercentage");
    // Exact halves show the rounding: 1 of 8 is 12.5 and becomes 12, 3 of 8 is 37.5 and becomes
    // 38, and 1 of 200 is 0.5 and becomes 0. Rounding halves up would give 13 and 1 instead.
    struct Case {
        std::int64_t size, read;
        const char* shown;
    } const cases[] = {{8, 1, "12 %"}, {8, 3, "38 %"}, {200, 1, "0 %"}, {200, 199, "100 %"}, {3, 3, "100 %"}};
    for (const Case& c : cases) {
        form_->PackageDownloadProgress(c.size, c.read);
        EXPECT_EQ(percent->text().toStdString(), c.shown) << c.size << " " << c.read;
    }
    form_->PackageDownloadProgress(0, 5);  // no size: the last share stays
    EXPECT_EQ(percent->text().toStdString(), "100 %");

    // Reports the failure directly, without a download. The offer's label then carries the
    // message, and the percentage disappears.
    form_->PackageDownloadStatus(TDownloadStatus::stMajorError, "");
    EXPECT_EQ(Offer()->text().toStdString(), "Update cannot be downloaded. Will retry at next application restart.");
    EXPECT_FALSE(percent->isVisible());
    EXPECT_FALSE(form_->NewVersionAvailable());
}

TEST_F(MainFormOnline, WithoutABetaServerNothingIsFetched) {
    UseFake("");
    Start();
    EXPECT_TRUE(form_->BetaUserListSourceFilename().empty());
    // The version check goes out in the same start-up step as the list would; once it has
    // arrived, so would have the list's request.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& r : fake_.Requests())
                if (r.Key == ServiceAddressInfo(TServiceAddress::GetVersionCheckURL).Key) return true;
            return false;
        },
        10000));
    // Both list names are checked, so falling back to the other list would be noticed as well.
    EXPECT_EQ(GetsOf("/vextor/betausersv2_pre.ini"), 0);
    EXPECT_EQ(GetsOf("/vextor/betausersv2.ini"), 0);
}

TEST_F(MainFormOnline, AWindowGoingBeforeItsStartUpStepFallsDueStartsNoThreadWhileItIsDestroyed) {
    // The insurer holds the versions file: the destructor serves the main thread until the
    // update check has ended.
    // Shared with the handler: a request that comes in after the test's body must not
    // wait on a flag that is gone.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    for (const char* m : {"GET", "HEAD"})
        fake_.Handle(TServiceAddress::GetVersionCheckURL, m, [release](const TRecordedRequest&) {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return TextReply(404, "");
        });
    UseFake("");
    Start();
    RegisterDefaultAdviser();
    // The 350 ms pass while the window is being destroyed.
    TfrmVextaMainForm* going = form_.get();
    bool served = false, started = false;
    // A queued call runs only when events are processed. Nothing does so between here and the
    // reset, so it is first served from inside the window's destructor.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            served = true;
            delays_.Advance(350);
            // The raw pointer is needed because form_ is already empty while reset destroys the
            // window. The object can still be asked, as its destructor is waiting at this point.
            started = !going->StartUpThreadDone();
            *release = true;
        },
        Qt::QueuedConnection);
    form_.reset();
    *release = true;
    // Without this check the test would also pass if the queued call had never run, because
    // started begins as false.
    ASSERT_TRUE(served);
    EXPECT_FALSE(started) << "a start-up thread reports to a window that is gone";
    EXPECT_FALSE(fs::exists(Folders().sAppDBPath));
}

}  // namespace
}  // namespace vx::mainwindow
