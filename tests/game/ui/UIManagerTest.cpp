/*
 * Checks how UIManager turns a box type into a screen to show or hide. Each test starts from a
 * small scene whose canvas holds the manager and its screens; the fixture fills the manager's
 * fields and then calls Initialize, which builds the table that ShowBox and HideBox work from. The
 * tests then look at which objects are active, how often a counting screen was reached, and what
 * was logged.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/ui/MainframeView.h"
#include "game/ui/MaskView.h"

namespace {

// A screen that counts how often the manager reaches it.
class CountingBox : public UIBoxBase {
 public:
  int Shown = 0;
  int Hidden = 0;
  void ShowBox() override {
    ++Shown;
    UIBoxBase::ShowBox();
  }
  void HideBox() override {
    ++Hidden;
    UIBoxBase::HideBox();
  }
};

class UIManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    mScene.Build([&] {
      engine::GameObject& canvas = mScene.CreateObject("RootCanvas");
      mManager = &canvas.AddComponent<UIManager>();
      mManager->UIMainframe = &Screen<MainframeView>(canvas, "Main");
      mManager->UIMask = &Screen<MaskView>(canvas, "Mask");
      mManager->UIGame = &Screen<CountingBox>(canvas, "Game");
      mManager->UIResult = &Screen<CountingBox>(canvas, "Result");
      mManager->UIToast = &canvas.CreateChild("NoBox");  // a scene mistake
    });
    // Comes after the fields are filled, because a screen assigned later would not be in the
    // table.
    mManager->Initialize();
  }

  template <class T>
  engine::GameObject& Screen(engine::GameObject& rCanvas, const char* pName) {
    engine::GameObject& screen = rCanvas.CreateChild(pName);
    screen.AddComponent<T>();
    // Starts hidden, so an active screen later proves that ShowBox reached it.
    screen.SetActive(false);
    return screen;
  }
  // Only for Game and Result, which carry a CountingBox; the pointer is dereferenced unchecked.
  CountingBox& Box(engine::GameObject* pScreen) { return *pScreen->GetComponent<CountingBox>(); }

  engine::Scene mScene;
  UIManager* mManager = nullptr;
};

TEST_F(UIManagerTest, InstanceIsSetWhenCreatedAndClearedWithItsScene) {
  EXPECT_EQ(UIManager::Instance, mManager);
  {
    engine::Scene other;
    other.Build([&] { other.CreateObject("Other").AddComponent<UIManager>(); });
    EXPECT_NE(UIManager::Instance, mManager);
  }
  // The newer manager took over Instance, and its end leaves null: the first manager is still
  // alive but is not put back.
  EXPECT_EQ(UIManager::Instance, nullptr);
}

TEST_F(UIManagerTest, ShowingNeverHidesAnotherAndShowingAgainRefills) {
  mManager->ShowBox(UIBoxType::Game);
  mManager->ShowBox(UIBoxType::Result);
  mManager->ShowBox(UIBoxType::Result);
  EXPECT_TRUE(mManager->UIGame->ActiveSelf());
  EXPECT_TRUE(mManager->UIResult->ActiveSelf());
  // The second call counts although the screen was already visible.
  EXPECT_EQ(Box(mManager->UIResult).Shown, 2);

  mManager->HideBox(UIBoxType::Result);
  mManager->HideBox(UIBoxType::Result);
  EXPECT_FALSE(mManager->UIResult->ActiveSelf());
  EXPECT_EQ(Box(mManager->UIResult).Hidden, 2);
  EXPECT_TRUE(mManager->UIGame->ActiveSelf());

  mManager->ShowBox(UIBoxType::Main);
  mManager->ShowBox(UIBoxType::Mask);
  EXPECT_TRUE(mManager->UIMainframe->ActiveSelf());
  EXPECT_TRUE(mManager->UIMask->ActiveSelf());
}

TEST_F(UIManagerTest, TypesWithoutALiveScreenDoNothing) {
  engine::LogCapture log;
  mManager->ShowBox(UIBoxType::Store);  // the scene has none
  mManager->ShowBox(static_cast<UIBoxType>(42));
  engine::GameObject::Destroy(*mManager->UIResult);
  // Lets a frame pass after Destroy, so the next ShowBox meets a table entry whose object is gone.
  engine::RunFrame(mScene, false);
  mManager->ShowBox(UIBoxType::Result);
  EXPECT_TRUE(log.Lines().empty());

  // A screen object without a screen component is a scene mistake: logged, not a crash.
  mManager->ShowBox(UIBoxType::Toast);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoBox"));
}

// The table holds the objects the fields held at Initialize.
TEST_F(UIManagerTest, LaterFieldChangesDoNotReachTheTable) {
  engine::GameObject* game = mManager->UIGame;
  // Were the field read at show time, Result would appear instead of Game.
  mManager->UIGame = mManager->UIResult;
  mManager->ShowBox(UIBoxType::Game);
  EXPECT_TRUE(game->ActiveSelf());
  EXPECT_FALSE(mManager->UIResult->ActiveSelf());
}

}  // namespace
