#pragma once
// Counts the heap allocations of a benchmark program. It replaces the global
// allocation functions, so exactly one source of each program includes it.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long> gAllocations{0};

// Heap allocations per call, over nCalls calls of rProbe.
template <class F>
double AllocationsPerCall(int nCalls, F&& rProbe) {
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < nCalls; ++i) rProbe();
  gCounting = false;
  return static_cast<double>(gAllocations.load()) / nCalls;
}

}  // namespace bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (bench::gCounting.load(std::memory_order_relaxed)) bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
