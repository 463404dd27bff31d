#pragma once
// The game at its first level with its panel's play button pressed, as a
// player would, run headless or drawn offscreen, with a chosen number of
// balls kept in flight and effects started now and then. Shared by the
// benchmarks of the game frame.
#include <chrono>
#include <memory>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Task.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlOffscreen.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/UnitManager.h"
#include "game/scene/GameRun.h"

namespace bench {

class GameRig {
 public:
  static constexpr int kWidth = 1080, kHeight = 1920;

  // bDrawn: every frame drawn on SDL's software renderer at kWidth x kHeight.
  // bPlay: the panel's play button pressed; else its translucent cover stays.
  GameRig(int nBallsInFlight, bool bDrawn, bool bPlay = true)
      : mBalls(nBallsInFlight), mDrawn(bDrawn), mRandom(7), mRun(Settings()) {
    mRun.Build([this](engine::Scene& rScene) {
      if (!mDrawn) return;
      mOffscreen = std::make_unique<engine::SdlOffscreen>(kWidth, kHeight);
      rScene.SetDrawCallback([this, &rScene] {
        auto start = std::chrono::steady_clock::now();
        mOffscreen->Draw(rScene);
        mDrawMillis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      });
    });
    mRun.Start();
    mRun.Comply(500);
    mRun.Step(150);  // the level's load waits 2 s
    // The panel's play button: its cover leaves the board.
    if (bPlay) mRun.PressPlay();
    // Fill up and settle: every effect's pool has grown to what it holds at
    // once (a star's burst is held 5 s).
    for (int i = 0; i < 420; ++i) Frame();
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
    mRun.Frame(mDrawn);
  }

  int LiveBalls() const { return DropGame::Instance->LiveBallCount(); }
  // Milliseconds spent drawing since the last call.
  double TakeDrawMillis() { return std::exchange(mDrawMillis, 0.0); }
  engine::Scene& GetScene() { return mRun.Scene(); }
  engine::SdlOffscreen* Offscreen() { return mOffscreen.get(); }

 private:
  static GameRun::Settings Settings() {
    GameRun::Settings settings;
    settings.ScreenWidth = kWidth;
    settings.ScreenHeight = kHeight;
    return settings;
  }

  int mBalls;
  bool mDrawn;
  engine::Random mRandom;
  std::unique_ptr<engine::SdlOffscreen> mOffscreen;
  GameRun mRun;  // last, so that its scene goes before the target it draws into
  uint64_t mCount = 0;
  double mDrawMillis = 0;
};

}  // namespace bench
