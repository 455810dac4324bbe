// The window of VextorBulkImport, offscreen and driven as a person would: the listing
// after the start delay, ticking lines with the mouse, bulk selection, search, the
// export on its worker with its log, progress, guard and cancellation, the refusal
// while the older product runs, and its picture.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/vextahelper.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/namedlock.h"
#include "platform/registry.h"
#include "platform/textfmt.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"
#include "tools/import/bulk/core/testing/vextaappfixture.h"
#include "tools/import/bulk/window/bulkimportform.h"

namespace vx::bulkimport {
namespace {

namespace fs = std::filesystem;
using vx::testing::TVextaQuote;

// One engine serves the whole test program: Google Test runs SetUp before the first test and
// TearDown after the last, so the fixtures below can open databases without preparing anything
// themselves.
class TBulkWindowEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = std::make_unique<vx::testing::TTempDir>();
        // The lock and temporary folders both lie under a folder made for this run, so they go
        // with it when TearDown removes it.
        PrepareFirebirdEngine((root_->Path() / "fb-lock").string(), (root_->Path() / "fb-tmp").string());
    }
    void TearDown() override {
        // The engine is shut down before its folder is removed, as its lock and temporary files
        // live there.
        ShutdownFirebirdEngine();
        root_.reset();
    }

private:
    std::unique_ptr<vx::testing::TTempDir> root_;
};

// The initialiser of this constant does the registering, before main runs. Google Test takes
// ownership of the environment and deletes it, so nothing here may do so.
const auto* const kBulkWindowEngineEnvironment = ::testing::AddGlobalTestEnvironment(new TBulkWindowEngineEnvironment);

// An unset and an empty variable are treated alike. The exception fails the test that asked, with
// a message naming the variable, instead of a later and less clear file error.
std::string ShippedApplicationDatabase() {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    if (!shipped || !*shipped) throw std::runtime_error("VX_SHIPPED_DIR is not set");
    return PathJoin(shipped, "application.s3db");
}

