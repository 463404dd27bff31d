// Store throughput: every write is a durable commit (WAL, full sync), so the
// figure to watch is writes per second; a few thousand is what we expect.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"

namespace {

void BM_StoreSetInt(benchmark::State& rState) {
  std::string folder = engine::Paths::TempFolder("store-bench-");
  {
    engine::KeyValueStore store(folder + "/store.db");
    int n = 0;
    for (auto _ : rState) {
      store.SetInt("Level" + std::to_string(n % 40), n);
      ++n;
    }
    rState.SetItemsProcessed(rState.iterations());
  }
  std::filesystem::remove_all(folder);
}
// Real time: the cost is waiting for the disk, not the CPU.
BENCHMARK(BM_StoreSetInt)->UseRealTime();

void BM_StoreSetString(benchmark::State& rState) {
  std::string folder = engine::Paths::TempFolder("store-bench-");
  {
    engine::KeyValueStore store(folder + "/store.db");
    const std::string value(64, 's');
    int n = 0;
    for (auto _ : rState) {
      store.SetString("Skin" + std::to_string(n % 27), value);
      ++n;
    }
    rState.SetItemsProcessed(rState.iterations());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreSetString)->UseRealTime();

void BM_StoreGetInt(benchmark::State& rState) {
  std::string folder = engine::Paths::TempFolder("store-bench-");
  {
    engine::KeyValueStore store(folder + "/store.db");
    for (int i = 0; i < 40; ++i) store.SetInt("Level" + std::to_string(i), i);
    int n = 0;
    for (auto _ : rState) benchmark::DoNotOptimize(store.GetInt("Level" + std::to_string(n++ % 40)));
    rState.SetItemsProcessed(rState.iterations());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreGetInt);

}  // namespace

BENCHMARK_MAIN();
