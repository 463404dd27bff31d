#pragma once
// Counts the heap allocations of a benchmark program: C++ new and the
// malloc of C libraries alike (Box2D, SDL, SQLite), because it replaces the
// C allocation functions themselves and forwards them to glibc's; operator
// new allocates through malloc. It defines those functions, so exactly one
// source of each program includes it.
//
// Allocations asked for straight from a graphics driver or the X client
// libraries (Mesa's llvmpipe bins every frame's triangles in fresh memory,
// Xlib answers a present's XSync) are also counted apart: no program can
// keep those from allocating.
//
// With $BENCH_ALLOC_TRACE set, each counted allocation also writes its call
// stack to stderr (symbolise with addr2line), to find where they come from.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace bench {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long> gAllocations{0};
inline std::atomic<long> gDriverAllocations{0};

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

// Whether the code at pCaller is a graphics driver's or the X libraries'.
inline bool InDriver(void* pCaller) {
  Dl_info info{};
  if (!dladdr(pCaller, &info) || !info.dli_fname) return false;
  for (const char* part :
       {"_dri.so", "libLLVM", "libgallium", "libGLX", "libGL.so", "libEGL", "libglapi", "libX11", "libxcb"}) {
    if (std::strstr(info.dli_fname, part)) return true;
  }
  return false;
}

inline void CountAllocation(void* pCaller) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (InDriver(pCaller)) gDriverAllocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation();
}

// Heap allocations per call, over nCalls calls of rProbe; those a driver
// asked for into pFromDriver, when given.
template <class F>
double AllocationsPerCall(int nCalls, F&& rProbe, double* pFromDriver = nullptr) {
  StartTracing();
  gAllocations = 0;
  gDriverAllocations = 0;
  gCounting = true;
  for (int i = 0; i < nCalls; ++i) rProbe();
  gCounting = false;
  if (pFromDriver) *pFromDriver = static_cast<double>(gDriverAllocations.load()) / nCalls;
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
  bench::CountAllocation(__builtin_return_address(0));
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  bench::CountAllocation(__builtin_return_address(0));
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  bench::CountAllocation(__builtin_return_address(0));
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t n) noexcept {
  bench::CountAllocation(__builtin_return_address(0));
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
