#pragma once
// A scene with only the menu screens (level select, store, new-skin offer,
// settings, rating) under a canvas with the screen manager, the real
// language table and atlases, a fresh store, and a plain in-game panel to
// come back to. Presses go through the interface event pass.
#include <memory>
#include <string>
#include <vector>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILayout.h"
#include "game/core/GameConst.h"
#include "game/ui/LevelView.h"
#include "game/ui/NewBallView.h"
#include "game/ui/RateView.h"
#include "game/ui/SetView.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

class MenuScreensTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
    SetDeviceLanguage("en");
    engine::Screen::SetSize(1080, 1920);
    mSoundListener = engine::Services::Audio().AddPlayListener([this](const std::string& rName, bool bMuted) {
      if (!bMuted) mSounds.push_back(rName);
    });
    BuildScene();
  }

  void TearDown() override {
    mScene.reset();
    StateTest::TearDown();
  }

  // A launch: start-up loads the table and atlases, then the scene starts.
  void BuildScene() {
    mScene.reset();
    ResetSingletons();
    LoadLanguageTable();
    SpriteManager::Instance().LoadFromResource();
    mScene = std::make_unique<engine::Scene>();
    mScene->Build([&] {
      engine::GameObject& canvas = mScene->CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>();
      canvas.AddComponent<engine::Canvas>();
      canvas.AddComponent<engine::CanvasScaler>();
      Const = &canvas.AddComponent<GameConst>();
      Ui = &canvas.AddComponent<UIManager>();
      engine::GameObject& game = canvas.CreateChild("UIGame");
      game.AddComponent<UIBoxBase>();
      game.SetActive(false);
      Ui->UIGame = &game;
      Ui->UISet = &SetView::Build(canvas);
      Ui->UILevel = &LevelView::Build(canvas);
      Ui->UIStore = &StoreView::Build(canvas);
      Ui->UINewBall = &NewBallView::Build(canvas);
      Ui->UIRate = &RateView::Build(canvas);
    });
    Ui->Initialize();
    Frame();
  }

  void Frame(int nCount = 1) {
    for (int i = 0; i < nCount; ++i) engine::RunFrame(*mScene, false);
  }

  // A tap on the centre of an element, as the player would: press, release.
  void Tap(const engine::GameObject& rTarget) {
    std::vector<engine::UILayout::Element> elements;
    engine::UILayout::Run(*mScene, elements);
    const engine::Rect rect = rTarget.GetComponent<engine::RectTransform>()->ScreenRect();
    ASSERT_GT(rect.width, 0) << rTarget.Name() << " is not laid out";
    const engine::Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    engine::Input::PushDown(centre);
    Frame();
    engine::Input::PushUp(centre);
    Frame();
  }

  template <class V>
  V& View(engine::GameObject* pScreen) {
    return *pScreen->GetComponent<V>();
  }
  LevelView& Levels() { return View<LevelView>(Ui->UILevel); }
  StoreView& Store() { return View<StoreView>(Ui->UIStore); }
  NewBallView& Offer() { return View<NewBallView>(Ui->UINewBall); }
  SetView& Settings() { return View<SetView>(Ui->UISet); }
  RateView& Rate() { return View<RateView>(Ui->UIRate); }
  PlayerModel& Player() { return Model::Instance().Player(); }
  std::string Toast() { return Model::Instance().MessageBox().ToastTips(); }
  int Played(const std::string& rName) const {
    int n = 0;
    for (const std::string& s : mSounds) n += s == rName;
    return n;
  }

  std::unique_ptr<engine::Scene> mScene;
  GameConst* Const = nullptr;
  UIManager* Ui = nullptr;
  std::vector<std::string> mSounds;
  int mSoundListener = 0;
};
