// The proposal view filling its tabs: one showing (the tabs made ready) and the five
// fillers run one after another (insured lives, benefits, interactive discount, total
// projections, requirements), each building its summary and grid, offscreen. The quote
// is the pipeline benchmark's whole quote (3 lives x 4 term covers x the riders "DALF",
// "WBOL" and "DALE"), priced first; its illustrative values are emptied before every
// showing, so the benefit summary works them out again, as after an edit. With
// validate 1 the showing also validates and calculates the quote, as opening the page does.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kdisplaygrid.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/window/framereport.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"

namespace {

using namespace vx;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_proposaltabs";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// range(0): 1 with the validation and calculation of the showing, 0 the tabs alone.
void BM_ProposalTabsFilled(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    vx::bench::ValidateCalcSample();
    const bool validate = state.range(0) != 0;
    vx::testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    TKDesignerQuoteDataEntity quote;
    vx::bench::Build(quote, 3);
    TKLumoraQuoteService service(quote);
    std::string message;
    if (!service.ValidateAndCalcQuote(message, true, false)) {
        state.SkipWithError(("the sample quote does not price: " + message).c_str());
        SetDialogService(nullptr);
        return;
    }
    TValidationsHelper helper(quote, service, {});
    TIllustrativeValuesListCache cache;
    TQuoteEditorObjects objects;
    objects.Quote = &quote;
    objects.QuoteService = &service;
    objects.ValidationsHelper = &helper;
    objects.CachedIllustrativeValuesList = &cache;
    proposal::TFrameReport frame;
    frame.OnUsage = [](const proposal::TProposalUsage&) {};
    frame.SetQuoteObjects(objects);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.ClearIllustrativeValuesList();
        frame.SetQuoteValidated(!validate);
        state.ResumeTiming();
        if (validate && !frame.InitializeAndValidateQuote()) {
            state.SkipWithError("the quote did not validate in the proposal");
            break;
        }
        frame.FrameInitializeBeforeShow();
        frame.FrameInitializeBeforeShowAndValidated();
        frame.TimerInsuredLivesTimer();
        frame.TimerBenefitsTimer();
        frame.TimerInteractiveDiscountTimer();
        frame.TimerTotalProjectionsTimer();
        frame.TimerMedicalRequirementsTimer();
        rows = frame.Grid(proposal::TProposalGrid::Benefits)->RowCount();
    }
    SetDialogService(nullptr);
    state.counters["lives"] = 3;
    state.counters["benefit_rows"] = rows;
}
BENCHMARK(BM_ProposalTabsFilled)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
