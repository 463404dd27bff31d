#pragma once
// Counts the heap allocations of a benchmark program: C++ new and the
// malloc of C libraries alike (Box2D, SDL, SQLite), because it replaces the
// C allocation functions themselves and forwards them to glibc's; operator
// new allocates through malloc. It defines those functions, so exactly one
// source of each program includes it.
#include <atomic>
#include <cstddef>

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

inline void CountAllocation() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace bench

extern "C" {
// glibc's own entry points, which its public ones are aliases of.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) noexcept {
  bench::CountAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  bench::CountAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  bench::CountAllocation();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t n) noexcept {
  bench::CountAllocation();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) noexcept { return memalign(alignment, n); }
int posix_memalign(void** pOut, size_t alignment, size_t n) noexcept {
  void* p = memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *pOut = p;
  return 0;
}
}
