/*
 * Tests the configuration callout and the configuration label on real config files, with clock,
 * delays and dialogs under the test's control. A test writes a file with Load, which has
 * TConfigReader read it again, then opens the callout or sets the label's text and checks
 * controls, file, session and dialogs. The callout reports to the fixture through host callbacks
 * that count calls, and the step that follows a right access code is kept in onCorrect_ for the
 * test to run. Clicks are counted against the stopped clock, so the limit of five seconds is
 * tested exactly.
 */
#include "app/mainwindow/window/configcallout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/mainwindow/window/configlabel.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "services/sessioncredentials.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;

// A clock that moves only when a test calls Step, so the pauses between clicks are exact however
// slowly the test runs.
class TStoppedClock final : public IClock {
public:
    TDateTime Now() const override { return now.load(); }
    // TDateTime counts in days, and a day has 86400000 ms, so Step(5000) adds 5000 / 86400000 of a
    // day. Reading and storing are two operations, so only one thread may step the clock.
    void Step(int ms) { now = now.load() + ms / 86400000.0; }
    // Atomic, so code on another thread may ask for the time while the test moves it.
    std::atomic<TDateTime> now{EncodeDateTime(2024, 3, 14, 9, 30, 0, 0)};
};

// A double click as the window system delivers it: press, release, press, double
// click, release (QTest's own sends the double-click event alone).
void DoubleClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The order matters to the click counters: the first press and release make a click, and the
    // double-click event adds one more, so a whole double click counts two.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // buttons() tells what is still held after the event, so it is empty for a release while
        // the other events carry the left button.
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack.
        QApplication::sendEvent(w, &e);
    }
}

// The callout and the label over a temporary data root, a stopped clock, scripted
// dialogs and virtual time; the host's steps are recorded.
class ConfigCallout : public ::testing::Test {
protected:
    // The application object has to exist before a widget is made, and the folder before Load,
    // since a file stream creates no directories.
    void SetUp() override {
        vx::testing::ScreenApp();
        InitializeDirectories();
        SetProgramArguments({});
        fs::create_directories(Folders().sInstallPath);
        TConfigReader::Initialize();
        // The program is handed a pointer to the fixture's own clock; TearDown has to take it back
        // before the fixture goes.
        SetClock(&clock_);
    }
    // Undoes the global state that the tests change: clock, session credentials, bulk testing, log
    // switches and the configuration read in. The widgets go first, while everything they may use
    // is still there.
    void TearDown() override {
        callout_.reset();
        label_.reset();
        SetClock(nullptr);
        ClearSessionCredentials();
        TConfigReader::SetBulkTesting(false);
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        // The folder is removed before the last Initialize, so the configuration left for the next
        // test is not read from this test's files there.
        fs::remove_all(dir_.Path());
        TConfigReader::Initialize();
    }
    // Replaces the config file and has it read again. It can be called repeatedly in one test; an
    // existing callout or label stays and has to be opened or written anew to follow.
    void Load(const std::string& configIni) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read. Binary mode keeps the \r\n of the texts as written.
        std::ofstream(LocalConfigFileName(), std::ios::binary) << configIni;
        TConfigReader::Initialize();
    }
    // Reads the file from disk and not through TConfigReader, so it shows what was truly written.
    // "(absent)" tells a missing key from an empty one.
    static std::string Read(const char* key) {
        TMemIniFile ini(LocalConfigFileName());
        return ini.ValueExists("CONFIG", key) ? ini.ReadString("CONFIG", key, "") : "(absent)";
    }
    // Made on first use, so a test can load its configuration beforehand, and made again after
    // callout_.reset(). A callout that a test stores in callout_ itself is returned as it is,
    // without the host set here.
    TConfigCallout& Callout() {
        if (!callout_) {
            callout_ = std::make_unique<TConfigCallout>();
            // The host's steps are given by position: ask for the access code, reload, closed,
            // opening. The first keeps the continuation instead of running it, so the test decides
            // whether and when the code was right.
            callout_->SetHost({[this](std::function<void()> onCorrect) {
                                   ++prompts_;
                                   onCorrect_ = std::move(onCorrect);
                               },
                               [this] { ++reloaded_; }, [this] { ++closed_; }, [this] { ++opening_; }});
        }
        return *callout_;
    }
    TConfigurationLabel& Label() {
        if (!label_) {
            label_ = std::make_unique<TConfigurationLabel>();
            // The label stands in no layout here, so it is given a size for the mouse events to
            // land in.
            label_->resize(300, 24);
        }
        return *label_;
    }
    QLabel* Title() { return FindControl<QLabel>(&Callout(), "lblConfigTitle"); }
    void ClickTitle() { QTest::mouseClick(Title(), Qt::LeftButton); }
    void DoubleClickTitle() { DoubleClick(Title()); }
    int Dialogs(TMsgDlgType type) const {
        int n = 0;
        for (const auto& d : dialogs_.Shown) n += d.Type == type;
        return n;
    }
    // Uses isHidden and not isVisible: it tells whether the row itself was hidden, even while the
    // whole callout is not on screen.
    bool EnvironmentRowShown() {
        return !Callout().lblEnvironment()->isHidden() && !Callout().cbEnvironment()->isHidden();
    }

    // Members are destroyed in reverse order, so this one goes last, after the widgets, the
    // delays, the dialogs and the temporary folder.
    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
    vx::testing::TTempDir dir_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    TStoppedClock clock_;
    // Owns the callout unless a test gives it a parent window; such a test must release it before
    // the window is destroyed.
    std::unique_ptr<TConfigCallout> callout_;
    std::unique_ptr<TConfigurationLabel> label_;
    int prompts_ = 0, reloaded_ = 0, closed_ = 0, opening_ = 0;
    // Empty until the callout has asked for the access code. Calling an empty std::function
    // throws, so the tests assert it first.
    std::function<void()> onCorrect_;
};

