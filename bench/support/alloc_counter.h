#pragma once
// Heap allocations of the whole process, counted by a replaced operator new; a
// program that includes this links vx_bench_alloc_counter.
#include <benchmark/benchmark.h>

namespace vx::bench {

// Allocations so far.
long Allocations();

// Sets the counter "allocs/call": allocations since `before` per iteration.
inline void ReportAllocationsPerCall(benchmark::State& state, long before) {
    state.counters["allocs/call"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}

}  // namespace vx::bench
