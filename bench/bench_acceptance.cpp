// Opening the acceptance section for a role player on the priced sample quote (its
// record read from a store holding the given number of other entries, the acceptance
// page entered, the section's average worked out) and opening the tele planner, whose
// slots of the day (the given number) come from the fake insurer on 127.0.0.1.
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

#include "app/controls/window/qtservices.h"
#include "application/sections/window/frameapplicationacceptance.h"
#include "application/sections/window/framebookatele.h"
#include "application/sections/window/tests/rolesectionfixture.h"
#include "foundation/configreader.h"
#include "foundation/mainthread.h"
#include "platform/textfmt.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/buildfolder.h"

namespace vx::sections::testing {
namespace {

// Initialised at namespace scope, so the call has been made before a benchmark body here builds
// its fixture.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

// Drives the test fixture without the test runner. The empty TestBody makes the class concrete,
// Start and Stop call SetUp and TearDown by hand, and the using lines open fixture members to the
// free benchmark functions.
class TAcceptanceBench : public TSectionTest {
public:
    void TestBody() override {}
    void Start() {
        SetUp();
        SetMainThreadDispatcher(&dispatcher_);
        SetSessionCredentials("adviser", "pw");
        fake_.UseAsServices();
    }
    void Stop() {
        // The dispatcher is a member of this object, so its registration must end before the
        // fixture is destroyed, or a dangling pointer would stay installed.
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        // The file is removed before Initialize runs, so settings written during one benchmark are
        // not read back for the next.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TearDown();
    }
    using TSectionTest::Initialize;
    using TSectionTest::Overlay;
    using TSectionTest::Store;
    TKDesignerQuoteDataEntity& Quote() { return quote_; }
    vx::testing::TFakeInsurer fake_;
    controls::TQtMainThreadDispatcher dispatcher_;
};

void BM_OpenAcceptance(benchmark::State& state) {
    TAcceptanceBench f;
    f.Start();
    TStringList& store = f.Store(TQuoteStore::FastTrackAcceptance);
    // Filler keys end in A and run from 100, so 10 entries give ETA_DATE_100A to ETA_DATE_109A.
    // The life's own keys end in L and cannot collide with them.
    for (int n = 0; n < state.range(0); ++n) store.SetValues("ETA_DATE_" + std::to_string(100 + n) + "A", "45000,5");
    const std::string life = f.Quote().LifeAssuredSeqNo();
    store.SetValues("ACCEPTANCE_TYPE_" + life + "L", "1");
    store.SetValues("ETA_DATE_" + life + "L", "45000,5");
    store.SetValues("TC_DATE_" + life + "L", "45000,5");
    TframeApplicationAcceptance frame;
    frame.InternetAvailable = [] { return true; };
    frame.resize(1000, 760);
    f.Initialize(frame);
    for (auto _ : state) {
        frame.PopulateAcceptanceFromDataEntity(life, TAcceptanceObjectType::cLife);
        frame.Pages()->setCurrentIndex(2);
        benchmark::DoNotOptimize(frame.UpdateAcceptancePercentages());
        // Going back to page 0 makes the next round's switch to page 2 a real page change. This
        // step is inside the measured time.
        frame.Pages()->setCurrentIndex(0);
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
    f.Stop();
}
BENCHMARK(BM_OpenAcceptance)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenTelePlanner(benchmark::State& state) {
    TAcceptanceBench f;
    f.Start();
    std::string slots = "[";
    for (int n = 0; n < state.range(0); ++n) {
        // Integer division puts ten slots on each day, starting tomorrow. Slot 13 falls on the day
        // after tomorrow, from 11 to 12, and the latest slot of a day runs from 17 to 18.
        const TDateTime day = Date() + 1 + n / 10;
        slots += std::string(n ? "," : "") + "{\"date\":\"" + FormatDateTime("yyyy-mm-dd", day) +
                 "\",\"startHour\":" + std::to_string(8 + n % 10) + ",\"endHour\":" + std::to_string(9 + n % 10) + "}";
    }
    slots += "]";
    f.fake_.Reply(TServiceAddress::TeleURL, "GET", vx::testing::JsonReply(200, slots));
    TframeBookATele frame;
    frame.resize(1000, 700);
    f.Initialize(frame);
    for (auto _ : state) {
        // Cleared each round, because a "hide" left from the round before would end the wait below
        // at once.
        f.Overlay.clear();
        frame.ShortInitializeFrame();
        while (f.Overlay.empty() || f.Overlay.back() != "hide") QApplication::processEvents(QEventLoop::AllEvents, 5);
        benchmark::DoNotOptimize(frame.Planner()->Items().size());
    }
    state.counters["slots"] = static_cast<double>(state.range(0));
    f.Stop();
}
// 10 slots fill a single day, 100 spread over ten days.
BENCHMARK(BM_OpenTelePlanner)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::sections::testing
