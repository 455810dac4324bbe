// The quote editor opening a saved quote: from Show() to the end of its show sequence,
// which loads the file, fills the pages and validates and prices the whole quote
// (ValidateExistingQuote). The quote is the pipeline benchmark's whole quote (3 lives x 4
// term covers x the riders "DALF", "WBOL" and "DALE"), priced and saved once with
// TLoadSaveQuote::SaveQuote; each iteration opens it in a new editor (made and released
// untimed), offscreen. Warm: the product model's answers in the lookup-result cache.
// Cold: the cache and the product rules' kept values emptied before every opening. An
// opening counts when the show sequence's validation priced the quote (its total read
// as ValidateExistingQuote ends; what the client-store check does afterwards is timed
// but not asked for).
// Beside it, saving that quote from the editor as the save icon does once its short
// pause has passed: the name proposed, the quote file and its VXP twin written, the
// success message shown and the header updated. And the window's own building, alone
// and followed by the opening.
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
#include "quotebuilder/editor/core/editorquote.h"
#include "quotebuilder/editor/core/quotemenu.h"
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
        double priced = 0;
        quoteeditor::TfrmQuoteBuilderMainForm* e = editor.get();
        editor->ValidateAndCalc = [e, &priced](std::string& error) {
            const bool ok = quoteeditor::ServiceValidateAndCalc(*e->QuoteService())(error);
            priced = ok ? e->QuoteDataEntity()->TotalMonthlyPremium() : 0;
            return ok;
        };
        if (!warm) {
            TDBCache::ClearDBCache();
            ForgetKeptProductValues();
        }
        state.ResumeTiming();
        editor->Show();
        state.PauseTiming();
        const bool valid = priced > 0;
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!valid) {
            std::string why;
            for (const std::string& m : dialogs.Messages) why += (why.empty() ? "" : " | ") + m;
            if (why.empty()) why = "no message";
            state.SkipWithError(("the saved quote did not price in the editor: " + why).c_str());
            break;
        }
    }
    SetDialogService(nullptr);
    state.counters["lives"] = 3;
}
BENCHMARK(BM_OpenSavedQuoteInEditor)->ArgName("warm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SaveQuoteFromEditor(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    const std::string& file = SavedQuote();
    vx::testing::TRecordedDialogs dialogs;
    SetDialogService(&dialogs);
    auto editor = std::make_unique<quoteeditor::TfrmQuoteBuilderMainForm>();
    editor->SetQuoteFileName(file);
    editor->Show();
    QApplication::processEvents();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialogs.Messages.clear();
        std::filesystem::remove(editor->QuoteFileName());
        state.ResumeTiming();
        editor->ShowSaveQuoteCallout(false, true);
        state.PauseTiming();
        const bool saved = !dialogs.Messages.empty() &&
                           dialogs.Messages.back() == quoteeditor::kQuoteSavedSuccessfully &&
                           std::filesystem::exists(editor->QuoteFileName());
        if (saved) bytes = std::filesystem::file_size(editor->QuoteFileName());
        state.ResumeTiming();
        if (!saved) {
            const std::string why = dialogs.Messages.empty() ? std::string("no message") : dialogs.Messages.back();
            state.SkipWithError(("the quote was not saved: " + why).c_str());
            break;
        }
    }
    editor.reset();
    QApplication::processEvents();
    SetDialogService(nullptr);
    state.counters["lives"] = 3;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveQuoteFromEditor)->Unit(benchmark::kMillisecond);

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