TEST_F(ConfigCallout, HasTheControlsAndTexts) {
    TConfigCallout& c = Callout();
    EXPECT_EQ(c.objectName(), "CalloutPanelConfig");
    EXPECT_TRUE(c.isHidden());
    EXPECT_EQ(Title()->text(), "Configuration");
    // Looked up for its presence alone; it has no text to compare.
    FindControl<QPushButton>(&c, "TMSFMXImageCallOutPanelConfigClose");
    auto* country = FindControl<QComboBox>(&c, "cbConfigCountry");
    // Asserted, because the item texts below mean nothing if the list has another length.
    ASSERT_EQ(country->count(), 2);
    EXPECT_EQ(country->itemText(0), "South Africa");
    EXPECT_EQ(country->itemText(1), "Namibia");
    EXPECT_EQ(FindControl<QCheckBox>(&c, "chkExternalPDFViewer")->text(), "Use external PDF viewer");
    EXPECT_EQ(FindControl<QCheckBox>(&c, "chkDownloadEAPPVXPs")->text(),
              "Download all VXPs from EAPP to display extra information other than a quote reference number.");
    EXPECT_EQ(FindControl<QLabel>(&c, "lblEnvironment")->text(), "Environment");
    auto* env = FindControl<QComboBox>(&c, "cbEnvironment");
    ASSERT_EQ(env->count(), 3);
    EXPECT_EQ(env->itemText(0), "Production");
    EXPECT_EQ(env->itemText(1), "Pre-live");
    EXPECT_EQ(env->itemText(2), "Dev");
}

