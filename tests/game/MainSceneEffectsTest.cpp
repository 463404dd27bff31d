// The main scene's animated overlays: hidden at rest, shown while their
// trigger's clip plays, hidden again after it.
#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "engine/render/Animator.h"
#include "engine/scene/Scene.h"
#include "game/scene/MainScene.h"
#include "game/play/UnitManager.h"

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
    float Middle;  // seconds into the clip where it is fully shown
  };
  const Case cases[] = {
      {"bonus", UnitManager::Instance->BonusAnimator, [](engine::Animator&) { UnitManager::Instance->CollectBonusAnimation(); }, 0.5f},
      {"transition", UnitManager::Instance->TransitionAnimator,
       [](engine::Animator&) { UnitManager::Instance->CollectTransitionAnimation(); }, 0.8f},
      // The pointer mark is rebound before each press's "play".
      {"pointer mark", mark->GetComponent<engine::Animator>(),
       [](engine::Animator& rAnim) {
         rAnim.Rebind();
         rAnim.SetTrigger("play");
       },
       0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Anim, nullptr);
    c.Anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(c.Anim->ColorMultiplier().a, 0) << "hidden before its first trigger";
    c.Fire(*c.Anim);
    c.Anim->Advance(c.Middle);
    EXPECT_GT(c.Anim->ColorMultiplier().a, 0.9f) << "shown while it plays";
    c.Anim->Advance(5);
    EXPECT_FALSE(c.Anim->IsPlaying());
    EXPECT_FLOAT_EQ(c.Anim->ColorMultiplier().a, 0) << "hidden again after it";
  }
}

}  // namespace
