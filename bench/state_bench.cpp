// Game-state reads as the screens make them. Nothing is cached above the
// store, so a store page showing its 27 skins costs 27 lock-state reads (each
// a key check and a read); that must stay far below a frame (16.7 ms). A text
// lookup is one search by id plus the device language.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Paths.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"

namespace {

constexpr int kSkins = 27;

class FreshStore {
 public:
  FreshStore() : mFolder(engine::Paths::TempFolder("state-bench-")) {
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
  }
  ~FreshStore() {
    engine::Services::SetStore(nullptr);
    std::filesystem::remove_all(mFolder);
  }

 private:
  std::string mFolder;
};

// Keys already recorded, as on every showing after the first.
void BM_StorePageLockStates(benchmark::State& rState) {
  FreshStore store;
  PlayerModel& player = Model::Instance().Player();
  for (int i = 0; i < kSkins; ++i) player.GetBallSpriteLockState(i);
  for (auto _ : rState) {
    int locked = 0;
    for (int i = 0; i < kSkins; ++i) locked += player.GetBallSpriteLockState(i);
    benchmark::DoNotOptimize(locked);
  }
  rState.SetItemsProcessed(rState.iterations() * kSkins);
}
BENCHMARK(BM_StorePageLockStates)->Unit(benchmark::kMicrosecond);

// The first showing on a fresh install: each read also records its default,
// a durable write per skin.
void BM_StorePageLockStatesFirstShowing(benchmark::State& rState) {
  for (auto _ : rState) {
    rState.PauseTiming();
    auto store = std::make_unique<FreshStore>();
    rState.ResumeTiming();
    PlayerModel& player = Model::Instance().Player();
    int locked = 0;
    for (int i = 0; i < kSkins; ++i) locked += player.GetBallSpriteLockState(i);
    benchmark::DoNotOptimize(locked);
    rState.PauseTiming();
    store.reset();
    rState.ResumeTiming();
  }
}
BENCHMARK(BM_StorePageLockStatesFirstShowing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LanguageLookup(benchmark::State& rState) {
  // The shipped table, found the way the game finds its assets.
  if (GameConfig::Instance().LanguageDict.empty()) {  // once: a second load repeats every id
    AssemblyManager::Instance().Initialize();
    GameConfig::Instance().Initialize();
  }
  engine::Services::Device().SetLanguageOverride("zh-Hant-TW");
  LanguageModel& language = Model::Instance().Language();
  int id = 0;
  for (auto _ : rState) benchmark::DoNotOptimize(language.GetLanguage(1 + id++ % 40));
  rState.SetItemsProcessed(rState.iterations());
}
BENCHMARK(BM_LanguageLookup);

}  // namespace

BENCHMARK_MAIN();
