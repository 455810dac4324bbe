// The projections chart module: found beside the program or along its run path, refused
// when it is not the module of this build, its failure logged once; and the chart it draws
// from the bars, the axis and the font the program hands it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/directories.h"
#include "foundation/logger.h"
#include "proposal/window/projectionchartloader.h"
#include "proposal/window/projectionchartmodule.h"
#include "testsupport/buildfolder.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::proposal {
namespace {

namespace fs = std::filesystem;

// Searched for in the log to count how often a failure was written.
constexpr const char* kLoggedFailure = "The projections chart could not be loaded";

// Turns logging on without encryption, so that the tests can search the log file as plain text.
class ProposalViewChartModule : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        InitializeLogger();
        SetLoggingEnabled(true);
        SetLogEncryption(false);
    }
    void TearDown() override { SetLoggingEnabled(false); }
    // Gives an empty text when there is no current log file, so a count on it is 0.
    static std::string LogText() {
        const std::string name = CurrentLogFileName();
        return name.empty() ? std::string() : vx::testing::ReadAllBytes(name);
    }
    // The file the process's module was loaded from.
    static fs::path ShippedModuleFile() {
        // dladdr maps an address to the shared object that contains it. The address of one of the
        // module's own functions therefore leads to the file the module was really loaded from. An
        // empty path means there is no module or the lookup failed.
        const TProjectionChartModule* module = ProjectionChartModule();
        Dl_info info{};
        if (!module || !::dladdr(reinterpret_cast<void*>(module->MakeChartView), &info) || !info.dli_fname) return {};
        return info.dli_fname;
    }

    vx::testing::TTempDir dir;
};

TEST_F(ProposalViewChartModule, TheProgramsLoaderFindsTheModuleInTheBuildsProgramFolder) {
    TProjectionChartLoader& loader = ProjectionChartLoader();
    ASSERT_NE(loader.Module(), nullptr) << loader.Failure();
    EXPECT_TRUE(loader.Failure().empty());
    // Asking again must hand out the same table.
    EXPECT_EQ(loader.Module(), loader.Module());
    // The program's own folder first: a test program's holds no module, so this one came
    // along the run path from beside the programs.
    EXPECT_EQ(loader.Folder(), RunningProgramFolder());
    const fs::path file = ShippedModuleFile();
    EXPECT_EQ(file.filename(), loader.FileName());
    EXPECT_TRUE(fs::equivalent(file.parent_path(), vx::testing::FromBuildFolder("bin"))) << file;
    bool searched = false;
    for (const std::string& folder : ProgramLibraryFolders()) {
        std::error_code ec;
        // The overload with an error code returns false for a folder that does not exist instead
        // of throwing, so the loop goes on to the next one. One match anywhere is enough.
        searched = searched || fs::equivalent(folder, vx::testing::FromBuildFolder("bin"), ec);
    }
    EXPECT_TRUE(searched);
}

TEST_F(ProposalViewChartModule, TheProgramsFolderIsTheRunningProgramsWhereverItIsStarted) {
    // Moves the current directory away, so a folder taken from there would fail both checks below.
    // The test program's own file marks the right folder.
    vx::testing::TScopedCurrentDir elsewhere(dir.Path() / "elsewhere");
    const fs::path folder = TProjectionChartLoader("libvx_projectionchart.so").Folder();
    EXPECT_TRUE(fs::exists(folder / "proposal_gui_tests")) << folder;
    EXPECT_FALSE(fs::equivalent(folder, fs::current_path()));
}

TEST_F(ProposalViewChartModule, TheGivenFolderIsSearchedBeforeTheRunPath) {
    const fs::path shipped = ShippedModuleFile();
    ASSERT_FALSE(shipped.empty());
    // A name the run path does not know, beside a program in another folder.
    const fs::path folder = dir.Path() / "program";
    fs::create_directories(folder);
    // The link gives the real module a name that exists only in this folder, so finding it proves
    // that the given folder was searched.
    fs::create_symlink(shipped, folder / "libvx_chartbeside.so");
    TProjectionChartLoader beside("libvx_chartbeside.so", folder.string());
    // The link leads to the file that is already loaded, and the dynamic linker does not load the
    // same file twice. The table must therefore be the very same pointer.
    EXPECT_EQ(beside.Module(), ProjectionChartModule()) << beside.Failure();
    TProjectionChartLoader elsewhere("libvx_chartbeside.so", (dir.Path() / "empty").string());
    EXPECT_EQ(elsewhere.Module(), nullptr);
}

TEST_F(ProposalViewChartModule, AMissingModuleIsLoggedOnceWithEveryPlaceTried) {
    const std::string folder = (dir.Path() / "program").string();
    TProjectionChartLoader missing("libvx_nosuchchart.so", folder);
    EXPECT_EQ(missing.Module(), nullptr);
    // The second request fails again but must not add to the log; the count of 1 below depends on
    // this call.
    EXPECT_EQ(missing.Module(), nullptr);
    const std::string why = missing.Failure();
    // The failure text lists the tries in order: the full path in the given folder first, then,
    // after "; ", the bare name that is left to the run path.
    EXPECT_NE(why.find(folder + "/libvx_nosuchchart.so"), std::string::npos) << why;
    EXPECT_NE(why.find("; libvx_nosuchchart.so"), std::string::npos) << why;
    const std::string log = LogText();
    EXPECT_EQ(vx::testing::Count(log, kLoggedFailure), 1) << log;
    EXPECT_NE(log.find(why), std::string::npos) << log;
}