TEST_F(ConfigCallout, OpenShowsTheConfiguration) {
    // One configuration and what the open callout shows for it: the indexes of the two lists, the
    // box for downloading and whether the environment row is there.
    struct Case {
        const char* ini;
        int country;
        bool loadAll;
        int environment;
        bool rowShown;
    };
    // The row is shown for an environment other than 0, unless USECONFIG names a section of the
    // user's own: the last two cases show both sides of this.
    const Case cases[] = {
        {"[CONFIG]\r\nCOUNTRY=1\r\nLOADALLVXPS=1\r\nEXTERNALPDF=0\r\n", 1, true, 0, false},
        {"[CONFIG]\r\nCOUNTRY=0\r\nENVIRONMENT=1\r\n", 0, false, 1, true},
        {"[CONFIG]\r\nENVIRONMENT=2\r\n", 0, false, 2, true},
        {"[CONFIG]\r\nENVIRONMENT=1\r\nUSECONFIG=MINE\r\n", 0, false, 1, false},
    };
    for (const Case& c : cases) {
        Load(c.ini);
        // The same callout is opened for each case, so Open has to take over the configuration
        // anew and not just once at creation.
        Callout().Open();
        EXPECT_TRUE(Callout().isVisible()) << c.ini;
        EXPECT_EQ(Callout().cbConfigCountry()->currentIndex(), c.country) << c.ini;
        // Expected checked in each case, even in the first, whose file says EXTERNALPDF=0.
        EXPECT_TRUE(Callout().chkExternalPDFViewer()->isChecked()) << c.ini;
        EXPECT_EQ(Callout().chkDownloadEAPPVXPs()->isChecked(), c.loadAll) << c.ini;
        EXPECT_EQ(Callout().cbEnvironment()->currentIndex(), c.environment) << c.ini;
        EXPECT_EQ(EnvironmentRowShown(), c.rowShown) << c.ini;
        Callout().hide();
    }
    // Four cases, four openings: the host is told once for each Open.
    EXPECT_EQ(opening_, 4);
}

TEST_F(ConfigCallout, ClosingWritesConfigIniAndClearsTheSession) {
    // Environment 2 makes the row visible from the start, so another one can be picked without the
    // access code.
    Load("[CONFIG]\r\nENVIRONMENT=2\r\n");
    SetSessionCredentials("BR001", "secret");
    Callout().Open();
    PickItem(&Callout(), "cbConfigCountry", "Namibia");
    Click(&Callout(), "chkDownloadEAPPVXPs");
    Click(&Callout(), "chkExternalPDFViewer");  // the box changes nothing: documents open outside
    PickItem(&Callout(), "cbEnvironment", "Pre-live");
    Click(&Callout(), "TMSFMXImageCallOutPanelConfigClose");

    EXPECT_TRUE(Callout().isHidden());
    // The file holds the index in the list: Namibia is entry 1, and so is Pre-live below.
    EXPECT_EQ(Read("COUNTRY"), "1");
    EXPECT_EQ(Read("EXTERNALPDF"), "1");
    EXPECT_EQ(Read("LOADALLVXPS"), "1");
    EXPECT_EQ(Read("ENVIRONMENT"), "1");
    // The session's credentials must not outlive a change of configuration, so both parts are
    // expected empty.
    EXPECT_EQ(SessionUserName(), "");
    EXPECT_EQ(SessionPassword(), "");
    // The new country and section are already in force in the running program, not merely in the
    // file.
    EXPECT_EQ(CountryState().CountryCode, "NAB");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PRE");
    EXPECT_EQ(reloaded_, 1);
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(dialogs_.Shown.empty());

    // Reopened, the callout shows what was written.
    Callout().Open();
    EXPECT_EQ(Callout().cbConfigCountry()->currentText(), "Namibia");
    EXPECT_TRUE(Callout().chkDownloadEAPPVXPs()->isChecked());
    EXPECT_EQ(Callout().cbEnvironment()->currentText(), "Pre-live");
}

TEST_F(ConfigCallout, ClosingWithTheEnvironmentHiddenReloadsTheCurrentOne) {
    Load("[CONFIG]\r\nCOUNTRY=0\r\n");
    SetSessionCredentials("BR001", "secret");
    // The switches are set by hand before closing; the last two checks compare them with what the
    // reloaded configuration says.
    SetLogEncryption(false);
    SetLoggingEnabled(true);
    Callout().Open();
    ASSERT_FALSE(EnvironmentRowShown());
    Callout().TMSFMXImageCallOutPanelConfigCloseClick();
    EXPECT_EQ(reloaded_, 1);
    EXPECT_EQ(closed_, 1);
    // The key was missing from the loaded file; closing writes the current environment, 0, even
    // though its row was hidden.
    EXPECT_EQ(Read("ENVIRONMENT"), "0");
    EXPECT_EQ(Read("LOADALLVXPS"), "0");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PROD");
    EXPECT_EQ(SessionUserName(), "");
    // The log's switches are those of the reloaded configuration again.
    EXPECT_EQ(LoggingEnabled(), TConfigReader::IsLoggingEnabled());
    EXPECT_EQ(LogEncryption(), TConfigReader::EncryptedLogs());
}

