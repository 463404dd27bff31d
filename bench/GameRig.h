#pragma once
// The game at its first level with its panel's play button pressed, as a
// player would, run headless or drawn offscreen, with a chosen number of
// balls kept in flight and effects started now and then. Shared by the
// benchmarks of the game frame.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Task.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/UnitManager.h"
#include "game/scene/GameSingletons.h"
#include "game/scene/MainScene.h"
#include "game/script/ScriptRunner.h"
#include "game/services/ComplianceManager.h"
#include "game/services/HeadlessComplianceService.h"

namespace bench {

class GameRig {
 public:
  static constexpr int kWidth = 1080, kHeight = 1920;

  // bDrawn: every frame drawn on SDL's software renderer at kWidth x kHeight.
  // bPlay: the panel's play button pressed; else its translucent cover stays.
  GameRig(int nBallsInFlight, bool bDrawn, bool bPlay = true) : mBalls(nBallsInFlight), mDrawn(bDrawn), mRandom(7) {
    engine::Screen::SetSize(kWidth, kHeight);
    mFolder = engine::Paths::TempFolder("game-rig-");
    engine::Services::Reset();
    GameSingletons::ResetAll();
    engine::Services::SetDevice(std::make_unique<engine::HeadlessDevice>());
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
    auto compliance = std::make_unique<HeadlessComplianceService>();
    HeadlessComplianceService* service = compliance.get();
    ComplianceManager::Instance().SetService(std::move(compliance));
    mScene = std::make_unique<engine::Scene>();
    MainScene::Build(*mScene);
    if (mDrawn) {
      mOffscreen = std::make_unique<engine::SdlOffscreen>(kWidth, kHeight);
      mScene->SetDrawCallback([this] {
        auto start = std::chrono::steady_clock::now();
        mOffscreen->Draw(*mScene);
        mDrawMillis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      });
    }
    mScene->Frame(false);  // start-up
    service->Answer(500);
    for (int i = 0; i < 150; ++i) mScene->Frame(false);  // the level's load waits 2 s
    // The panel's play button: its cover leaves the board.
    if (bPlay) ScriptRunner::Calls().at("GameView.OnBtnPlay_Clicked").Run(0);
    // Fill up and settle: every effect's pool has grown to what it holds at
    // once (a star's burst is held 5 s).
    for (int i = 0; i < 420; ++i) Frame();
  }
  ~GameRig() {
    mScene.reset();
    mOffscreen.reset();
    GameSingletons::ResetAll();
    engine::Services::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  // One game frame: balls topped up, an effect now and then.
  void Frame() {
    DropGame& game = *DropGame::Instance;
    while (game.LiveBallCount() < mBalls) {
      Ball* ball = game.CollectBall({mRandom.Range(-4.5f, 4.5f), mRandom.Range(3.0f, 8.5f), 0});
      if (!ball) break;
      ball->Show();
      ball->Shot({mRandom.Range(-4.0f, 4.0f), mRandom.Range(-2.0f, 3.0f)});
    }
    if (++mCount % 20 == 0)
      engine::StartTask(UnitManager::Instance->CollectStarParticle({mRandom.Range(-4.0f, 4.0f), 0, 0}));
    if (mCount % 120 == 0) engine::StartTask(UnitManager::Instance->CollectPassParticle({0, -7.5f, 0}));
    mScene->Frame(mDrawn);
  }

  int LiveBalls() const { return DropGame::Instance->LiveBallCount(); }
  // Milliseconds spent drawing since the last call.
  double TakeDrawMillis() { return std::exchange(mDrawMillis, 0.0); }
  engine::Scene& GetScene() { return *mScene; }
  engine::SdlOffscreen* Offscreen() { return mOffscreen.get(); }

 private:
  int mBalls;
  bool mDrawn;
  engine::Random mRandom;
  std::string mFolder;
  std::unique_ptr<engine::Scene> mScene;
  std::unique_ptr<engine::SdlOffscreen> mOffscreen;
  uint64_t mCount = 0;
  double mDrawMillis = 0;
};

}  // namespace bench
