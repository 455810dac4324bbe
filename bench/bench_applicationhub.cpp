// Opening the application hub's main page on the priced sample quote (the visit of the
// application tab: reference check, circles, bubbles from every section), opening a
// stub section page and the policyholder and insured-lives editors from their circles
// (delays run at once in virtual time).
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <cstdlib>

#include "application/wizard/window/tests/hubfixture.h"
#include "testsupport/buildfolder.h"

namespace vx::wizard::testing {
namespace {

// Before any fixture is made.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

class THubBench : public THubTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    TFrameFullApplication& Hub() { return *hub_; }
    vx::testing::TVirtualDelays& Delays() { return delays_; }
};

void BM_OpenMainPage(benchmark::State& state) {
    THubBench f;
    f.Start();
    f.Hub().FrameInitializeBeforeShow();
    f.Hub().show();
    for (auto _ : state) {
        f.Hub().FrameShortInitialize();
        QApplication::processEvents();
    }
    f.Stop();
}
BENCHMARK(BM_OpenMainPage)->Unit(benchmark::kMillisecond);

void BM_OpenStubSectionPage(benchmark::State& state) {
    THubBench f;
    f.Start();
    f.Hub().FrameInitializeBeforeShow();
    f.Hub().FrameShortInitialize();
    f.Hub().show();
    QObject* circle = f.Hub().findChild<QObject*>("CircleUnderWriting");
    for (auto _ : state) {
        f.Hub().CirclePolicyHolderClick(circle);
        f.Delays().RunAll();
        QApplication::processEvents();
        f.Hub().ShowMainPage();
    }
    f.Stop();
}
BENCHMARK(BM_OpenStubSectionPage)->Unit(benchmark::kMillisecond);

// The policyholder and the insured-lives editors opened from their circles on the
// sample quote (the second through the role-player popup): marks, populate, lock state.
void BM_OpenPersonEditor(benchmark::State& state) {
    THubBench f;
    f.Start();
    f.Hub().ReportUsage = [](const navigation::TUsageEvent&) {};
    f.Hub().FrameInitializeBeforeShow();
    f.Hub().FrameShortInitialize();
    f.Hub().show();
    const bool lives = state.range(0) == 2;
    QObject* circle = f.Hub().findChild<QObject*>(lives ? "CircleInsuredLives" : "CirclePolicyHolder");
    const QString page = lives ? "TabItemSection2InsuredLives" : "TabItemSection1PolicyHolder";
    for (auto _ : state) {
        f.Hub().CirclePolicyHolderClick(circle);
        f.Delays().RunAll();
        if (f.Hub().PopupMultipleLives()->isVisible()) {
            f.Hub().ListBoxQuoteUsersItemClick(f.Hub().ListBoxQuoteUsers()->item(1));
            f.Delays().RunAll();
        }
        QApplication::processEvents();
        if (f.Hub().TabControlApplicationMain()->currentWidget() != f.Hub().Page(page))
            state.SkipWithError("the editor did not open");
        f.Hub().ShowMainPage();
    }
    f.Stop();
}
BENCHMARK(BM_OpenPersonEditor)->Arg(1)->Arg(2)->ArgName("section")->Unit(benchmark::kMillisecond);

// Every circle's bubble and the acceptance gate over the sample quote.
void BM_UpdateMainMenuPercentages(benchmark::State& state) {
    THubBench f;
    f.Start();
    f.Hub().FrameInitializeBeforeShow();
    f.Hub().FrameShortInitialize();
    f.Hub().show();
    for (auto _ : state) f.Hub().UpdateMainMenuPercentages();
    f.Stop();
}
BENCHMARK(BM_UpdateMainMenuPercentages)->Unit(benchmark::kMillisecond);

// The acceptance circle's popup: the role-player list rebuilt and each row's bubble.
void BM_OpenRolePlayerPopup(benchmark::State& state) {
    THubBench f;
    f.Start();
    f.Hub().ReportUsage = [](const navigation::TUsageEvent&) {};
    f.Hub().FrameInitializeBeforeShow();
    f.Hub().FrameShortInitialize();
    f.Hub().show();
    QObject* circle = f.Hub().findChild<QObject*>("CircleAcceptance");
    for (auto _ : state) {
        f.Hub().HandleCircleClicked(circle);
        QApplication::processEvents();
        f.Hub().PopupMultipleLivesClosePopup();
    }
    f.Stop();
}
BENCHMARK(BM_OpenRolePlayerPopup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::wizard::testing
