// Store throughput: every write is a durable commit (WAL, full sync) folded
// into the file before it returns, so the figure to watch is writes per
// second; about two thousand is what we expect (a win saves once).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// A launch while another process holds the store's write lock for longer
// than any wait (a second copy of the game stuck in a save): the store
// opens, the game reads its 40 keys, a fresh install's defaults among them,
// and saves a level. The waits are bounded; the writes are held for later.
void BM_StoreLaunchWhileLocked(benchmark::State& rState) {
  std::string folder = engine::Paths::TempFolder("store-bench-");
  const std::string path = folder + "/store.db";
  { engine::KeyValueStore create(path); }
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int held = 0;
  for (auto _ : rState) {
    engine::KeyValueStore store(path);
    for (int i = 0; i < 40; ++i) {
      const std::string key = "Key" + std::to_string(i);
      if (!store.HasKey(key)) store.SetIntIfAbsent(key, i);
    }
    store.SetInt("cur_level", 2);
    held += store.Unsaved() ? 1 : 0;
  }
  rState.counters["held"] = held;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreLaunchWhileLocked)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