TEST_F(ConfigCallout, ClosingWithAUserCreatedConfigurationKeepsItsSection) {
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nENVIRONMENT=1\r\n");
    Callout().Open();
    Callout().TMSFMXImageCallOutPanelConfigCloseClick();
    // A section chosen by USECONFIG is not replaced on closing: no reload is asked of the host,
    // but it still hears that the callout closed.
    EXPECT_EQ(reloaded_, 0);
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(TConfigReader::URLConfigSection(), "MINE");
    EXPECT_EQ(Read("ENVIRONMENT"), "1");
}

TEST_F(ConfigCallout, AConfigFileThatCannotBeWrittenIsReportedAndTheCalloutCloses) {
    Callout().Open();
    // Done after Open, so that opening is not disturbed and it is the writing on close that fails.
    fs::create_directories(LocalConfigFileName());  // a folder where the file should be
    Callout().TMSFMXImageCallOutPanelConfigCloseClick();
    EXPECT_TRUE(Callout().isHidden());
    EXPECT_EQ(closed_, 1);
    // A failed write stops short of the reload, yet the callout still closes and the adviser gets
    // one error dialog.
    EXPECT_EQ(reloaded_, 0);
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    fs::remove_all(LocalConfigFileName());
}

// The clicks fall at 0, 1000 and 4900 ms, so the third is still within five seconds of the first
// and asks for the code.
TEST_F(ConfigCallout, ThreeClicksOnTheTitleAskForTheAccessCode) {
    Callout().Open();
    ClickTitle();
    clock_.Step(1000);
    ClickTitle();
    EXPECT_EQ(prompts_, 0);
    EXPECT_TRUE(Callout().isVisible());
    clock_.Step(3900);
    ClickTitle();
    EXPECT_EQ(prompts_, 1);
    // The callout makes way for the prompt and comes back only through the continuation.
    EXPECT_TRUE(Callout().isHidden());
    // Not reset: a further event inside the same 5 seconds asks again.
    ClickTitle();
    EXPECT_EQ(prompts_, 2);
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 4);
    EXPECT_TRUE(dialogs_.Shown.empty());
}

// The counts run 1, 2 and then 3, 4. From the third on every event asks, so the second double
// click alone asks twice.
TEST_F(ConfigCallout, TwoDoubleClicksAskForTheAccessCode) {
    Callout().Open();
    DoubleClickTitle();
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 2);
    EXPECT_EQ(prompts_, 0);
    clock_.Step(600);
    DoubleClickTitle();
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 4);
    EXPECT_EQ(prompts_, 2);
}

TEST_F(ConfigCallout, EveryClickAndDoubleClickEventCountsOnce) {
    Callout().Open();
    QTest::mouseDClick(Title(), Qt::LeftButton);  // the double-click event alone
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 1);
    QTest::mouseClick(Title(), Qt::LeftButton);
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 2);
    // A press released outside the title is no click.
    QTest::mousePress(Title(), Qt::LeftButton);
    // The point lies 5 pixels left of and above the title, so the release ends outside it.
    QTest::mouseRelease(Title(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 2);
    // Nor is a right click.
    QTest::mouseClick(Title(), Qt::RightButton);
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 2);
    EXPECT_EQ(prompts_, 0);
}

TEST_F(ConfigCallout, APauseOfFiveSecondsStartsTheTitleCountAgain) {
    Callout().Open();
    ClickTitle();
    ClickTitle();
    // Exactly 5000 ms already counts as a pause; together with the 4900 ms of the test above this
    // fixes the limit.
    clock_.Step(5000);
    ClickTitle();
    // The late click is not lost: it becomes the first of the new count, and its time the new
    // start.
    EXPECT_EQ(Callout().ExtraConfigClickCount(), 1);
    EXPECT_DOUBLE_EQ(Callout().ExtraConfigTimeStart(), clock_.Now());
    ClickTitle();
    EXPECT_EQ(prompts_, 0);
    ClickTitle();
    // Clicks 1 and 2 after the pause ask nothing; the third does, so the two clicks before the
    // pause were not carried over.
    EXPECT_EQ(prompts_, 1);
}