class BulkImportWindowTest : public ::testing::Test {
protected:
    // The database is built at the first call and kept for the suite. Each test then copies the
    // file, which spares it from building its own and keeps its rows out of the other tests.
    static fs::path EmptyDatabase() {
        if (templateDir_.empty()) {
            std::string folder = (fs::temp_directory_path() / "vxtest-vextawin-XXXXXX").string();
            // mkdtemp writes the final name over the X characters in place, so it needs the
            // string's own writable buffer, and the folder name is right only after the call.
            if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
            templateDir_ = folder;
            vx::testing::CreateVextaApplicationDatabase((templateDir_ / "Application.fdb").string(),
                                                        ShippedApplicationDatabase());
        }
        return templateDir_ / "Application.fdb";
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown. Clearing
    // the path makes EmptyDatabase build a new template if the suite is run again in the same
    // process.
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!templateDir_.empty()) fs::remove_all(templateDir_, ec);
        templateDir_.clear();
    }
    static inline fs::path templateDir_;

    // The members are initialised before this body runs, so XDG_RUNTIME_DIR already names run_
    // when InitializeDirectories is called. The folder itself has to be made here, with access for
    // its owner alone, as a runtime directory requires.
    BulkImportWindowTest() {
        vx::testing::ScreenApp();
        fs::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
        InitializeDirectories();
    }
    // The window has to go first. The export hook uses exportedLock_, exported_ and beforeExport_,
    // which are declared after window_ and would otherwise be destroyed before it.
    ~BulkImportWindowTest() override { window_.reset(); }

    // The older product installed with these quotes.
    void InstallVexta(const std::vector<TVextaQuote>& quotes) {
        // Call this once a test and before Open: copy_file throws when the target already exists,
        // and the window looks for the installation while it lists.
        fs::create_directories(vexta_ / "DB");
        fs::copy_file(EmptyDatabase(), vexta_ / "DB" / "Application.fdb");
        vx::testing::TVextaApplicationWriter w((vexta_ / "DB" / "Application.fdb").string());
        for (const TVextaQuote& q : quotes) w.Add(q);
        w.Commit();
        ASSERT_TRUE(RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, vexta_.string()));
    }
    // Quote i is dated i days after 1 January 2019 at noon, so quote 3 falls on 4 January at
    // 12:00. As the list shows the newest first, row r holds quote count - r: of three quotes, row
    // 0 is DOC0003 and row 2 is DOC0001.
    static std::vector<TVextaQuote> Numbered(int count) {
        std::vector<TVextaQuote> quotes;
        for (int i = 1; i <= count; ++i) {
            TVextaQuote q;
            q.Code = Format("DOC%.4d", {i});
            q.Alias = "Quote " + IntToStr(i);
            q.Created = EncodeDate(2019, 1, 1) + i + 0.5;  // the higher the number, the newer
            quotes.push_back(q);
        }
        return quotes;
    }

    // The window, shown, with its listing run.
    void Open() {
        window_ = std::make_unique<TfrmMain>(dm_, Folders().sQuoteLibPath, "3.1.0.7");
        // The hook takes the place of the export of one quote: it notes the code, lets the test
        // hold the worker, then does the real export, so that files still appear in the quote
        // folder.
        window_->SetExportOne([this](TVKBulkImportHelper& helper, const TDoc& doc) {
            {
                // The hook runs on the export's worker while the test reads the list on its own
                // thread, so both sides take this lock.
                std::lock_guard<std::mutex> lock(exportedLock_);
                exported_.push_back(doc.DOC_CODE);
            }
            // This call stands outside the locked block because the tests' hooks call Exported,
            // which takes the same mutex. With the lock still held the worker would deadlock on
            // itself.
            if (beforeExport_) beforeExport_(doc);
            helper.ExportSingleQuote(doc.DOC_CODE, doc.Alias);
        });
        window_->show();
        // Showing the window must not list anything yet. The listing waits for a start delay,
        // which the virtual clock passes at once, without real waiting.
        EXPECT_EQ(Rows(), 0);
        delays_.Advance(500);
        ASSERT_TRUE(window_->ListingDone());
    }
    QListView* List() { return vx::testing::FindControl<QListView>(window_.get(), "ListView1"); }
    int Rows() { return List()->model()->rowCount(); }
    QModelIndex Line(int row) { return List()->model()->index(row, 0); }
    QString Label(const char* name) { return vx::testing::FindControl<QLabel>(window_.get(), name)->text(); }
    QPushButton* Button(const char* name) { return vx::testing::FindControl<QPushButton>(window_.get(), name); }
    // Every line, each ended.
    std::string Log() {
        // The plain text has no line end after its last line. With one added, a test can look for
        // a space, the message and a line end, and so match the last line as well and refuse a
        // longer message that merely starts the same.
        return vx::testing::FindControl<QPlainTextEdit>(window_.get(), "memLog")->toPlainText().toStdString() + "\n";
    }
    // A click toggles the line, so a test that wants to tick lines clears the ticks first.
    // visualRect gives viewport coordinates, hence the click goes to the viewport and not to the
    // list itself.
    void ClickLine(int row) {
        QListView* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Line(row)).center());
    }
    // The ticks come back in list order and say nothing of the order in which they were set;
    // Checked gives that.
    std::vector<bool> Ticks() {
        std::vector<bool> ticks;
        for (int i = 0; i < Rows(); ++i) ticks.push_back(Line(i).data(Qt::CheckStateRole).toInt() == Qt::Checked);
        return ticks;
    }
    // qWaitFor keeps the event loop turning, so what the worker posts to the window is handled
    // meanwhile. The limit is one minute, and a failure here ends this helper but not the test
    // that called it.
    void WaitForExport() { ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->ExportRunning(); }, 60000)); }
    // Returns a copy made under the lock, as the worker may be adding to the list at that moment.
    std::vector<std::string> Exported() {
        std::lock_guard<std::mutex> lock(exportedLock_);
        return exported_;
    }

    // The order of these members matters: run_ and vexta_ are built from tmp_, and runtime_ reads
    // run_. Being first, tmp_ is also destroyed last, after whatever uses its folders.
    vx::testing::TTempDir tmp_;
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    fs::path run_ = tmp_.Path() / "run";
    vx::testing::TScopedEnv runtime_{"XDG_RUNTIME_DIR", run_.c_str()};
    fs::path vexta_ = tmp_.Path() / "Vexta II";
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    TDataModuleVextaApplication dm_;
    std::unique_ptr<TfrmMain> window_;
    std::mutex exportedLock_;
    std::vector<std::string> exported_;
    // The worker calls this without a lock, so it may be changed only while no export runs: before
    // the first one, or after WaitForExport.
    std::function<void(const TDoc&)> beforeExport_;
};

