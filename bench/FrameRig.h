#pragma once
// The frame benchmark's scene: the first level at 1080 x 1920 with 500 balls
// kept in flight and effects playing, drawn offscreen on SDL's software
// renderer. Shared by bench/frame_bench.cpp and the browser's
// bench/web/frame_bench_web.cpp, so both time the same frame.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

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
#include "game/scene/MainScene.h"
#include "game/script/ScriptRunner.h"
#include "game/services/ComplianceManager.h"
#include "game/services/HeadlessComplianceService.h"

namespace frame_bench {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kBallsInFlight = 500;

// The game at its first level, drawn offscreen, with balls kept in flight.
class GameRig {
 public:
  GameRig() : mOffscreen(kWidth, kHeight), mRandom(7) {
    engine::Screen::SetSize(kWidth, kHeight);
    mFolder = engine::Paths::TempFolder("frame-bench-");
    engine::Services::Reset();
    engine::Services::SetDevice(std::make_unique<engine::HeadlessDevice>());
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
    auto compliance = std::make_unique<HeadlessComplianceService>();
    HeadlessComplianceService* service = compliance.get();
    ComplianceManager::Instance().SetService(std::move(compliance));
    MainScene::Build(mScene);
    mScene.SetDrawCallback([this] { mOffscreen.Draw(mScene); });
    mScene.Frame(false);  // start-up
    service->Answer(500);
    // The level's load waits 2 s.
    for (int i = 0; i < 150; ++i) mScene.Frame(false);
    // The panel's play button, as a player would: its cover leaves the board.
    ScriptRunner::Calls().at("GameView.OnBtnPlay_Clicked").Run(0);
    for (int i = 0; i < 240; ++i) Frame();  // fill up and settle into a steady state
  }
  ~GameRig() {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // One game frame: balls topped up to 500, an effect now and then.
  void Frame() {
    DropGame& game = *DropGame::Instance;
    while (game.LiveBallCount() < kBallsInFlight) {
      Ball* ball = game.CollectBall({mRandom.Range(-4.5f, 4.5f), mRandom.Range(3.0f, 8.5f), 0});
      if (!ball) break;
      ball->Show();
      ball->Shot({mRandom.Range(-4.0f, 4.0f), mRandom.Range(-2.0f, 3.0f)});
    }
    if (++mCount % 20 == 0) engine::StartTask(UnitManager::Instance->CollectStarParticle({mRandom.Range(-4.0f, 4.0f), 0, 0}));
    if (mCount % 120 == 0) engine::StartTask(UnitManager::Instance->CollectPassParticle());
    mScene.Frame(true);
  }

  // What the last frame drew, each sprite on its own (nothing baked).
  std::vector<engine::SdlRenderer::DrawnQuad> Capture() {
    std::vector<engine::SdlRenderer::DrawnQuad> quads;
    mOffscreen.Renderer().SetBakingEnabled(false);
    mOffscreen.Renderer().SetCapture(&quads);
    mOffscreen.Draw(mScene);
    mOffscreen.Renderer().SetCapture(nullptr);
    mOffscreen.Renderer().SetBakingEnabled(true);
    return quads;
  }

  SDL_Renderer* Sdl() { return mOffscreen.Renderer().Renderer(); }
  int LiveBalls() const { return DropGame::Instance->LiveBallCount(); }
  size_t LastQuads() { return mOffscreen.Renderer().LastStats().Quads; }

 private:
  engine::Scene mScene;
  engine::SdlOffscreen mOffscreen;
  engine::Random mRandom;
  std::string mFolder;
  uint64_t mCount = 0;
};

}  // namespace frame_bench