TEST_F(ConfigCallout, TitleClicksDoNothingOffProductionOrWithAUserCreatedConfiguration) {
    for (const char* ini : {"[CONFIG]\r\nENVIRONMENT=1\r\n", "[CONFIG]\r\nENVIRONMENT=2\r\n",
                            "[CONFIG]\r\nUSECONFIG=MINE\r\n"}) {
        Load(ini);
        // A new callout for each configuration, so its click count starts at 0 and an earlier case
        // cannot affect it.
        callout_.reset();
        Callout().Open();
        // Five clicks and a double click make seven events, well past the three that would ask on
        // production.
        for (int i = 0; i < 5; ++i) ClickTitle();
        DoubleClickTitle();
        EXPECT_EQ(prompts_, 0) << ini;
        EXPECT_EQ(Callout().ExtraConfigClickCount(), 0) << ini;
        EXPECT_TRUE(Callout().isVisible()) << ini;
        EXPECT_TRUE(dialogs_.Shown.empty()) << ini;
    }
}

TEST_F(ConfigCallout, ExtraConfigurationIsRefusedWithAUserCreatedConfiguration) {
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\n");
    Callout().Open();
    // Called directly, because with this configuration the title clicks are ignored and would not
    // lead here.
    Callout().EnterExtraConfig();
    EXPECT_TRUE(Callout().isHidden());
    EXPECT_EQ(prompts_, 0);
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs_.Last().Text,
              "Extra configuration options cannot be displayed (external CONFIG.INI has been created by user)");
    EXPECT_TRUE(dialogs_.Last().Buttons == TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    EXPECT_FALSE(EnvironmentRowShown());
}

TEST_F(ConfigCallout, ARightAccessCodeBringsTheCalloutBackWithTheEnvironment) {
    Callout().Open();
    // Picked but not yet saved, so the choice lives only in the control while the code is being
    // asked for.
    PickItem(&Callout(), "cbConfigCountry", "Namibia");
    for (int i = 0; i < 3; ++i) ClickTitle();
    ASSERT_EQ(prompts_, 1);
    ASSERT_TRUE(onCorrect_);
    EXPECT_TRUE(Callout().isHidden());
    // Plays the host after a right code. The continuation has to bring the callout back without
    // reading the configuration in again, or the picked country would be lost.
    onCorrect_();
    EXPECT_TRUE(Callout().isVisible());
    EXPECT_TRUE(EnvironmentRowShown());
    // What the adviser chose before stays.
    EXPECT_EQ(Callout().cbConfigCountry()->currentText(), "Namibia");
    PickItem(&Callout(), "cbEnvironment", "Dev");
    Callout().TMSFMXImageCallOutPanelConfigCloseClick();
    // Closing saves the environment picked in the row that the code revealed: Dev is entry 2.
    EXPECT_EQ(Read("ENVIRONMENT"), "2");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "DEV");
}

TEST_F(ConfigCallout, ContinuationAfterTheCalloutIsGoneDoesNothing) {
    Callout().Open();
    for (int i = 0; i < 3; ++i) ClickTitle();
    ASSERT_TRUE(onCorrect_);
    // The prompt may outlast the callout. The continuation is still held by the fixture here, so
    // it has to notice that its callout no longer exists.
    callout_.reset();
    onCorrect_();  // no crash
}

