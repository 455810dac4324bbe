// The adviser's whole wait in the quote editor, from the input event to the page painted
// after the busy overlay has gone, with the program's delayed execution and the real
// event loop (offscreen): a saved quote opened as the main window hands it over, the
// Proposal tab, a tab inside the proposal, the Benefits tab, Calculate all, saving, closing,
// and the sign-in panel after Yes on entering Application; beside them the Saved quotes
// page over a library of 40 copies of the quote, from the menu's step to the list painted. Each over the sample quote
// (3 lives x 4 term covers x 3 riders) and one of 8 lives x 12 covers x 3 riders, priced
// and saved once. The editor is built once and reused as the program reuses it; what
// leads to a path's start is untimed. Warm: the product model's answers in the
// lookup-result cache, as after the first opening in a run.
#include <benchmark/benchmark.h>

#include "bench/support/pipeline/validatecalcsample.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/aesencrypt.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"

namespace {

using namespace vx;
using quoteeditor::TfrmQuoteBuilderMainForm;
namespace fs = std::filesystem;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_adviserwaits";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: the test library's pointing device goes at exit and needs it.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Answers every dialog with Yes (the save question, the sign-in question) and keeps
// the texts.
class TYesDialogs : public IDialogService {
public:
    std::vector<std::string> Texts;
    void MessageDlg(const std::string& m, const TInputCloseDialogProc& close) {
        Texts.push_back(m);
        if (close) close(mrYes);
    }
    void MessageDialog(const std::string& Msg, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& CloseDialogProc) override {
        MessageDlg(Msg, CloseDialogProc);
    }
    void ShowMessage(const std::string& Msg) override { Texts.push_back(Msg); }
    void TaskDialog(const TTaskDialogSpec&, const TInputCloseDialogProc& close) override {
        if (close) close(mrYes);
    }
};

// The quote of that size, priced and saved once into the library.
const std::string& SavedQuote(int lives, int benefits) {
    static std::map<std::pair<int, int>, std::string> files;
    std::string& f = files[{lives, benefits}];
    if (!f.empty()) return f;
    static const bool prepared = [] {
        vx::bench::ValidateCalcSample();
        InstallQuoteFileServices();
        ResetCRMStoreState();
        if (!TCRMUser::InitilizeCRMDBStore()) throw std::runtime_error("no client store");
        TCRMUser::PrepareCRMDatabase();
        TAESEncrypt::InitializeDefault();
        advisers::TRegistrationHelper::OpenRegistry();
        const std::string key = advisers::TRegistrationHelper::GetNewUserGUID();
        advisers::TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "8001015009087",
                                                  "4411", "0821234567", "anna@smit.co.za", 2);
        advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
        fs::create_directories(Folders().sQuoteLibPath);
        return true;
    }();
    (void)prepared;
    const std::string alias = "Bench " + std::to_string(lives) + "x" + std::to_string(benefits);
    f = (fs::path(Folders().sQuoteLibPath) / (alias + ".ini")).string();
    TKDesignerQuoteDataEntity quote;
    vx::bench::Build(quote, lives, benefits);
    // Its people are clients of the store, as the editor expects of a saved quote.
    TLumoraDataEntityCRMBridge::ImportUserIntoCRMFromLumoraDataEntity(quote);
    quote.SelectFirstLifeRole();
    TLumoraDataEntityCRMBridge::AddCRMUserToApplicant(&quote, quote.LifeAssuredCRMClientID());
    quote.SetCRMClientID(quote.ApplicantCRMClientID());
    TLumoraDataEntityCRMBridge::SyncCRMUserToLifeAssureds(quote, nullptr, false);
    TLumoraDataEntityCRMBridge::SyncCRMUserToApplicant(quote, nullptr, false);
    quote.SetAlias(alias);
    TKLumoraQuoteService service(quote);
    std::string message;
    if (!service.ValidateAndCalcQuote(message, true, false)) throw std::runtime_error("not priced: " + message);
    if (!TLoadSaveQuote::SaveQuote(quote, service, f, f.substr(0, f.size() - 4) + ".VXP", false))
        throw std::runtime_error("not saved");
    return f;
}

