#pragma once
// Counts the heap allocations of a benchmark program: C++ new and the
// malloc of C libraries alike (Box2D, SDL, SQLite), because it replaces the
// C allocation functions themselves and forwards them to glibc's; operator
// new allocates through malloc. It defines those functions, so exactly one
// source of each program includes it.
//
// With $BENCH_ALLOC_TRACE set, each counted allocation also writes its call
// stack to stderr (symbolise with addr2line), to find where they come from.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace bench {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long> gAllocations{0};

inline bool gTracing = false;

// Called before counting starts, never from inside an allocation.
inline void StartTracing() {
  if (gTracing || !std::getenv("BENCH_ALLOC_TRACE")) return;
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside a counted call
  gTracing = true;
}

inline void TraceAllocation() {
  static thread_local bool inside = false;
  if (!gTracing || inside) return;
  inside = true;
  void* frames[24];
  int count = backtrace(frames, 24);
  static const char kRule[] = "--- allocation\n";
  (void)!write(2, kRule, sizeof kRule - 1);
  backtrace_symbols_fd(frames, count, 2);
  inside = false;
}

inline void CountAllocation() {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation();
}

// Heap allocations per call, over nCalls calls of rProbe.
template <class F>
double AllocationsPerCall(int nCalls, F&& rProbe) {
  StartTracing();
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < nCalls; ++i) rProbe();
  gCounting = false;
  return static_cast<double>(gAllocations.load()) / nCalls;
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
