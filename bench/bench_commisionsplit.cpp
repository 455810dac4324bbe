// Opening the commission split screen (its FrameInitializeBeforeShow, as the editor calls
// it each time the "Financial advisers" tab is shown) on a quote whose split holds the
// intermediary and further advisers, with as many registered advisers in the profile
// frame's list, offscreen.
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>

#include "app/advisers/core/registrationhelper.h"
#include "application/wizard/window/framecommisionsplit.h"
#include "platform/formatsettings.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/commisionsplithelper.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;
using advisers::TRegistrationHelper;

// Initialised at namespace scope ahead of the registration at the bottom, so the folders are set
// before the benchmark body can run.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

// Registry, quote and frame are built once outside the timed loop. An iteration covers one
// FrameInitializeBeforeShow and the Qt events pending after it.
void BM_OpenCommisionSplit(benchmark::State& state) {
    vx::testing::ScreenApp();
    vx::testing::TQuoteTestEnvironment env;
    // The format settings are shared by the whole process, so the regional ones are put back at
    // the end for whatever runs next.
    FormatSettings() = ApplicationFormatSettings("R");
    TRegistrationHelper::OpenRegistry();
    const int advisers = static_cast<int>(state.range(0));
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    vx::testing::BuildQuoteFixture(q, {1, 1, 0});
    for (int i = 0; i < advisers; ++i) {
        // The index keeps codes distinct: five advisers get BR100 to BR104. Each is registered
        // under a new key, so the registry holds as many advisers as the split.
        const std::string code = "BR" + std::to_string(100 + i);
        const std::string key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, "Adviser " + code, code, "House " + code, "4" + std::to_string(10000 + i),
                                        "", "44" + std::to_string(i), "0821234567", code + "@house.co.za", 2);
        // The first adviser becomes the default user and enters the quote through
        // PopulateDataEntity; the others are added straight to the split.
        if (i == 0) {
            TRegistrationHelper::SetAsDefaultRegUser(key);
            TRegistrationHelper::PopulateDataEntity(&q, true, key);
        } else {
            // Each further adviser gets an equal part of 100: with five advisers, 100.0 / 5 = 20.
            TCommisionSplitHelper::AddAdvisorDOA(q, code, "Adviser " + code, "4" + std::to_string(10000 + i),
                                                 "House " + code, "", "", "", "", "", 100.0 / advisers);
        }
    }
    TCommisionSplitHelper::GetAdvisorCodes(q);
    wizard::TframeCommisionSplit frame;
    frame.resize(1040, 560);
    frame.show();
    // The frame is given a pointer to the local quote, which is declared earlier and so outlives
    // it.
    frame.SetQuote(&q);
    for (auto _ : state) {
        frame.FrameInitializeBeforeShow();
        QApplication::processEvents();
        // One row is expected per adviser, the intermediary included, so a screen that opens
        // without its rows is reported as an error instead of a fast time.
        if (static_cast<int>(frame.RowCodes().size()) != advisers) state.SkipWithError("rows missing");
    }
    state.counters["advisers"] = advisers;
    frame.SetQuote(nullptr);
    TRegistrationHelper::CloseRegistry();
    FormatSettings() = RegionalFormatSettings();
}
BENCHMARK(BM_OpenCommisionSplit)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
