// The game frame headless (logic and physics, nothing drawn) at the first
// level with 10 balls in flight (normal play) and with 500 (the most a
// multiplier can make): its time, how many times faster than real time it
// runs on one core (a frame stands for 1/60 s), and the heap allocations
// (new and malloc) of a steady frame. Pin it to one core with taskset.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/GameRig.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

void BM_HeadlessFrame(benchmark::State& rState) {
  bench::GameRig rig(static_cast<int>(rState.range(0)), false);
  const double allocs = bench::AllocationsPerCall(300, [&] { rig.Frame(); });
  for (auto _ : rState) rig.Frame();
  rState.counters["balls"] = rig.LiveBalls();
  rState.counters["allocs_per_frame"] = allocs;
}
BENCHMARK(BM_HeadlessFrame)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Repeated stretches of frames; the median stretch gives the real-time factor.
void PrintRealTime(int nBalls) {
  using Clock = std::chrono::steady_clock;
  constexpr int kStretches = 21, kFrames = 60;
  bench::GameRig rig(nBalls, false);
  std::vector<double> micros;
  for (int s = 0; s < kStretches; ++s) {
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) rig.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFrames);
  }
  std::sort(micros.begin(), micros.end());
  const double median = micros[micros.size() / 2];
  const double allocs = bench::AllocationsPerCall(600, [&] { rig.Frame(); });
  std::printf("headless, %d balls in flight: %.0f us per frame, %.1fx real time, %.2f allocations per frame\n",
              rig.LiveBalls(), median, engine::Time::kDeltaTime * 1e6 / median, allocs);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Log::SetStderrEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (int balls : {10, 500}) PrintRealTime(balls);
  benchmark::Shutdown();
  return 0;
}
