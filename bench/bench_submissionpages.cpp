// Opening the submission section from the hub's circle on the priced sample quote
// (the start-date page filled from the quote), walking its pages to the additional
// information with two advisers in the commission split, and opening the document
// upload screen with ten saved rows (delays run at once in virtual time).
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <cstdlib>

#include "application/wizard/core/documentupload.h"
#include "application/wizard/window/tests/submissionfixture.h"
#include "services/commisionsplithelper.h"
#include "testsupport/buildfolder.h"

namespace vx::wizard::testing {
namespace {

// Before any fixture is made.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

class TSubmissionBench : public TSubmissionTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using TSubmissionTest::App;
    using TSubmissionTest::Docs;
    using TSubmissionTest::OpenSection;
    using TSubmissionTest::PageShown;
    using TSubmissionTest::Sub;
    using TSubmissionTest::UserFile;
    TKDesignerQuoteDataEntity& Quote() { return quote_; }
    vx::testing::TVirtualDelays& Delays() { return delays_; }
};

void BM_OpenSubmissionPages(benchmark::State& state) {
    TSubmissionBench f;
    f.Start();
    f.Quote().SetIntermediaryCode("BR001");
    TCommisionSplitHelper::AddAdvisorDOA(f.Quote(), "BR777", "Piet Pompies", "099999", "Pompies Makelaars", "", "",
                                         "", "", "", 40);
    f.Quote().SetInceptionDate(EncodeDate(2022, 3, 1));
    for (auto _ : state) {
        f.OpenSection();
        f.Sub().LayoutSubmitStartDateNextClick();
        f.Sub().LayoutSubmitApplicationDocumentsNextClick();
        QApplication::processEvents();
        if (f.PageShown() != "TabItemFuneral") state.SkipWithError("the additional information was not reached");
    }
    f.Stop();
}
BENCHMARK(BM_OpenSubmissionPages)->Unit(benchmark::kMillisecond);

void BM_OpenUploadScreen(benchmark::State& state) {
    TSubmissionBench f;
    f.Start();
    f.Quote().SetPolicyNumber("1234567");
    std::vector<std::string> lines;
    for (int i = 0; i < state.range(0); ++i) lines.push_back("FICA=" + f.UserFile("doc" + std::to_string(i) + ".pdf"));
    f.App().SetValues(documentupload::kDocsKey, documentupload::EncodeLines(lines));
    for (auto _ : state) {
        f.Sub().btnSubmitDocumentsClick();
        f.Delays().RunAll();
        QApplication::processEvents();
        if (f.Docs().RowCount() != state.range(0)) state.SkipWithError("rows missing");
        f.Sub().LayoutSubmissionZORUBackToHomeClick();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    f.Stop();
}
BENCHMARK(BM_OpenUploadScreen)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::wizard::testing