TEST_F(BulkImportWindowTest, TheListingShowsEveryQuoteNewestFirstAndTicked) {
    InstallVexta(Numbered(3));
    Open();
    EXPECT_EQ(window_->windowTitle(), "Vextor bulk import from Vexta V3.1.0.7");
    ASSERT_EQ(Rows(), 3);
    // Row 0 is the newest of the three quotes, number 3, dated 4 January 2019 at noon.
    EXPECT_EQ(Line(0).data(Qt::DisplayRole).toString().toStdString(),
              FormatDateTime("yyyy/mm/dd hh:nn:ss", EncodeDate(2019, 1, 4) + 0.5, RegionalFormatSettings()) +
                  "     DOC0003    Quote 3");
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Label("lblSelectionCount"), "3 item(s) selected");
    EXPECT_TRUE(Button("btnExportSelection")->isEnabled());
    EXPECT_TRUE(Button("btnSelectAll")->isVisible());
    EXPECT_FALSE(Button("btnCancel")->isVisible());
    EXPECT_TRUE(List()->isEnabled());
    const std::string log = Log();
    // Each message is sought with the space before it and the line end after it, so whatever
    // stands in front of it on the line does not matter.
    for (const std::string& line : {"Vexta installation path found at: " + vexta_.string(),
                                    std::string("Connected to Vexta application database"),
                                    std::string("Loading details for 3 quotes"),
                                    std::string("Listing of quotes from Vexta completed")})
        EXPECT_NE(log.find(" " + line + "\n"), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(BulkImportWindowTest, QuotesTickedInTheOrderThreeOneTwoAreExportedInThatOrder) {
    InstallVexta(Numbered(3));
    Open();
    // The listing starts with every line ticked, so without this the clicks below would untick the
    // lines.
    vx::testing::Click(window_.get(), "btnSelectNone");
    EXPECT_EQ(Label("lblSelectionCount"), "0 item(s) selected");
    // Rows 2, 0 and 1 hold DOC0001, DOC0003 and DOC0002, so the export order differs both from the
    // list order and from the order of the codes.
    for (int row : {2, 0, 1}) ClickLine(row);
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Label("lblSelectionCount"), "3 item(s) selected");
    vx::testing::Click(window_.get(), "btnExportSelection");
    WaitForExport();
    // Line 3 is the oldest quote, line 1 the newest.
    EXPECT_EQ(Exported(), (std::vector<std::string>{"DOC0001", "DOC0003", "DOC0002"}));
    for (const char* file : {"Quote 1.ini", "Quote 2.ini", "Quote 3.ini"})
        EXPECT_TRUE(fs::exists(PathJoin(Folders().sQuoteLibPath, file))) << file;
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs_.Last().Text,
              "Export of 3 quotes completed\n\nThe exported quotes are now available under Saved Quotes in Vextor");
    EXPECT_NE(Log().find(" Starting Export of 3 quotes\n"), std::string::npos);
    // Afterwards nothing is ticked and the window is open for another export.
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Label("lblSelectionCount"), "0 item(s) selected");
    EXPECT_TRUE(Button("btnExportSelection")->isEnabled());
    EXPECT_FALSE(vx::testing::FindControl<QProgressBar>(window_.get(), "ProgressBar1")->isVisible());
    // Unticking a line takes it out of the order.
    for (int row : {0, 1, 0}) ClickLine(row);
    EXPECT_EQ(window_->Checked(), (std::vector<int>{1}));
}

