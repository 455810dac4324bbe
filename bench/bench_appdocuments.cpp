// Opening the application hub's documents page over a folder of the quote's PDF files
// (beside as many files of other quotes), until every row is shown (offscreen Qt).
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/controls/window/qtservices.h"
#include "application/wizard/window/frameapplicationdocuments.h"
#include "application/wizard/window/tests/hubfixture.h"
#include "foundation/mainthread.h"
#include "platform/textfmt.h"
#include "testsupport/testsupport.h"
#include "testsupport/buildfolder.h"

namespace vx::wizard::testing {
namespace {

const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

// Lets a plain function run the hub fixture: TestBody is there only to make the class concrete,
// and each Start needs its matching Stop.
class TDocumentsBench : public THubTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    TKDesignerQuoteDataEntity& Quote() { return quote_; }
};

void BM_OpenDocumentsPage(benchmark::State& state) {
    TDocumentsBench f;
    f.Start();
    controls::TQtMainThreadDispatcher dispatcher;
    // Installed before the frame exists and withdrawn only after its workers are joined.
    SetMainThreadDispatcher(&dispatcher);
    vx::testing::TTempDir dir;
    Folders().sXMLPath = dir.Path().string();
    f.Quote().SetReferenceNo("2612170900 11");
    f.Quote().SetQuoteStatus(6);
    const int files = static_cast<int>(state.range(0));
    for (int i = 0; i < files; ++i) {
        // Each round writes two files whose references differ only in the last digit. For i = 3
        // they are "ETA_2612170900 11_L3.pdf" and the same name with 12, so an argument of 50 puts
        // 100 files in the folder and expects 50 rows.
        for (const char* ref : {"2612170900 11", "2612170900 12"})
            std::ofstream(dir.Path() / Format("%s_%s_L%d.pdf", {i % 2 ? "ETA" : "ROA", ref, i})) << "%PDF-1.4";
    }
    // Declared before the frame, whose callbacks hold it by reference, so it outlives them.
    bool busy = false;
    TframeApplicationDocuments frame;
    sections::TSectionFrameInit init;
    init.VextaDataEntity = &f.Quote();
    init.ShowLoadingScreen = [&](const std::string&, bool, bool, bool) { busy = true; };
    init.HideLoadingScreen = [&] { busy = false; };
    frame.InitializeFrame(init);
    frame.resize(1000, 600);
    frame.show();
    for (auto _ : state) {
        frame.Execute();
        if (!QTest::qWaitFor([&] { return !busy; }, 10000)) state.SkipWithError("the list did not come");
        // Handles events still queued when the loading screen went, before the rows are counted.
        QApplication::processEvents();
        if (frame.ListBoxArchivedReports()->count() != files) state.SkipWithError("rows missing");
    }
    // Joined while the dispatcher, the folder and the quote still exist, so no worker is left
    // running when they go.
    frame.JoinWorkers();
    SetMainThreadDispatcher(nullptr);
    f.Stop();
}
BENCHMARK(BM_OpenDocumentsPage)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::wizard::testing

