// The plain submission from the Submit button on the priced sample quote, every step
// against the fake insurer on 127.0.0.1: the availability probe and the quote's SOAP
// upload, the conversion, the detail, the communication details, one beneficiary, the
// verification and the final submission, to status 7. The run's own delay after the press runs at once
// in virtual time; the fake answers without delay. vxp 0 uploads the fixture's short
// stand-in document; vxp 1 the VXP document of a quote of 3 lives x 4 benefits x 3
// riders with the 40 qx rows a year-by-year pricing leaves per benefit and rider (the
// size a priced quote of that shape uploads), the rest of the run on the sample quote.
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <chrono>
#include <thread>

#include "application/wizard/window/tests/submissionstepsfixture.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteexport.h"
#include "testsupport/buildfolder.h"

namespace vx::wizard::testing {
namespace {

// Before any fixture is made.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

// The REST requests of one run.
constexpr std::size_t kRequests = 6;

class TSubmissionStepsBench : public TSubmissionStepsTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }

    void Open(bool sampleSizedVXP) {
        if (sampleSizedVXP) {
            TKDesignerQuoteDataEntity shape;
            shape.InitializeDAO("");
            vx::testing::BuildQuoteFixture(shape, {3, 4, 3, true, 40, 40, 0});
            nb_.ExpectedVXP = TQuoteExport::ExportQuoteToVXP(shape, false);
            std::ofstream(vxp_, std::ios::binary | std::ios::trunc) << nb_.ExpectedVXP;
        }
        OneBeneficiary();
        OpenSection();
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
    }
    // The quote as before its first submission (not uploaded, no details sent), and the
    // submit page opened again as the adviser comes back to it.
    void Reset() {
        Unsubmit();
        App().SetValues(submission::kVxpUploadedKey, "");
        App().SetValues("APP_COM_SET_0", "");
        Sub().ShortInitializeFrame();
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
        QApplication::processEvents();
    }
    // One press and the run to its end; false when it did not end submitted.
    bool SubmitOnce() {
        const std::size_t before = Sequence().size();
        Click("btnSubmitQuote");
        delays_.RunAll();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Sequence().size() < before + kRequests || Sub().RunActive()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        QApplication::processEvents();
        const std::vector<vx::testing::TFakeSoapCall> calls = nb_.Calls();
        return quote_.GetQuoteStatus() == 7 && calls.size() == soapCalls_ + 1 && calls.back().EntryMatches;
    }
    std::size_t VXPBytes() const { return nb_.ExpectedVXP.size(); }
    std::size_t soapCalls_ = 0;
    void CountSoap() { soapCalls_ = nb_.Calls().size(); }
};

void BM_PlainSubmissionAgainstTheFake(benchmark::State& state) {
    TSubmissionStepsBench f;
    f.Start();
    f.Open(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        f.CountSoap();
        state.ResumeTiming();
        if (!f.SubmitOnce()) {
            state.SkipWithError("the submission did not end submitted after one upload of the document");
            break;
        }
    }
    state.counters["vxp_bytes"] = static_cast<double>(f.VXPBytes());
    f.Stop();
}
BENCHMARK(BM_PlainSubmissionAgainstTheFake)->ArgName("vxp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vx::wizard::testing