// The hook holds the worker inside the twentieth quote, which gives the test a fixed moment to
// inspect the window and to cancel. The quote in hand is still finished, and the twenty-first is
// not begun.
TEST_F(BulkImportWindowTest, CancelWhileTheTwentiethOfFortyFiveIsWrittenStopsAfterIt) {
    InstallVexta(Numbered(45));
    std::atomic<bool> atTwentieth{false}, cancelClicked{false};
    beforeExport_ = [&](const TDoc&) {
        // The code is noted before this hook runs, so a size of 20 means the twentieth quote is in
        // hand but not yet written.
        if (Exported().size() != 20) return;
        atTwentieth = true;
        while (!cancelClicked) QThread::msleep(5);
    };
    Open();
    vx::testing::Click(window_.get(), "btnExportSelection");
    ASSERT_TRUE(QTest::qWaitFor([&] { return atTwentieth.load(); }, 60000));
    // While the worker runs the window cannot start another export or change the ticks.
    EXPECT_FALSE(Button("btnExportSelection")->isEnabled());
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Button("btnSelectAll")->isVisible());
    // The selection buttons are hidden by now, so the method is called directly. It has to refuse
    // on its own while an export runs, and all 45 ticks stay.
    window_->ListviewSelection(TListviewSelectionMode::lsmSelectNone);
    EXPECT_EQ(window_->Checked().size(), 45u);
    EXPECT_TRUE(Button("btnCancel")->isVisible());
    vx::testing::Click(window_.get(), "btnCancel");
    EXPECT_FALSE(Button("btnCancel")->isVisible());
    // The worker is released only after the click on Cancel. The other way round it could start
    // the twenty-first quote before the cancellation was known.
    cancelClicked = true;
    WaitForExport();
    EXPECT_EQ(Exported().size(), 20u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folders().sQuoteLibPath), fs::directory_iterator()), 20);
    EXPECT_NE(Log().find(" Export cancelled: 20 of 45 quotes have been exported.\n"), std::string::npos) << Log();
    EXPECT_EQ(dialogs_.Last().Text, "Export cancelled: 20 of 45 quotes have been exported.\n\n"
                                    "The exported quotes are now available under Saved Quotes in Vextor");
    // The next export starts afresh: all of it goes, into new files.
    beforeExport_ = nullptr;
    vx::testing::Click(window_.get(), "btnSelectAll");
    vx::testing::Click(window_.get(), "btnExportSelection");
    WaitForExport();
    // The list of codes runs on over both exports: 20 from the cancelled one and 45 from this one
    // make 65. The folder holds 65 files as well, so the 20 quotes exported twice did not
    // overwrite their first files.
    EXPECT_EQ(Exported().size(), 65u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folders().sQuoteLibPath), fs::directory_iterator()), 65);
    EXPECT_NE(Log().find(" Export of 45 quotes completed\n"), std::string::npos) << Log();
}

TEST_F(BulkImportWindowTest, FortyFiveQuotesMoveTheProgressAtTheTwentiethAndFortiethAndFillIt) {
    InstallVexta(Numbered(45));
    std::vector<int> seen;
    Open();
    auto* bar = vx::testing::FindControl<QProgressBar>(window_.get(), "ProgressBar1");
    // The signal comes only when the value changes, so the list holds each step the bar made and
    // not each quote exported.
    QObject::connect(bar, &QProgressBar::valueChanged, [&seen](int v) { seen.push_back(v); });
    vx::testing::Click(window_.get(), "btnExportSelection");
    EXPECT_EQ(bar->maximum(), 45);
    WaitForExport();
    // The bar moves at every twentieth quote, to its index counted from zero: the twentieth gives
    // 19 and the fortieth 39. The five left over cause no step of their own, and the end sets the
    // bar to its maximum of 45.
    EXPECT_EQ(seen, (std::vector<int>{19, 39, 45}));
    EXPECT_NE(Log().find(" Starting Export of 45 quotes\n"), std::string::npos);
    EXPECT_NE(Log().find(" Export of 45 quotes completed\n"), std::string::npos);
}

TEST_F(BulkImportWindowTest, OneQuoteIsTalkedOfInTheSingular) {
    InstallVexta(Numbered(2));
    Open();
    vx::testing::Click(window_.get(), "btnSelectNone");
    // Row 1 of two is the older quote. The singular is checked in the starting line and in both
    // sentences of the closing message.
    ClickLine(1);
    vx::testing::Click(window_.get(), "btnExportSelection");
    WaitForExport();
    EXPECT_NE(Log().find(" Starting Export of 1 quote\n"), std::string::npos);
    EXPECT_EQ(dialogs_.Last().Text,
              "Export of 1 quote completed\n\nThe exported quote is now available under Saved Quotes in Vextor");
}

