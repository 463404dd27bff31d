#pragma once
// The game at its first level with its panel's play button pressed, as a
// player would, run headless or drawn offscreen, with a chosen number of
// balls kept in flight and effects started now and then. Shared by the
// benchmarks of the game frame.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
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

// A window of the game's screen size drawn by one of SDL's render drivers
// ("opengl", "opengles2"), as the game's own window is, without vsync.
class WindowTarget {
 public:
  WindowTarget(const char* pDriver, int nWidth, int nHeight) : mWidth(nWidth), mHeight(nHeight) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, pDriver);
    // SDL batches its draws only when the program picks no driver, as the
    // game does; naming one here must not take that away.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    mWindow = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, nWidth, nHeight, 0);
    if (mWindow) mSdl = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (mSdl && SDL_GetRendererInfo(mSdl, &info) == 0 && std::string(info.name) == pDriver) {
      mRenderer = std::make_unique<engine::SdlRenderer>(mSdl);
    } else {
      std::fprintf(stderr, "no %s renderer: %s\n", pDriver, SDL_GetError());
    }
  }
  ~WindowTarget() {
    mRenderer.reset();
    if (mSdl) SDL_DestroyRenderer(mSdl);
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  bool Ready() const { return mRenderer != nullptr; }
  engine::SdlRenderer& Renderer() { return *mRenderer; }
  void Draw(const engine::Scene& rScene) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mSdl, &w, &h);
    mRenderer->Draw(rScene, engine::SdlRenderer::View::Fit(mWidth, mHeight, w, h));
    SDL_RenderFlush(mSdl);
  }
  void Present() { SDL_RenderPresent(mSdl); }

 private:
  int mWidth, mHeight;
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mSdl = nullptr;
  std::unique_ptr<engine::SdlRenderer> mRenderer;
};

class GameRig {
 public:
  static constexpr int kWidth = 1080, kHeight = 1920;

  // bDrawn: every frame drawn at kWidth x kHeight, on SDL's software
  // renderer, or with pWindowDriver in a window by that SDL render driver.
  // bPlay: the panel's play button pressed; else its translucent cover stays.
  GameRig(int nBallsInFlight, bool bDrawn, bool bPlay = true, const char* pWindowDriver = nullptr)
      : mBalls(nBallsInFlight), mDrawn(bDrawn), mRandom(7), mRun(Settings()) {
    mRun.Build([this, pWindowDriver](engine::Scene& rScene) {
      if (!mDrawn) return;
      if (pWindowDriver) {
        mWindow = std::make_unique<WindowTarget>(pWindowDriver, kWidth, kHeight);
        if (!mWindow->Ready()) mWindow.reset();
      }
      if (!mWindow) mOffscreen = std::make_unique<engine::SdlOffscreen>(kWidth, kHeight);
      rScene.SetDrawCallback([this] {
        auto start = std::chrono::steady_clock::now();
        Draw();
        mDrawMillis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      });
    });
    mRun.Start();
    mRun.Comply(500);
    mRun.Step(150);  // the level's load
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
  // Null when drawn offscreen (or the driver asked for is missing).
  WindowTarget* Window() { return mWindow.get(); }
  engine::SdlRenderer& Renderer() { return mWindow ? mWindow->Renderer() : mOffscreen->Renderer(); }
  // The scene drawn once more, outside the game's frame.
  void Draw() {
    if (mWindow) {
      mWindow->Draw(mRun.Scene());
    } else {
      mOffscreen->Draw(mRun.Scene());
    }
  }
  // Shows what was drawn (a window only), so the driver's queue never grows.
  void Present() {
    if (mWindow) mWindow->Present();
  }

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
  std::unique_ptr<WindowTarget> mWindow;
  GameRun mRun;  // last, so that its scene goes before the targets it draws into
  uint64_t mCount = 0;
  double mDrawMillis = 0;
};

}  // namespace bench
