// The main scene's animated overlays: hidden at rest, shown while their
// trigger's clip plays, hidden again after it; and what keeps moving on a
// board at rest (the glow of the ball in hand, the bucket) stays out of the
// baked layer.
#include <gtest/gtest.h>

#include "game/StateTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Screen.h"
#include "engine/render/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlTextureCache.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/play/TargetBox.h"
#include "game/play/UnitManager.h"
#include "game/scene/GameRun.h"
#include "game/scene/MainScene.h"
#include "TestPaths.h"

namespace {

class MainSceneEffectsTest : public StateTest {};

TEST_F(MainSceneEffectsTest, OverlaysShowOnlyWhileTheirClipPlays) {
  engine::Scene scene;
  MainScene::Build(scene);
  ASSERT_NE(UnitManager::Instance, nullptr);
  engine::GameObject* mark = scene.Find("PlayMouse");
  ASSERT_NE(mark, nullptr);
  struct Case {
    const char* Name;
    engine::Animator* Anim;
    void (*Fire)(engine::Animator&);
    float Middle;                              // seconds into the clip where it is fully shown
    void (*End)(engine::Animator&) = nullptr;  // what ends it, if not its clip
  };
  const Case cases[] = {
      {"bonus", UnitManager::Instance->BonusAnimator,
       [](engine::Animator&) { UnitManager::Instance->CollectBonusAnimation(); }, 0.5f},
      {"transition", UnitManager::Instance->TransitionAnimator,
       [](engine::Animator&) { UnitManager::Instance->CollectTransitionAnimation(); },
       static_cast<float>(DropGame::kLoadWaitSeconds)},
      // The pointer mark is rebound before each press's "play", and stays
      // with the finger until its release.
      {"pointer mark", mark->GetComponent<engine::Animator>(),
       [](engine::Animator& rAnim) {
         rAnim.Rebind();
         rAnim.SetTrigger("play");
       },
       0.2f, [](engine::Animator& rAnim) { rAnim.SetTrigger("release"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Anim, nullptr);
    c.Anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(c.Anim->ColorMultiplier().a, 0) << "hidden before its first trigger";
    c.Fire(*c.Anim);
    c.Anim->Advance(c.Middle);
    EXPECT_GT(c.Anim->ColorMultiplier().a, 0.9f) << "shown while it plays";
    if (c.End) {
      c.Anim->Advance(5);
      EXPECT_GT(c.Anim->ColorMultiplier().a, 0.9f) << "shown until it is ended";
      c.End(*c.Anim);
    }
    c.Anim->Advance(5);
    EXPECT_FALSE(c.Anim->IsPlaying());
    EXPECT_FLOAT_EQ(c.Anim->ColorMultiplier().a, 0) << "hidden again after it";
  }
}

TEST_F(MainSceneEffectsTest, ABoardAtRestIsDrawnFromItsBakedLayerFrameAfterFrame) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  engine::SdlOffscreen out(540, 960);
  GameRun::Settings settings;
  settings.ScreenWidth = 540;
  settings.ScreenHeight = 960;
  GameRun run(std::move(settings));
  engine::Scene& scene = run.Build([&](engine::Scene& rScene) { rScene.SetDrawCallback([&] { out.Draw(rScene); }); });
  ASSERT_TRUE(run.Start()) << run.StartFailure();
  run.Comply(500);
  run.Step(150);  // the first level loads
  run.PressPlay();
  for (int i = 0; i < 60; ++i) run.Frame(true);  // the cover and the transition gone
  ASSERT_TRUE(scene.Find("HandGlow")->ActiveInHierarchy());
  engine::Animator* bucket = DropGame::Instance->CurLevel->Target->Anim;
  ASSERT_NE(bucket, nullptr);
  for (int i = 0; i < 90; ++i) {
    if (i % 20 == 0) bucket->SetTrigger("trigger");  // balls arriving in the bucket
    run.Frame(true);
    EXPECT_TRUE(out.Renderer().LastStats().UsedBake) << "frame " << i;
    EXPECT_FALSE(out.Renderer().LastStats().Rebaked) << "frame " << i;
  }
}

// Start-up's frame is the splash alone: the board under it, hidden by the
// splash's opaque backdrop, waits for the next frame, and then is drawn.
TEST_F(MainSceneEffectsTest, TheBoardUnderTheSplashIsDrawnFromTheSecondFrame) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  engine::SdlOffscreen out(540, 960);
  GameRun::Settings settings;
  settings.ScreenWidth = 540;
  settings.ScreenHeight = 960;
  GameRun run(std::move(settings));
  run.Build([&](engine::Scene& rScene) { rScene.SetDrawCallback([&] { out.Draw(rScene); }); });
  run.Frame(true);
  ASSERT_EQ(run.StartFailure(), "");
  const size_t splashOnly = out.Renderer().Textures().LoadedCount();
  const size_t quadsFirst = out.Renderer().LastStats().Quads;
  run.Frame(true);
  EXPECT_GT(out.Renderer().Textures().LoadedCount(), splashOnly) << "the board's atlas comes in";
  EXPECT_GT(out.Renderer().LastStats().Quads, quadsFirst) << "the board is drawn under the splash";
}

}  // namespace