TEST_F(ProposalViewChartModule, ALibraryWithoutTheEntryPointIsRefused) {
    // zlib is a real library that loads, so this gets past the search and fails only on the
    // missing entry point, which the failure text must name.
    TProjectionChartLoader other("libz.so.1", "");
    EXPECT_EQ(other.Module(), nullptr);
    EXPECT_NE(other.Failure().find(kProjectionChartEntry), std::string::npos) << other.Failure();
    EXPECT_EQ(vx::testing::Count(LogText(), kLoggedFailure), 1);
}

TEST_F(ProposalViewChartModule, ATableOfAnotherBuildIsRefused) {
    const TProjectionChartModule* shipped = ProjectionChartModule();
    ASSERT_NE(shipped, nullptr);
    // An empty text means the table is accepted; otherwise the text is the reason for the refusal.
    EXPECT_EQ(ChartModuleRefusal(shipped), "");
    EXPECT_NE(ChartModuleRefusal(nullptr), "");
    // Each copy differs from the accepted table in one field only, so the refusal can come from
    // nothing else. A single missing function is enough.
    TProjectionChartModule older = *shipped;
    older.Version = kProjectionChartModuleVersion - 1;
    EXPECT_NE(ChartModuleRefusal(&older).find("version"), std::string::npos);
    TProjectionChartModule partial = *shipped;
    partial.UpdateChart = nullptr;
    EXPECT_NE(ChartModuleRefusal(&partial), "");
}

TEST_F(ProposalViewChartModule, TheChartShowsTheBarsTheAxisAndTheFontItIsGiven) {
    vx::testing::ScreenApp();
    const TProjectionChartModule* module = ProjectionChartModule();
    ASSERT_NE(module, nullptr);
    QWidget parent;
    QWidget* made = module->MakeChartView(&parent);
    auto* view = qobject_cast<QChartView*>(made);
    ASSERT_NE(view, nullptr);
    // The view belongs to the parent widget, which deletes it; the test must not delete it itself.
    EXPECT_EQ(view->parent(), &parent);
    QChart* chart = view->chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->series().isEmpty());
    // The label comes first, then the value for each of the two bar sets. Values are drawn rounded
    // to whole numbers: 1200.4 becomes 1200, 1000.6 becomes 1001 and 1199.49 becomes 1199. A half
    // goes up, so 1300.5 becomes 1301.
    const TChartBar bars[] = {{"1", 1200.4, 1000.6}, {"2", 1300.5, 1100}, {"3", 1400, 1199.49}};
    module->SetupSeries(made);
    module->SetupChartOptionsFullSize(made, {"Liberation Serif", 20});
    // The series are set up before the bars are filled in. The last argument gives the axis its
    // maximum, 2000, and its tick interval, 500.
    module->UpdateChart(made, bars, 3, {2000, 500});
    ASSERT_EQ(chart->series().size(), 1);
    auto* series = qobject_cast<QBarSeries*>(chart->series().first());
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 2);
    QBarSet* before = series->barSets().at(0);
    QBarSet* after = series->barSets().at(1);
    ASSERT_EQ(before->count(), 3);
    ASSERT_EQ(after->count(), 3);
    EXPECT_EQ(before->at(0), 1200);
    EXPECT_EQ(before->at(1), 1301);
    EXPECT_EQ(after->at(0), 1001);
    EXPECT_EQ(after->at(2), 1199);
    EXPECT_EQ(before->labelFont().family(), "Liberation Serif");
    // Font sizes follow from the given 20: the bar labels get 17 pixels and the title of the year
    // axis 19.
    EXPECT_EQ(before->labelFont().pixelSize(), 17);
    QValueAxis* values = nullptr;
    QBarCategoryAxis* years = nullptr;
    for (QAbstractAxis* axis : chart->axes()) {
        // The axes are told apart by type, not by their place in the list; the cast gives null for
        // the other kind.
        if (auto* v = qobject_cast<QValueAxis*>(axis)) values = v;
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) years = c;
    }
    ASSERT_NE(values, nullptr);
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->categories(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(years->titleFont().pixelSize(), 19);
    EXPECT_DOUBLE_EQ(values->max(), 2000);
    EXPECT_DOUBLE_EQ(values->tickInterval(), 500);
    // Filled again, it holds only the new bars.
    module->UpdateChart(made, bars, 2, {1500, 500});
    // Read through the pointer taken before the second update, so the module has to refill the
    // existing sets and not replace them. The count passed is 2, so the third bar of the array is
    // left out.
    EXPECT_EQ(before->count(), 2);
    EXPECT_EQ(years->categories().size(), 2);
    module->ClearChart(made);
    // Clearing removes the series and the axes from the chart, so the pointers taken from it
    // earlier are not used after this point.
    EXPECT_TRUE(chart->series().isEmpty());
    EXPECT_TRUE(chart->axes().isEmpty());
}

}  // namespace
}  // namespace vx::proposal
