// The benefit page's refresh over the pipeline benchmark's priced quote (lives x 4 term
// covers "WDLS" x the riders "DALF", "WBOL" and "DALE"), offscreen: from the change to
// the rebuilt rows and totals of the selected life, the refresh's own delays left out.
// Warm: the life's offered list kept from the previous refresh; cold: asked of the
// product model again. Beside it, one change on the page to its re-priced totals: a new
// insured amount typed into a term cover's row and left, Calculate pressed, the benefit
// and its riders priced again and the life's totals shown, the overlay's paint delay
// run at once in virtual time.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/controls/window/controlhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "foundation/testing/recordeddialogs.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"
#include "testsupport/buildfolder.h"
#include "testsupport/screens/screentesting.h"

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

// The priced sample quote of range(0) lives on the benefit page, offscreen, the
// messages recorded while it stands.
struct TPricedPage {
    vx::testing::TRecordedDialogs dialogs;
    TKDesignerQuoteDataEntity quote;
    std::unique_ptr<TKLumoraQuoteService> service;
    std::unique_ptr<TValidationsHelper> helper;
    std::unique_ptr<benefits::TframeLiveBenefitBuilder> frame;

    ~TPricedPage() {
        frame.reset();
        SetDialogService(nullptr);
    }
    // False, the benchmark told why, when the sample quote does not price.
    bool Open(benchmark::State& state) {
        App();
        controls::InstallDefaultFont();
        vx::bench::ValidateCalcSample();
        Folders().sSourcePath = VX_SHIPPED_FOLDER;
        SetDialogService(&dialogs);
        vx::bench::Build(quote, static_cast<int>(state.range(0)));
        service = std::make_unique<TKLumoraQuoteService>(quote);
        helper.reset(new TValidationsHelper(quote, *service, {}));
        std::string message;
        if (!service->ValidateAndCalcQuote(message, true, true)) {
            state.SkipWithError(("the sample quote does not pass: " + message).c_str());
            return false;
        }
        frame = std::make_unique<benefits::TframeLiveBenefitBuilder>();
        frame->resize(1200, 800);
        frame->SetQuoteObjects({&quote, service.get(), helper.get(), nullptr, {}, {}});
        frame->FrameInitializeBeforeShow();
        return true;
    }
};

// range(0): lives; range(1): 1 warm, 0 cold.
void BM_LiveBenefitBuilderRefresh(benchmark::State& state) {
    const bool warm = state.range(1) != 0;
    TPricedPage page;
    if (!page.Open(state)) return;
    benefits::TframeLiveBenefitBuilder& frame = *page.frame;
    if (!frame.RebuildRows()) {
        state.SkipWithError("the first refresh drew nothing");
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
}
BENCHMARK(BM_LiveBenefitBuilderRefresh)
    ->ArgsProduct({{1, 3}, {1, 0}})
    ->ArgNames({"lives", "warm"})
    ->Unit(benchmark::kMillisecond);

// range(0): lives. Each change moves the first term cover's amount between two values,
// so every pricing has a new figure to work out and the totals a new text to show.
void BM_BenefitPageChangeToRepricedTotals(benchmark::State& state) {
    vx::testing::TVirtualDelays delays;
    TPricedPage page;
    if (!page.Open(state)) return;
    benefits::TframeLiveBenefitBuilder& frame = *page.frame;
    TKDesignerQuoteDataEntity& quote = page.quote;
    vx::testing::TRecordedDialogs& dialogs = page.dialogs;
    delays.RunAll();
    QWidget* row = nullptr;
    for (QWidget* r : frame.Rows()) {
        const std::string tag = r->property("TagString").toString().toStdString();
        if (tag.rfind("WDLS=", 0) == 0 && tag != "WDLS=-1") {
            row = r;
            break;
        }
    }
    auto* amount = row ? benefits::TframeLiveBenefitBuilder::GetObj<QLineEdit>(row, "txtSumAssured") : nullptr;
    auto* calculate = row ? benefits::TframeLiveBenefitBuilder::GetObj<QPushButton>(row, "btnCalculate") : nullptr;
    auto* total = frame.Control<QLabel>("lblBenefitTotalPremium");
    if (!amount || !calculate || !total) {
        state.SkipWithError("no term cover row with its amount and Calculate on the page");
        return;
    }
    const std::size_t messages = dialogs.Messages.size();
    int n = 0;
    for (auto _ : state) {
        const QString before = total->text();
        const QString typed = (n++ % 2) ? QStringLiteral("650000") : QStringLiteral("750000");
        amount->setText(typed);
        Q_EMIT amount->textEdited(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(amount, &out);
        calculate->click();
        delays.RunAll();
        if (total->text() == before || dialogs.Messages.size() != messages) {
            const std::string why = dialogs.Messages.size() == messages ? std::string("the totals did not change")
                                                                        : dialogs.Messages.back();
            state.SkipWithError(("the change was not priced: " + why).c_str());
            break;
        }
    }
    // The last change priced: the row's benefit carries the typed amount and a premium.
    const double typed = (n % 2) ? 750000 : 650000;
    if (!state.error_occurred() && (quote.BenefitInsuredAmount() != typed || quote.BenefitMonthlyPremium() <= 0))
        state.SkipWithError("the last change did not leave the typed amount priced");
    state.counters["lives"] = static_cast<double>(state.range(0));
    state.counters["premium"] = quote.BenefitMonthlyPremium();
}
BENCHMARK(BM_BenefitPageChangeToRepricedTotals)->ArgName("lives")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