// Qt passes a mouse press that a widget does not accept on to its parent. The filter on the parent
// window counts what gets through, which has to be nothing.
TEST_F(ConfigCallout, PressesInsideTheCalloutStayThere) {
    QWidget window;
    window.resize(800, 400);
    struct TPressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            presses += e->type() == QEvent::MouseButtonPress;
            // Returning false lets the events go on, so the filter watches without changing
            // anything.
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    // Stored before the first call of Callout(), which would otherwise create one without a
    // parent.
    callout_ = std::make_unique<TConfigCallout>(&window);
    window.show();
    Callout().Open();
    // The first click falls 5 pixels above the bottom edge, on the callout itself, the second on a
    // child.
    QTest::mouseClick(&Callout(), Qt::LeftButton, {}, QPoint(Callout().width() / 2, Callout().height() - 5));
    QTest::mouseClick(Title(), Qt::LeftButton);
    EXPECT_EQ(counter.presses, 0);
    // The window is destroyed at the end of the test and deletes its children; a pointer kept here
    // would have TearDown delete the callout a second time.
    callout_.release();  // owned by the window
}

// The configuration label.

TEST_F(ConfigCallout, LabelTextAndVisibility) {
    struct Case {
        const char* ini;
        bool bulk;
        const char* adviser;
        bool visible;
        const char* text;
    };
    // Two rules meet here. The label hides on the built-in PROD section and for the adviser name
    // "Intermediary", while a PROD section named through USECONFIG is shown and marked as
    // external. The text is set even when the label is hidden.
    const Case cases[] = {
        {"[CONFIG]\r\nENVIRONMENT=0\r\n", false, "Anna Smit", false, "Configuration: PROD"},
        {"[CONFIG]\r\nENVIRONMENT=1\r\n", false, "Anna Smit", true, "Configuration: PRE"},
        {"[CONFIG]\r\nENVIRONMENT=1\r\n", false, "Intermediary", false, "Configuration: PRE"},
        {"[CONFIG]\r\nENVIRONMENT=2\r\n", true, "Anna Smit", true, "Configuration: DEV [BULK TESTING] "},
        {"[CONFIG]\r\nENVIRONMENT=0\r\n", true, "Anna Smit", false, "Configuration: PROD [BULK TESTING] "},
        {"[CONFIG]\r\nUSECONFIG=PROD\r\n", false, "Anna Smit", true, "Configuration: PROD (External)"},
        {"[CONFIG]\r\nUSECONFIG=MINE\r\n", true, "Anna Smit", true, "Configuration: MINE [BULK TESTING]  (External)"},
    };
    // The bulk mark ends in a space and the external mark begins with one, so the last case has
    // two spaces between them.
    for (const Case& c : cases) {
        Load(c.ini);
        TConfigReader::SetBulkTesting(c.bulk);
        Label().SetConfigurationSectionText(c.adviser);
        EXPECT_EQ(Label().objectName(), "lblConfigurationSection");
        EXPECT_EQ(!Label().isHidden(), c.visible) << c.ini << c.adviser;
        EXPECT_EQ(Label().text().toStdString(), c.text) << c.ini << c.adviser;
    }
}

