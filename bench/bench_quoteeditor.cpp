// The quote editor opening a saved quote: from Show() to the end of its show sequence,
// which loads the file, fills the pages and validates and prices the whole quote
// (ValidateExistingQuote). The quote is the pipeline benchmark's whole quote (3 lives x 4
// term covers x the riders "DALF", "WBOL" and "DALE"), priced and saved once with
// TLoadSaveQuote::SaveQuote; each iteration opens it in a new editor (made and released
// untimed), offscreen. Warm: the product model's answers in the lookup-result cache.
// Cold: the cache and the product rules' kept values emptied before every opening.
// Beside it, the window's own building, alone and followed by the opening.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "foundation/aesencrypt.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"

namespace {

using namespace vx;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_quoteeditor";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// The saved quote, once.
const std::string& SavedQuote() {
    static const std::string file = [] {
        vx::bench::ValidateCalcSample();
        InstallQuoteFileServices();
        ResetCRMStoreState();
        if (!TCRMUser::InitilizeCRMDBStore()) throw std::runtime_error("no client store");
        TCRMUser::PrepareCRMDatabase();
        // A registered broker, as the program has one.
        TAESEncrypt::InitializeDefault();
        advisers::TRegistrationHelper::OpenRegistry();
        const std::string key = advisers::TRegistrationHelper::GetNewUserGUID();
        advisers::TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "8001015009087",
                                                  "4411", "0821234567", "anna@smit.co.za", 2);
        advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
        std::filesystem::create_directories(Folders().sQuoteLibPath);
        const std::string f = (std::filesystem::path(Folders().sQuoteLibPath) / "Bench family.ini").string();
        TKDesignerQuoteDataEntity quote;
        vx::bench::Build(quote, 3);
        quote.SetAlias("Bench family");
        TKLumoraQuoteService service(quote);
        std::string message;
        if (!service.ValidateAndCalcQuote(message, true, false)) throw std::runtime_error("not priced: " + message);
        if (!TLoadSaveQuote::SaveQuote(quote, service, f, f.substr(0, f.size() - 4) + ".VXP", false))
            throw std::runtime_error("not saved");
        return f;
    }();
    return file;
}

// range(0): 1 warm, 0 cold.
void BM_OpenSavedQuoteInEditor(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    const std::string& file = SavedQuote();
    const bool warm = state.range(0) != 0;
    // The sample's notices (a life's birthday in the inception month) are answered here.
    vx::testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<quoteeditor::TfrmQuoteBuilderMainForm>();
        editor->SetQuoteFileName(file);
        if (!warm) {
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
        }
        state.ResumeTiming();
        editor->Show();
        state.PauseTiming();
        const bool valid = editor->QuoteDataEntity() && editor->QuoteDataEntity()->TotalMonthlyPremium() > 0;
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!valid) {
            const std::string why = dialogs.Messages.empty() ? std::string("no message") : dialogs.Messages.front();
            state.SkipWithError(("the saved quote did not price in the editor: " + why).c_str());
            break;
        }
    }
    SetDialogService(nullptr);
    state.counters["lives"] = 3;
}
BENCHMARK(BM_OpenSavedQuoteInEditor)->ArgName("warm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// What the adviser waits for between the click on a saved quote and the editor's first
// page: the window built, then shown over the saved quote (warm).
void BM_BuildAndOpenEditor(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    const std::string& file = SavedQuote();
    vx::testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    for (auto _ : state) {
        auto editor = std::make_unique<quoteeditor::TfrmQuoteBuilderMainForm>();
        editor->SetQuoteFileName(file);
        editor->Show();
        state.PauseTiming();
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetDialogService(nullptr);
}
BENCHMARK(BM_BuildAndOpenEditor)->Unit(benchmark::kMillisecond);

// The window alone, as it is built before any quote is shown.
void BM_BuildEditor(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    SavedQuote();
    for (auto _ : state) {
        auto editor = std::make_unique<quoteeditor::TfrmQuoteBuilderMainForm>();
        state.PauseTiming();
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildEditor)->Unit(benchmark::kMillisecond);

}  // namespace
