// The menu screens' reactions, which happen inside one frame: a page turn
// of the level select (16 buttons, each reading its stars and the locks)
// and of the skin store (9 cells, each a lock-state read), and the first
// showing of each, which also builds the buttons. Each must stay far below
// a frame (16.7 ms). The store here already holds every key, as on every
// showing after the first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConst.h"
#include "game/model/Model.h"
#include "game/ui/LevelView.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIManager.h"
#include "game/util/SpriteManager.h"

namespace {

// A canvas with the two screens, over a store whose keys are all recorded.
class MenuScene {
 public:
  MenuScene() : mFolder(engine::Paths::TempFolder("menu-bench-")) {
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
    Model::ResetForTests();
    SpriteManager::ResetForTests();
    SpriteManager::Instance().LoadFromResource();
    PlayerModel& player = Model::Instance().Player();
    for (int i = 0; i < 27; ++i) player.GetBallSpriteLockState(i);
    for (int n = 1; n <= 40; ++n) player.GetLevelStar(n);
    mScene.Build([&] {
      engine::GameObject& canvas = mScene.CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>();
      canvas.AddComponent<engine::Canvas>();
      canvas.AddComponent<engine::CanvasScaler>();
      canvas.AddComponent<GameConst>();
      auto& ui = canvas.AddComponent<UIManager>();
      Level = &LevelView::Build(canvas);
      Store = &StoreView::Build(canvas);
      ui.UILevel = Level;
      ui.UIStore = Store;
    });
    engine::RunFrame(mScene, false);
  }
  ~MenuScene() {
    engine::Services::SetStore(nullptr);
    std::filesystem::remove_all(mFolder);
  }

  engine::GameObject* Level = nullptr;
  engine::GameObject* Store = nullptr;

 private:
  std::string mFolder;
  engine::Scene mScene;
};

void BM_LevelSelectPageTurn(benchmark::State& rState) {
  MenuScene menu;
  auto& view = *menu.Level->GetComponent<LevelView>();
  view.ShowBox();
  for (auto _ : rState) {
    view.OnNextBtn_Clicked();
    view.OnPreBtn_Clicked();
  }
  rState.SetItemsProcessed(rState.iterations() * 2);
}
BENCHMARK(BM_LevelSelectPageTurn)->Unit(benchmark::kMicrosecond);

void BM_StorePageTurn(benchmark::State& rState) {
  MenuScene menu;
  auto& view = *menu.Store->GetComponent<StoreView>();
  view.ShowBox();
  for (auto _ : rState) {
    view.OnNextPage_Clicked();
    view.OnPrePage_Clicked();
  }
  rState.SetItemsProcessed(rState.iterations() * 2);
}
BENCHMARK(BM_StorePageTurn)->Unit(benchmark::kMicrosecond);

// The first showing of both screens in a fresh scene: building the 16
// buttons and the 9 cells, then drawing their pages.
void BM_FirstShowing(benchmark::State& rState) {
  for (auto _ : rState) {
    rState.PauseTiming();
    auto menu = std::make_unique<MenuScene>();
    rState.ResumeTiming();
    menu->Level->GetComponent<LevelView>()->ShowBox();
    menu->Store->GetComponent<StoreView>()->ShowBox();
    rState.PauseTiming();
    menu.reset();
    rState.ResumeTiming();
  }
}
BENCHMARK(BM_FirstShowing)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