TEST_F(ConfigCallout, NonProductionNoticeOnce300msLater) {
    Load("[CONFIG]\r\nENVIRONMENT=1\r\n");
    Label().SetConfigurationSectionText("Intermediary");
    // One millisecond short of the delay nothing may be shown; the next one brings the notice at
    // exactly 300 ms.
    delays_.Advance(299);
    EXPECT_TRUE(dialogs_.Shown.empty());
    delays_.Advance(1);
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(dialogs_.Last().Buttons == TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    EXPECT_EQ(dialogs_.Last().Text,
              "Please note: Vextor is being run in non-production mode (Configuration: PRE, User: Intermediary), with "
              "suppressed environment labels.");
    // Written again (the registration gate, a closed callout): no second notice.
    Label().SetConfigurationSectionText("Intermediary");
    // Even another environment, written for the same adviser name, does not bring the notice back.
    Load("[CONFIG]\r\nENVIRONMENT=2\r\n");
    Label().SetConfigurationSectionText("Intermediary");
    delays_.RunAll();
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_TRUE(Label().NoticeShown());
}

TEST_F(ConfigCallout, NoNoticeOnProductionOrWithLabelsShown) {
    Load("[CONFIG]\r\nENVIRONMENT=0\r\n");
    // The notice needs both conditions: a configuration off production and the name that
    // suppresses the labels. This call meets only the second, the one after the next Load only the
    // first.
    Label().SetConfigurationSectionText("Intermediary");
    Load("[CONFIG]\r\nENVIRONMENT=1\r\n");
    Label().SetConfigurationSectionText("Anna Smit");
    delays_.RunAll();
    EXPECT_TRUE(dialogs_.Shown.empty());
    // The two calls without a notice must not use up the single showing.
    EXPECT_FALSE(Label().NoticeShown());
    // Due later, it still comes once.
    Label().SetConfigurationSectionText("Intermediary");
    delays_.RunAll();
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
}

TEST_F(ConfigCallout, FifteenLabelEventsShowTheEndpoints) {
    // The address carries a user name and password on purpose, so the text can be checked for
    // leaving them out.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\n[MINE]\r\nHTTPUploadURL=https://svc:pw@upload.invalid/x\r\n");
    TConfigurationLabel& l = Label();
    l.SetConfigurationSectionText("Anna Smit");
    l.show();
    // Each double click counts two, so seven of them stop one event short of the fifteen needed.
    for (int i = 0; i < 7; ++i) DoubleClick(&l);  // 14 events
    EXPECT_EQ(l.ConfigSectionClickCount(), 14);
    EXPECT_TRUE(dialogs_.Shown.empty());
    QTest::mouseClick(&l, Qt::LeftButton);
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(dialogs_.Last().Buttons == TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    const std::string& text = dialogs_.Last().Text;
    // rfind with position 0 matches only at the very start of the text, so this checks the
    // beginning and leaves the rest open.
    EXPECT_EQ(text.rfind("Current configuration endpoints:\r, \rhttps://upload.invalid/x, \r", 0), 0u) << text;
    EXPECT_EQ(text.find("pw"), std::string::npos);
    // A sixteenth inside the same 5 seconds shows it again.
    clock_.Step(4000);
    // The handler is called directly as the sixteenth event, 4000 ms after the first.
    l.lblConfigurationSectionDblClick();
    EXPECT_EQ(dialogs_.Shown.size(), 2u);
    // After a pause of 5 seconds counting starts at 1.
    clock_.Step(1000);
    QTest::mouseClick(&l, Qt::LeftButton);
    EXPECT_EQ(l.ConfigSectionClickCount(), 1);
    EXPECT_EQ(dialogs_.Shown.size(), 2u);
}

TEST_F(ConfigCallout, Picture) {
    Load("[CONFIG]\r\nCOUNTRY=0\r\nENVIRONMENT=1\r\nLOADALLVXPS=1\r\n");
    QWidget window;
    window.setObjectName("RectangleMasterPicture");
    // The rule names the window's object name, so the colour does not spread to the label and the
    // callout on it.
    window.setStyleSheet("#RectangleMasterPicture { background: #E6EBF0; }");
    window.setAttribute(Qt::WA_StyledBackground, true);
    window.resize(900, 420);
    // Owned by the window through its parent, unlike the label that the fixture keeps.
    auto* label = new TConfigurationLabel(&window);
    label->SetConfigurationSectionText("Anna Smit");
    label->move(20, 380);
    // The size follows the text, so it is adjusted after the text has been set.
    label->adjustSize();
    callout_ = std::make_unique<TConfigCallout>(&window);
    Callout().Open();
    // Centred after opening, with the width the callout has by then: (900 - width) / 2 from the
    // left.
    Callout().move((window.width() - Callout().width()) / 2, 40);
    EXPECT_TRUE(EnvironmentRowShown());
    const std::string file = vx::testing::TakePicture(window, "mainwindow_configuration", QSize(900, 420));
    EXPECT_TRUE(fs::exists(file));
    // Nothing of the callout is cut off: every control gets at least the room it asks for.
    for (QWidget* w : std::initializer_list<QWidget*>{Callout().chkDownloadEAPPVXPs(), Callout().cbEnvironment(),
                                                      Callout().cbConfigCountry(), Title()})
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    // Keeps the right edge of the callout inside the window, which the widths of the single
    // controls do not show.
    EXPECT_GE(window.width(), Callout().geometry().right());
    callout_.release();  // owned by the window
}

}  // namespace
}  // namespace vx::mainwindow
