// Sounds are synthesised at start-up, so their generation time is start-up time.
#include <benchmark/benchmark.h>

#include <string>

#include "game/audio/GameSounds.h"

namespace {

void BM_EveryItem(benchmark::State& rState) {
  for (auto _ : rState) {
    for (const std::string& name : GameSounds::ItemNames()) benchmark::DoNotOptimize(GameSounds::MakeItem(name));
  }
}
BENCHMARK(BM_EveryItem)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& rState) {
  for (auto _ : rState) benchmark::DoNotOptimize(GameSounds::MakeMusic());
}
BENCHMARK(BM_Music)->Unit(benchmark::kMillisecond);

// One item at a time, to see which one to slim down if the total grows.
void BM_Item(benchmark::State& rState) {
  const std::string& name = GameSounds::ItemNames()[rState.range(0)];
  rState.SetLabel(name);
  for (auto _ : rState) benchmark::DoNotOptimize(GameSounds::MakeItem(name));
}
BENCHMARK(BM_Item)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