// Notes a paint of the page (or anything inside it) once the busy overlay is gone.
class TPaintedAfterBusy : public QObject {
public:
    TPaintedAfterBusy(TfrmQuoteBuilderMainForm& editor) : editor_(editor) { qApp->installEventFilter(this); }
    ~TPaintedAfterBusy() override { qApp->removeEventFilter(this); }
    void Arm(std::function<QWidget*()> page) {
        page_ = std::move(page);
        painted_ = false;
    }
    bool Painted() const { return painted_; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || painted_ || !page_) return false;
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* page = page_();
        if (!w || !page || editor_.frameBusyFrame()->isVisible()) return false;
        if (w == page || page->isAncestorOf(w)) painted_ = true;
        return false;
    }

private:
    TfrmQuoteBuilderMainForm& editor_;
    std::function<QWidget*()> page_;
    bool painted_ = false;
};

// Serves the event loop until done, as the program's loop does (it sleeps until the next
// event or timer); false after a minute.
bool Serve(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    QTimer beat;  // wakes the loop now and then, so a lost condition cannot hang the run
    beat.start(100);
    while (!done()) {
        if (t.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct TEditorRun {
    std::unique_ptr<TfrmQuoteBuilderMainForm> editor;
    TYesDialogs dialogs;
    TEditorRun() {
        App();
        controls::InstallDefaultFont();
        SetDialogService(&dialogs);
        editor = std::make_unique<TfrmQuoteBuilderMainForm>();
        editor->resize(1280, 800);
    }
    ~TEditorRun() {
        editor.reset();
        QApplication::processEvents();
        SetDialogService(nullptr);
    }
    // The saved quote opened as the main window hands it over, to its first page.
    bool Open(const std::string& file) {
        if (editor->isVisible()) {
            editor->hide();
            editor->ClearComponents();
        }
        editor->SetQuoteFileName(file);
        TfrmQuoteBuilderMainForm* e = editor.get();
        bool shown = false;
        controls::TDelayedExecution::Execute(
            e, std::function<void()>([e, &shown] {
                e->Show();
                shown = true;
            }),
            controls::TDelayedExecution::AfterPaint);
        return Serve([&] { return shown; });
    }
    void StandOn(int item) {
        editor->ChangeMenu(item, item, true);
        Serve([&] { return !editor->frameBusyFrame()->isVisible(); });
        QApplication::processEvents();
    }
};

// The quote's size: range(0) lives, range(1) term covers of each life.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"lives", "covers"})->Args({3, 4})->Args({8, 12})->Unit(benchmark::kMillisecond)->UseManualTime();
}

// Times one wait: prepare (untimed) leads to the start, input is the adviser's event,
// page the page to see painted, and extra what else must hold at the end.
void Measure(benchmark::State& state, TEditorRun& run, const std::function<void()>& prepare,
             const std::function<void()>& input, const std::function<QWidget*()>& page,
             const std::function<bool()>& extra = {}) {
    TPaintedAfterBusy watch(*run.editor);
    for (auto _ : state) {
        prepare();
        QApplication::processEvents();
        watch.Arm(page);
        QElapsedTimer t;
        t.start();
        input();
        const bool ok = Serve([&] { return watch.Painted() && (!extra || extra()); });
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the page was not painted within a minute");
            break;
        }
    }
    state.counters["lives"] = static_cast<double>(state.range(0));
}

void ClickMenu(TfrmQuoteBuilderMainForm& e, int item) {
    QTest::mouseClick(e.CorvaneTopMenu1()->Item(item), Qt::LeftButton);
}

void BM_OpenSavedQuoteToItsPage(benchmark::State& state) {
    TEditorRun run;
    const std::string& file = SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    run.Open(file);  // the cache warm, as after a first opening
    TfrmQuoteBuilderMainForm& e = *run.editor;
    TPaintedAfterBusy watch(e);
    for (auto _ : state) {
        e.hide();
        e.ClearComponents();
        QApplication::processEvents();
        watch.Arm([&e] { return e.TabControlRoot()->currentWidget(); });
        QElapsedTimer t;
        t.start();
        run.Open(file);
        const bool ok = Serve([&] { return watch.Painted(); });
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!ok || e.QuoteDataEntity()->TotalMonthlyPremium() <= 0) {
            state.SkipWithError("the saved quote did not open priced");
            break;
        }
    }
    state.counters["lives"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenSavedQuoteToItsPage)->Apply(Sizes);

void BM_ProposalTab(benchmark::State& state) {
    TEditorRun run;
    run.Open(SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    e.FrameReport1()->OnUsage = [](const proposal::TProposalUsage&) {};
    Measure(
        state, run, [&] { run.StandOn(quoteeditor::miInsuredLives); },
        [&] { ClickMenu(e, quoteeditor::miProposal); }, [&e]() -> QWidget* { return e.FrameReport1(); },
        [&e] { return e.FrameReport1()->Ready(); });
}
BENCHMARK(BM_ProposalTab)->Apply(Sizes);

void BM_ProposalInnerTab(benchmark::State& state) {
    TEditorRun run;
    run.Open(SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    e.FrameReport1()->OnUsage = [](const proposal::TProposalUsage&) {};
    QTabWidget* tabs = nullptr;
    Measure(
        state, run,
        [&] {
            // The proposal shown afresh, so that its tabs fill again on first opening.
            run.StandOn(quoteeditor::miInsuredLives);
            run.StandOn(quoteeditor::miProposal);
            tabs = e.FrameReport1()->TabControlReports();
            tabs->setCurrentIndex(proposal::tabSummary);
            QApplication::processEvents();
        },
        [&] { tabs->setCurrentIndex(proposal::tabBenefits); }, [&]() -> QWidget* { return tabs->currentWidget(); },
        [&e] { return e.FrameReport1()->TabTag(proposal::tabBenefits) == proposal::kTabFilledTag; });
}
BENCHMARK(BM_ProposalInnerTab)->Apply(Sizes);

void BM_BenefitsTab(benchmark::State& state) {
    TEditorRun run;
    run.Open(SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    benefits::TframeLiveBenefitBuilder& page = *e.frameLiveBenefitBuilder1();
    int refreshes = 0;
    Measure(
        state, run,
        [&] {
            run.StandOn(quoteeditor::miInsuredLives);
            refreshes = page.RefreshesDone();
        },
        [&] { ClickMenu(e, quoteeditor::miBenefits); }, [&page]() -> QWidget* { return &page; },
        [&] { return page.RefreshesDone() > refreshes && !page.RefreshRunning(); });
}
BENCHMARK(BM_BenefitsTab)->Apply(Sizes);

void BM_CalculateAll(benchmark::State& state) {
    TEditorRun run;
    run.Open(SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    benefits::TframeLiveBenefitBuilder& page = *e.frameLiveBenefitBuilder1();
    run.StandOn(quoteeditor::miBenefits);
    Serve([&] { return !page.RefreshRunning(); });
    int refreshes = 0;
    Measure(
        state, run,
        [&] {
            e.QuoteDataEntity()->MakeBenefitUnCalculated();
            refreshes = page.RefreshesDone();
        },
        [&] { QTest::mouseClick(page.Control<QWidget>("btnCalculateAll"), Qt::LeftButton); },
        [&page]() -> QWidget* { return &page; },
        [&] { return page.RefreshesDone() > refreshes && !page.RefreshRunning(); });
}
BENCHMARK(BM_CalculateAll)->Apply(Sizes);

void BM_Saving(benchmark::State& state) {
    TEditorRun run;
    run.Open(SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    Measure(
        state, run,
        [&] {
            run.StandOn(quoteeditor::miInsuredLives);
            e.QuoteDataEntity()->SetChanged(true);
            run.dialogs.Texts.clear();
        },
        [&] { QTest::mouseClick(e.findChild<QWidget*>("ImageSaveFQuote"), Qt::LeftButton); },
        [&e]() -> QWidget* { return e.TabControlMain()->currentWidget(); },
        [&] {
            return !run.dialogs.Texts.empty() && run.dialogs.Texts.back() == quoteeditor::kQuoteSavedSuccessfully;
        });
}
BENCHMARK(BM_Saving)->Apply(Sizes);

// The editor's part of closing: Back to the window hidden (the main window's part of the
// return is not in it).
void BM_Closing(benchmark::State& state) {
    TEditorRun run;
    const std::string& file = SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TfrmQuoteBuilderMainForm& e = *run.editor;
    bool hidden = false;
    e.SetOnHide([&hidden] { hidden = true; });
    for (auto _ : state) {
        state.PauseTiming();
        run.Open(file);
        run.StandOn(quoteeditor::miInsuredLives);
        hidden = false;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(e.findChild<QWidget*>("LayoutSubItemsGoBack"), Qt::LeftButton);
        const bool ok = Serve([&] { return hidden; });
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the editor did not close");
            break;
        }
    }
    state.counters["lives"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Closing)->Apply(Sizes);

// Yes to the sign-in question on entering Application (the question comes as the page
// opens) to the sign-in panel painted. range(2) 0: the first entry of the editor's life,
// which builds the application hub; 1: an entry after that.
void BM_SignInPanelAfterYes(benchmark::State& state) {
    App();
    const std::string& file = SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool hubBuilt = state.range(2) != 0;
    std::unique_ptr<TEditorRun> run;
    bool painted = false;
    struct TPanelPaint : QObject {
        QWidget* panel = nullptr;
        bool* painted = nullptr;
        bool eventFilter(QObject* o, QEvent* ev) override {
            if (panel && ev->type() == QEvent::Paint &&
                (o == panel || panel->isAncestorOf(qobject_cast<QWidget*>(o))))
                *painted = true;
            return false;
        }
    } filter;
    filter.painted = &painted;
    qApp->installEventFilter(&filter);
    const auto enter = [&](TfrmQuoteBuilderMainForm& e) {
        // The page change shows the question, which the dialogs answer Yes at once.
        e.ChangeMenu(quoteeditor::miPolicyInformation, quoteeditor::miApplication, true);
        return Serve([&] { return painted && !e.CalloutPanelLogin()->isHidden(); });
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!run || !hubBuilt) {
            filter.panel = nullptr;
            run.reset();
            run = std::make_unique<TEditorRun>();
            run->Open(file);
            filter.panel = run->editor->CalloutPanelLogin();
            if (hubBuilt) {
                painted = false;
                enter(*run->editor);
            }
        }
        TfrmQuoteBuilderMainForm& e = *run->editor;
        e.HideLoginScreen();
        run->StandOn(quoteeditor::miPolicyInformation);
        painted = false;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const bool ok = enter(e);
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the sign-in panel was not painted");
            break;
        }
    }
    filter.panel = nullptr;
    run.reset();
    qApp->removeEventFilter(&filter);
    state.counters["lives"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SignInPanelAfterYes)
    ->ArgNames({"lives", "covers", "hub_built"})
    ->Args({3, 4, 0})
    ->Args({3, 4, 1})
    ->Args({8, 12, 0})
    ->Args({8, 12, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The Saved quotes page as the side menu opens it (its busy text, painted, then the
// library read on a worker) to the list painted, over 40 copies of the quote.
void BM_SavedQuotesPage(benchmark::State& state) {
    App();
    controls::InstallDefaultFont();
    const std::string& file = SavedQuote(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path library = fs::path(Folders().sQuoteLibPath).parent_path() /
                             ("library-" + std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
    fs::create_directories(library);
    for (int i = 0; i < 40; ++i) {
        const fs::path to = library / ("Copy " + std::to_string(i) + ".ini");
        if (!fs::exists(to)) fs::copy_file(file, to);
    }
    bool busy = false;
    mainwindow::TSavedQuotesPageHost host;
    host.ShowLoading = [&busy](const std::string&, bool, bool, bool) { busy = true; };
    host.HideLoading = [&busy] { busy = false; };
    host.PageActive = [] { return true; };
    host.DefaultAdviserType = [] { return 2; };
    host.QuoteLibraryFolder = [library] { return library.string(); };
    mainwindow::TSavedQuotesPage page(host);
    page.resize(1100, 700);
    page.show();
    QApplication::processEvents();
    bool painted = false;
    struct TListPaint : QObject {
        QWidget* list = nullptr;
        bool* painted = nullptr;
        const bool* busy = nullptr;
        bool eventFilter(QObject* o, QEvent* ev) override {
            auto* w = qobject_cast<QWidget*>(o);
            if (ev->type() == QEvent::Paint && !*busy && w && (w == list || list->isAncestorOf(w))) *painted = true;
            return false;
        }
    } filter;
    filter.list = page.findChild<QWidget*>("ListViewProposals");
    filter.painted = &painted;
    filter.busy = &busy;
    qApp->installEventFilter(&filter);
    std::size_t rows = 0;
    for (auto _ : state) {
        painted = false;
        QElapsedTimer t;
        t.start();
        busy = true;
        controls::TDelayedExecution::Execute(
            &page, std::function<void()>([&page] { page.TimerLoadProposalsTimer(); }),
            controls::TDelayedExecution::AfterPaint);
        const bool ok = Serve([&] { return !page.Loading() && painted; });
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        rows = page.List().Rows().size();
        if (!ok || rows != 40) {
            state.SkipWithError("the library was not listed");
            break;
        }
    }
    qApp->removeEventFilter(&filter);
    state.counters["quotes"] = static_cast<double>(rows);
}
BENCHMARK(BM_SavedQuotesPage)->Apply(Sizes);

}  // namespace
