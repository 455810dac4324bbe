// The benefit page's refresh over the pipeline benchmark's priced quote (lives x 4 term
// covers "WDLS" x the riders "DALF", "WBOL" and "DALE"), offscreen: from the change to
// the rebuilt rows and totals of the selected life, the refresh's own delays left out.
// Warm: the life's offered list kept from the previous refresh; cold: asked of the
// product model again.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/controls/window/controlhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "foundation/testing/recordeddialogs.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"
#include "testsupport/buildfolder.h"

namespace {

using namespace vx;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_livebenefitbuilder";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// range(0): lives; range(1): 1 warm, 0 cold.
void BM_LiveBenefitBuilderRefresh(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    vx::bench::ValidateCalcSample();
    Folders().sSourcePath = VX_SHIPPED_FOLDER;
    vx::testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    const bool warm = state.range(1) != 0;
    TKDesignerQuoteDataEntity quote;
    vx::bench::Build(quote, static_cast<int>(state.range(0)));
    TKLumoraQuoteService service(quote);
    TValidationsHelper helper(quote, service, {});
    std::string message;
    if (!service.ValidateAndCalcQuote(message, true, true)) {
        state.SkipWithError(("the sample quote does not pass: " + message).c_str());
        SetDialogService(nullptr);
        return;
    }
    benefits::TframeLiveBenefitBuilder frame;
    frame.resize(1200, 800);
    frame.SetQuoteObjects({&quote, &service, &helper, nullptr, {}, {}});
    frame.FrameInitializeBeforeShow();
    if (!frame.RebuildRows()) {
        state.SkipWithError("the first refresh drew nothing");
        SetDialogService(nullptr);
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        if (!warm) frame.ClearAllAvailableBenefits();
        frame.RebuildRows();
        state.PauseTiming();
        rows = frame.Rows().size();
        QApplication::processEvents();  // the rows taken away are deleted
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    SetDialogService(nullptr);
}
BENCHMARK(BM_LiveBenefitBuilderRefresh)
    ->ArgsProduct({{1, 3}, {1, 0}})
    ->ArgNames({"lives", "warm"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
