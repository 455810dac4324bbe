// Cost per call of the number text routines, and heap allocations per call.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/textfmt.h"

namespace {

vx::TFormatSettings AppFormat() { return vx::ApplicationFormatSettings("R"); }

const double kValues[] = {1234.5, 0.1 + 0.2, 100.49999999999999, 987654.321, -0.005, 1E5, 42.0, 2.5};  // short results

template <typename F>
void Run(benchmark::State& state, F f) {
    std::size_t i = 0;
    const long before = vx::bench::Allocations();
    for (auto _ : state) {
        auto s = f(kValues[i++ & 7]);
        benchmark::DoNotOptimize(s);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
}

void BM_FloatToStr(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) { return vx::FloatToStr(v, fs); });
}
BENCHMARK(BM_FloatToStr);

void BM_FormatFixed(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) { return vx::FormatFixed(v, 2, fs); });
}
BENCHMARK(BM_FormatFixed);

void BM_FormatGrouped(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) { return vx::FormatGrouped(v, 2, fs); });
}
BENCHMARK(BM_FormatGrouped);

void BM_FloatToTextBuffer(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) {
        char buf[400];
        return vx::FloatToText(buf, v, vx::TFloatFormat::ffNumber, 15, 2, fs);
    });
}
BENCHMARK(BM_FloatToTextBuffer);

// Rates as a pricing computes them (most need 17 digits to read back), at the daily
// log's 15 digits in the general form.
void BM_FloatToTextComputedRates(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    double rates[64];
    for (int k = 0; k < 64; ++k) rates[k] = 0.00123 * (1 + 0.043 * k) * (1 - 0.15) / 1.07;
    std::size_t i = 0;
    for (auto _ : state) {
        char buf[64];
        benchmark::DoNotOptimize(vx::FloatToText(buf, rates[i++ & 63], vx::TFloatFormat::ffGeneral, 15, 0, fs));
    }
}
BENCHMARK(BM_FloatToTextComputedRates);

void BM_FormatShort(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) { return vx::Format("%s %d %.2f", {"ab", 7, v}, fs); });
}
BENCHMARK(BM_FormatShort);

// A 20-character result outgrows the string's own buffer: one allocation, which
// shows the counter is live.
void BM_FloatToStrLong(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double v) { return vx::FloatToStr(v * 1.2345678901234E20, fs); });
}
BENCHMARK(BM_FloatToStrLong);

void BM_StrToFloat(benchmark::State& state) {
    const vx::TFormatSettings fs = AppFormat();
    Run(state, [&](double) { return vx::StrToFloatDef("1234,5678", 0, fs); });
}
BENCHMARK(BM_StrToFloat);

}  // namespace
