// The plain submission from the Submit button on the priced sample quote, every step
// against the fake insurer on 127.0.0.1: the availability probe and the quote's SOAP
// upload, the conversion, the detail, the communication details, one beneficiary, the
// verification and the final submission, to status 7. The run's own delay after the press runs at once
// in virtual time; the fake answers without delay.
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <chrono>
#include <thread>

#include "application/wizard/window/tests/submissionstepsfixture.h"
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

    void Open() {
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
        return quote_.GetQuoteStatus() == 7 && nb_.Calls().size() == soapCalls_ + 1;
    }
    std::size_t soapCalls_ = 0;
    void CountSoap() { soapCalls_ = nb_.Calls().size(); }
};

void BM_PlainSubmissionAgainstTheFake(benchmark::State& state) {
    TSubmissionStepsBench f;
    f.Start();
    f.Open();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        f.CountSoap();
        state.ResumeTiming();
        if (!f.SubmitOnce()) {
            state.SkipWithError("the submission did not end submitted after one upload");
            break;
        }
    }
    f.Stop();
}
BENCHMARK(BM_PlainSubmissionAgainstTheFake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vx::wizard::testing