// With nothing ticked the export button still answers, but with a warning alone: no worker exports
// anything, as the empty list of codes shows.
TEST_F(BulkImportWindowTest, InvertingAllTickedLeavesNothingAndTheExportWarns) {
    InstallVexta(Numbered(3));
    Open();
    window_->ListviewSelection(TListviewSelectionMode::lsmSelectInvert);
    EXPECT_TRUE(window_->Checked().empty());
    EXPECT_EQ(Label("lblSelectionCount"), "0 item(s) selected");
    vx::testing::Click(window_.get(), "btnExportSelection");
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Text, "No quotes have been selected to export");
    EXPECT_TRUE(Exported().empty());
    // Inverting again ticks every line in list order.
    window_->ListviewSelection(TListviewSelectionMode::lsmSelectInvert);
    EXPECT_EQ(window_->Checked(), (std::vector<int>{0, 1, 2}));
}

TEST_F(BulkImportWindowTest, SelectAllAfterASearchTicksTheLinesItShows) {
    // Entries 1 and 3 become DOC0002 and DOC0004, which stand on rows 2 and 0 of the list. The
    // lower-case search text also checks that case is disregarded.
    std::vector<TVextaQuote> quotes = Numbered(4);
    quotes[1].Alias = "Smith family";
    quotes[3].Alias = "Smith trust";
    InstallVexta(quotes);
    Open();
    vx::testing::Click(window_.get(), "btnSelectNone");
    vx::testing::TypeInto(window_.get(), "sbListviewSearchBox", "smith");
    int shown = 0;
    // The search hides lines but leaves them in the model, so Rows still gives 4 and the shown
    // ones have to be counted one by one.
    for (int i = 0; i < Rows(); ++i) shown += List()->isRowHidden(i) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    vx::testing::Click(window_.get(), "btnSelectAll");
    EXPECT_EQ(Label("lblSelectionCount"), "2 item(s) selected");
    vx::testing::Click(window_.get(), "btnExportSelection");
    WaitForExport();
    // Newest first, so DOC0004 from row 0 goes before DOC0002 from row 2. The two hidden quotes
    // are not exported.
    EXPECT_EQ(Exported(), (std::vector<std::string>{"DOC0004", "DOC0002"}));
    EXPECT_TRUE(vx::testing::FindControl<QLineEdit>(window_.get(), "sbListviewSearchBox")->text().isEmpty());
}

TEST_F(BulkImportWindowTest, AnEmptyDatabaseListsNothingAndAMissingProductWarns) {
    InstallVexta({});
    Open();
    EXPECT_EQ(Rows(), 0);
    EXPECT_NE(Log().find(" Loading details for 0 quotes\n"), std::string::npos);
    vx::testing::Click(window_.get(), "btnExportSelection");
    EXPECT_EQ(dialogs_.Last().Text, "No quotes have been selected to export");

    window_.reset();
    // The registry value written by InstallVexta stays and now names a folder that is gone, so the
    // second window must not take the value alone as proof of an installation.
    fs::remove_all(vexta_);
    // Emptied so that the count below covers the second window alone.
    dialogs_.Shown.clear();
    Open();
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Text, "A Vexta installation could not be found");
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Button("btnExportSelection")->isEnabled());
}

