// Cost per call of money rounding, a lookup-cache hit and a bound property write,
// with heap allocations per call.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/alloc_counter.h"
#include "foundation/binding.h"
#include "foundation/dbcache.h"
#include "foundation/directories.h"
#include "foundation/rounding.h"
#include "platform/formatsettings.h"

namespace {

void BM_RoundToDecimals(benchmark::State& state) {
    vx::FormatSettings().DecimalSeparator = ',';
    // Eight values, a power of two, so that "& 7" walks round the list: the ninth call has index
    // 8, and 8 & 7 is 0, which is 2.675 again. Keep the length and the mask in step.
    const double values[] = {2.675, -2.675, 1.005, 123456.785, 0.00004, 99.995, 1234.5, 7.0};
    std::size_t i = 0;
    // Taken after the set-up, so that only allocations from here on are counted.
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        double r = vx::RoundToDecimals(values[i++ & 7], 2);
        benchmark::DoNotOptimize(r);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
}
BENCHMARK(BM_RoundToDecimals);

// The worst case: the decimal text written every time (values whose 15-digit text
// lies on a rounding boundary take this path).
void BM_RoundToDecimalsOnText(benchmark::State& state) {
    vx::FormatSettings().DecimalSeparator = ',';
    const double values[] = {2.675, -2.675, 1.005, 0.285, 1.255, -8.345, 99.995, 123456.785};
    std::size_t i = 0;
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        double r = vx::RoundToDecimalsOnText(values[i++ & 7], 2);
        benchmark::DoNotOptimize(r);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
}
BENCHMARK(BM_RoundToDecimalsOnText);

// Times lookups that copy the answer into the caller's string. The cache is filled with the keys
// RSA_0 to RSA_1999, and the same entry is then asked for on every pass.
void BM_DBCacheHit(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vx_bench_dbcache";
    std::filesystem::create_directories(dir);
    vx::Folders().sLogPath = dir.string();
    // The second argument switches the cache on. The closing call passes false, so the cache is
    // off again for whatever runs next.
    vx::TDBCache::Initialize(true, true);
    for (int i = 0; i < 2000; ++i)
        vx::TDBCache::SetDBCacheValue("GetFundOptDescrSPResult", "RSA_" + std::to_string(i), "Level|12,5");
    // Has to come out as "RSA_1234", the form the loop above writes, or the lookups would miss.
    const std::string key = vx::TDBCache::BuildUniqueValue({"RSA", "1234"});
    // Kept outside the loop, so making and destroying the string is not part of each call.
    std::string value;
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        bool hit = vx::TDBCache::GetDBCacheValue("GetFundOptDescrSPResult", key, value);
        benchmark::DoNotOptimize(hit);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
    vx::TDBCache::Initialize(true, false);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DBCacheHit);

// A hit through the shared answer, without copying it.
void BM_DBCacheFind(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vx_bench_dbcache";
    std::filesystem::create_directories(dir);
    vx::Folders().sLogPath = dir.string();
    vx::TDBCache::Initialize(true, true);
    // This answer has 26 characters, more than the usual small-string buffer holds, so copying it
    // would show up as a heap allocation. The 10 characters used in BM_DBCacheHit fit in that
    // buffer.
    for (int i = 0; i < 2000; ++i)
        vx::TDBCache::SetDBCacheValue("GetFundOptDescrSPResult", "RSA_" + std::to_string(i), "Level|12,5|a longer answer");
    const std::string key = vx::TDBCache::BuildUniqueValue({"RSA", "1234"});
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        // The result is let go at the end of each pass, so its release is timed with the lookup.
        auto hit = vx::TDBCache::FindDBCacheValue("GetFundOptDescrSPResult", key);
        benchmark::DoNotOptimize(hit);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
    vx::TDBCache::Initialize(true, false);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DBCacheFind);

// The writing side of the binding: SetPremium stores the value and then announces the change under
// the name "Premium".
class TBenchSource : public vx::TBoundObject {
public:
    double Premium() const { return premium_; }
    void SetPremium(double v) {
        // An equal value returns early without notifying, so a caller that wants the binding to
        // run must pass a new figure each time.
        if (v == premium_) return;
        premium_ = v;
        // Sent after the member is set, so that whoever reads the property in response sees the
        // new value.
        NotifyPropertyChanged("Premium");
    }
    static const vx::TPropertyTable& ClassProperties() {
        // Built once, on first use. The second entry links to the base class's table, so the
        // inherited properties stay reachable.
        static const vx::TPropertyTable t{{vx::Property<&TBenchSource::Premium, &TBenchSource::SetPremium>("Premium")},
                                          &vx::TBoundObject::ClassProperties()};
        return t;
    }

protected:
    // Virtual, so code that holds only a base reference still gets the table of the actual class.
    const vx::TPropertyTable& Properties() const override { return ClassProperties(); }

private:
    double premium_ = 0;
};

// The receiving side: "Text" is registered as a plain field, with no setter and no notification of
// its own.
class TBenchEdit : public vx::TPropertyObject {
public:
    std::string Text;
    static const vx::TPropertyTable& ClassProperties() {
        static const vx::TPropertyTable t{vx::Field<&TBenchEdit::Text>("Text")};
        return t;
    }

protected:
    const vx::TPropertyTable& Properties() const override { return ClassProperties(); }
};

void BM_BoundPropertyWrite(benchmark::State& state) {
    vx::FormatSettings().DecimalSeparator = ',';
    TBenchSource source;
    auto edit = std::make_shared<TBenchEdit>();
    // Both names must match those registered in the two property tables.
    source.Bind("Premium", edit, "Text");
    double v = 100;
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        // Rises by 0.25, which binary floating point holds exactly: 100.25, 100.5 and so on. Each
        // value differs from the last and gets past the equality check in SetPremium.
        source.SetPremium(v += 0.25);
        benchmark::DoNotOptimize(edit->Text);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
    // Unbinds while both objects still exist. edit is declared after source, so this function's
    // hold on it ends first.
    source.ClearBindings();
}
BENCHMARK(BM_BoundPropertyWrite);

}  // namespace
