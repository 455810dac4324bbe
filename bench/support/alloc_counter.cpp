#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC pairs the replaced operators below with its built-in knowledge of malloc/free
// and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

long vx::bench::Allocations() { return gAllocations.load(); }

// Counts every heap allocation the process makes.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