TEST_F(BulkImportWindowTest, AFailedConnectionIsLoggedAndTheListStaysEmpty) {
    // The folder and the registry value are there but the database file is not, so the
    // installation is found and only the connection fails. The listing still runs to its end, with
    // no rows.
    fs::create_directories(vexta_ / "DB");
    ASSERT_TRUE(RegistryWriteString(kVextaRegistryKey, kVextaRegistryValue, vexta_.string()));
    Open();
    EXPECT_NE(Log().find(" Failed: could not connect to Vexta application database\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find(" Listing of quotes from Vexta completed\n"), std::string::npos);
    EXPECT_EQ(Rows(), 0);
    vx::testing::Click(window_.get(), "btnExportSelection");
    EXPECT_EQ(dialogs_.Last().Text, "No quotes have been selected to export");
}

TEST_F(BulkImportWindowTest, TheProgramRefusesWhileTheOlderProductRuns) {
    {
        TNamedLock vexta;
        // Holding this lock stands in for the running product. It is released at the end of the
        // block, and the second call then neither refuses nor shows another dialog.
        ASSERT_TRUE(vexta.TryAcquire(kVextaRunningLock));
        EXPECT_TRUE(RefuseWhileVextaRuns());
        ASSERT_EQ(dialogs_.Shown.size(), 1u);
        EXPECT_TRUE(dialogs_.Last().Plain);
        EXPECT_EQ(dialogs_.Last().Text, "Vexta is currently running and could not be closed. Please close Vexta II first");
    }
    EXPECT_FALSE(RefuseWhileVextaRuns());
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
}

TEST_F(BulkImportWindowTest, ClosingDuringAnExportWaitsForTheQuoteInHand) {
    InstallVexta(Numbered(45));
    std::atomic<bool> atThird{false}, release{false};
    beforeExport_ = [&](const TDoc&) {
        if (Exported().size() != 3) return;
        atThird = true;
        while (!release) QThread::msleep(5);
    };
    Open();
    vx::testing::Click(window_.get(), "btnExportSelection");
    ASSERT_TRUE(QTest::qWaitFor([&] { return atThird.load(); }, 60000));
    // close is refused while the worker is busy, but it counts as a cancellation. The window
    // closes by itself once the third quote is finished, so the test then waits for it to become
    // invisible.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->IsCancelled());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->isVisible(); }, 60000));
    EXPECT_EQ(Exported().size(), 3u);
    EXPECT_NE(Log().find(" Export cancelled: 3 of 45 quotes have been exported.\n"), std::string::npos);
}

TEST_F(BulkImportWindowTest, PictureOfTheWindowWithARealisticList) {
    // The accented letters are written as UTF-8 bytes. One literal is split after its escape
    // because the letter e that follows is also a hexadecimal digit and would be read as part of
    // the escape.
    const char* const names[][2] = {
        {"Anrich Mar\xC3\xAA", "Life and disability"}, {"Thandi Nkosi", "Retirement annuity"},
        {"Pieter van Wyk", "Funeral plan"},            {"Smith Boerdery (Edms) Bpk", "Buy and sell"},
        {"Johan Smit", "Income protector"},            {"Lerato Mokoena", "Education plan"},
        {"Ren\xC3\xA9" "e du Plessis", "Key person cover"}, {"Sipho Dlamini", "Life cover"},
        {"Annelie Botha", "Dread disease"},            {"Kobus Venter", "Loan account protection"},
    };
    std::vector<TVextaQuote> quotes;
    int n = 0;
    for (const auto& name : names) {
        TVextaQuote q;
        q.Code = Format("Q%.6d", {104310 + n * 7});
        q.Alias = std::string(name[0]) + " - " + name[1];
        // The dates lie 37 days apart and the times 0.05 of a day, or 72 minutes: the first is 1
        // February 2018 at 07:12, the tenth 31 December 2018 at 18:00. The last name in the table
        // thus heads the list.
        q.Created = EncodeDate(2018, 2, 1) + n * 37 + 0.3 + n * 0.05;
        quotes.push_back(q);
        ++n;
    }
    InstallVexta(quotes);
    Open();
    vx::testing::Click(window_.get(), "btnSelectNone");
    for (int row : {0, 2, 3}) ClickLine(row);
    // The tool stamps its rows in the system's own form, not the program's.
    vx::testing::KeepsItsOwnForms(*window_);
    const std::string file = vx::testing::TakePicture(*window_, "bulkimport_window", QSize(1000, 650));
    EXPECT_TRUE(fs::exists(file));
    // The ten quotes listed, the three clicked ticked and counted, Export ready.
    EXPECT_EQ(Rows(), 10);
    std::vector<bool> ticked(10, false);
    for (int row : {0, 2, 3}) ticked[row] = true;
    EXPECT_EQ(Ticks(), ticked);
    EXPECT_EQ(Label("lblSelectionCount"), "3 item(s) selected");
    EXPECT_TRUE(Button("btnExportSelection")->isVisible() && Button("btnExportSelection")->isEnabled());
}

}  // namespace
}  // namespace vx::bulkimport

// Both the screen kit and the Firebird layer excuse their libraries' allocations kept
// until the end; this program links both, so it names both lists, with the GLib event
// loop's own allocation that Qt's dispatcher keeps here and the loader's record of the
// libraries the Firebird client opens.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its fixed name, so it has to be exported and kept even
    // though nothing here calls it. Each line is one pattern, matched against the functions and
    // modules in a leak's stack.
    return "leak:libfontconfig.so\n"
           "leak:libfbclient.so\n"
           "leak:libEngine12.so\n"
           "leak:libfbintl.so\n"
           "leak:libicuuc.so\n"
           "leak:libicui18n.so\n"
           "leak:__gconv_lookup_cache\n"
           "leak:libglib-2.0.so\n"
           "leak:_dl_map_object_deps\n";
}
