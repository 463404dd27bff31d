// The in-game panel, the result screen, the message box and the toast laid
// out on the shipped scene for several phone shapes: every button on the
// screen and clear of the notch, no two buttons of one panel overlapping,
// and the panel's buttons clear of the ball icons.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelEditor.h"
#include "game/play/LevelLoader.h"
#include "game/play/TargetBox.h"
#include "game/scene/MainScene.h"
#include "game/ui/CommonButton.h"
#include "game/ui/GameView.h"
#include "game/ui/MessageBoxView.h"
#include "game/ui/ResultView.h"
#include "game/ui/SafeArea.h"
#include "game/ui/ToastView.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

namespace {

struct Shape {
  const char* Name;
  int Width, Height;
  engine::Rect Safe;  // width 0: the whole screen
};

const Shape kShapes[] = {
    {"Portrait720x1280", 720, 1280, {}},
    {"Portrait9x16", 1080, 1920, {}},
    {"Notched1080x2340", 1080, 2340, {0, 80, 1080, 2180}},
    {"Tall1440x3200CutOutOnTop", 1440, 3200, {0, 0, 1440, 3080}},
    {"Tablet3x4", 1536, 2048, {}},
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const engine::Rect& rInner, const engine::Rect& rOuter) {
  const float e = 0.5f;
  return rInner.x >= rOuter.x - e && rInner.y >= rOuter.y - e &&
         rInner.x + rInner.width <= rOuter.x + rOuter.width + e &&
         rInner.y + rInner.height <= rOuter.y + rOuter.height + e;
}

std::string Describe(const engine::GameObject& rObject) {
  std::string path = rObject.Name();
  for (const engine::GameObject* p = rObject.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// Every drawn picture and text under the roots (the HUD: the panel's top
// rows and the ball icons).
std::vector<engine::RectTransform*> Drawn(std::initializer_list<engine::GameObject*> rRoots) {
  std::vector<engine::RectTransform*> drawn;
  for (engine::GameObject* root : rRoots) {
    std::vector<engine::RectTransform*> rects;
    root->GetComponentsInChildren(rects);
    for (engine::RectTransform* rt : rects) {
      engine::GameObject& o = rt->GetGameObject();
      if (!o.ActiveInHierarchy() || (!o.GetComponent<engine::Image>() && !o.GetComponent<engine::Text>())) continue;
      if (o.GetComponent<engine::Image>() && o.GetComponent<engine::Image>()->Invisible()) continue;
      drawn.push_back(rt);
    }
  }
  return drawn;
}

class LayoutTest : public StateTest, public testing::WithParamInterface<Shape> {
 protected:
  // The shipped scene on the shape's screen, started: the view fitted to it.
  void Build(engine::Scene& rScene) {
    const Shape& shape = GetParam();
    engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
    engine::Screen::SetSize(shape.Width, shape.Height);
    if (shape.Safe.width > 0) engine::Screen::SetSafeArea(shape.Safe);
    MainScene::Build(rScene);
    engine::RunFrame(rScene, false);
  }
};

TEST_P(LayoutTest, ButtonsStayOnScreenClearOfTheNotchAndOfEachOther) {
  const Shape& shape = GetParam();
  engine::Scene scene;
  Build(scene);

  // Every control of the five screens switched on, whatever its state.
  UIManager& ui = *UIManager::Instance;
  std::vector<engine::GameObject*> screens = {ui.UIGame, ui.UIResult, ui.UIMessageBox, ui.UIToast, ui.UIMainframe};
  auto* result = ui.UIResult->GetComponent<ResultView>();
  auto* box = ui.UIMessageBox->GetComponent<MessageBoxView>();
  auto* game = ui.UIGame->GetComponent<GameView>();
  for (engine::GameObject* on :
       {result->WinObj, result->FailObj, result->EndingObj, result->MultipleBtnObj, result->NextLevelBtnObj,
        box->CloseBtn, box->CancelBtn, box->ConfirmBtn, game->CoverObj, game->RetryBtnObj})
    on->SetActive(true);
  for (engine::GameObject* s : screens) s->SetActive(true);
  engine::GameObject* icons = scene.Find("CacheBalls");
  for (size_t i = 0; i < icons->ChildCount(); ++i) icons->Child(i).SetActive(true);  // add-ball rewards fill them all
  engine::RunFrame(scene, false);                                                    // safe areas follow

  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  const engine::Rect screen{0, 0, static_cast<float>(shape.Width), static_cast<float>(shape.Height)};
  const engine::Rect safe = engine::Screen::SafeArea();

  // The panel (the screen's child holding it) each button belongs to.
  struct Placed {
    engine::GameObject* Object;
    const engine::GameObject* Group;
    engine::Rect Rect;
  };
  std::vector<Placed> buttons;
  for (engine::GameObject* s : screens) {
    std::vector<CommonButton*> found;
    s->GetComponentsInChildren(found);
    for (CommonButton* b : found) {
      const engine::GameObject* group = &b->GetGameObject();
      while (group->Parent() && group->Parent() != s && group->Parent()->Name() != "Safe") group = group->Parent();
      buttons.push_back({&b->GetGameObject(), group, b->GetComponent<engine::RectTransform>()->ScreenRect()});
    }
  }
  ASSERT_EQ(buttons.size(), 21u);  // the remove-ads button stays hidden
  for (const Placed& b : buttons) {
    SCOPED_TRACE(Describe(*b.Object));
    EXPECT_TRUE(Inside(b.Rect, screen));
    if (b.Object->GetComponentInParent<GameView>()) {
      EXPECT_TRUE(Inside(b.Rect, safe));
    }
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const Placed& a = buttons[i];
      const Placed& b = buttons[j];
      // The win and fail panels are never shown together; the in-game
      // panel's cover and rows are.
      if (a.Group != b.Group && a.Object->GetComponentInParent<GameView>() == nullptr) continue;
      if (a.Object->GetComponentInParent<UIBoxBase>() != b.Object->GetComponentInParent<UIBoxBase>()) continue;
      EXPECT_FALSE(Overlap(a.Rect, b.Rect)) << Describe(*a.Object) << " overlaps " << Describe(*b.Object);
    }
  }
  // The ball in hand sits on the spawn point; its ring is about 100 pixels across.
  const engine::Vector3 spawn =
      engine::Camera::Main()->WorldToScreenPoint(scene.Find("SpawnPoint")->GetTransform().Position());
  const engine::Rect hand{spawn.x - 50, spawn.y - 50, 100, 100};
  ASSERT_EQ(icons->ChildCount(), 10u);
  for (size_t i = 0; i < icons->ChildCount(); ++i) {
    const engine::Rect icon = icons->Child(i).GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(Overlap(icon, hand)) << "ball icon " << i << " over the ball in hand";
    for (const Placed& b : buttons) {
      if (!b.Object->GetComponentInParent<GameView>()) continue;
      EXPECT_FALSE(Overlap(icon, b.Rect)) << "ball icon " << i << " under " << Describe(*b.Object);
    }
  }
}

// The board's frame (every level has the same four walls) against the HUD:
// on a phone taller than 9:16 the board's top wall shows below the screen's
// top, on a tablet its side walls stand inside the screen; the HUD's
// pictures and texts keep to the board, inside its walls.
TEST_P(LayoutTest, HudKeepsInsideTheBoardsWalls) {
  const Shape& shape = GetParam();
  engine::Scene scene;
  Build(scene);
  std::optional<engine::Template> level = LevelLoader::Load(LevelLoader::LevelPath(10));
  ASSERT_TRUE(level);
  engine::GameObject& board = level->Instantiate(nullptr);
  UIManager& ui = *UIManager::Instance;
  auto* game = ui.UIGame->GetComponent<GameView>();
  game->RetryBtnObj->SetActive(true);
  ui.UIGame->SetActive(true);
  engine::GameObject* icons = scene.Find("CacheBalls");
  for (size_t i = 0; i < icons->ChildCount(); ++i) icons->Child(i).SetActive(true);
  engine::RunFrame(scene, false);

  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  const engine::Camera& camera = *engine::Camera::Main();
  std::vector<engine::Rect> walls;
  for (size_t i = 0; i < board.ChildCount(); ++i) {
    engine::GameObject& piece = board.Child(i);
    auto* box = piece.GetComponent<engine::BoxCollider>();
    if (piece.Name() != "Wall" || !box) continue;
    const engine::Vector3 at = piece.GetTransform().Position();
    const engine::Vector2 half = box->Size() * 0.5f;
    const engine::Vector3 low = camera.WorldToScreenPoint({at.x - half.x, at.y - half.y, 0});
    const engine::Vector3 high = camera.WorldToScreenPoint({at.x + half.x, at.y + half.y, 0});
    walls.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
  }
  ASSERT_EQ(walls.size(), 4u);
  const engine::Rect screen{0, 0, static_cast<float>(shape.Width), static_cast<float>(shape.Height)};
  // Left and right come first in every level file.
  const float innerLeft = walls[0].x + walls[0].width, innerRight = walls[1].x;
  ASSERT_NE(ui.UIGame->FindChild("Safe"), nullptr);
  ASSERT_NE(icons, nullptr);
  const std::vector<engine::RectTransform*> hud = Drawn({ui.UIGame->FindChild("Safe"), icons});
  for (engine::RectTransform* rt : hud) {
    const engine::Rect r = rt->ScreenRect();
    SCOPED_TRACE(Describe(rt->GetGameObject()));
    EXPECT_TRUE(Inside(r, screen));
    EXPECT_TRUE(Inside(r, SafeArea::BoardScreenRect()));
    EXPECT_GE(r.x, innerLeft - 0.5f);
    EXPECT_LE(r.x + r.width, innerRight + 0.5f);
    for (const engine::Rect& wall : walls) EXPECT_FALSE(Overlap(r, wall)) << "over a wall";
  }
  EXPECT_GT(hud.size(), 20u);
}

// A play-test's way back to editing sits over the game's panel: it hides
// none of the panel's controls, counters and labels nor the ball in hand,
// stays in the safe area, and is as big a target as the panel's buttons.
// The count a target still wants is the one number a player reads on the
// board: on every level, however narrow its bucket, its digits stand at
// least a 25th of the board's width tall (the board spans a phone's width:
// over 3 mm on a 6-inch phone).
TEST(TargetCountTest, EveryTargetsCountIsReadable) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  engine::Screen::SetSize(1080, 1920);
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
  const float boardWidth = 10.8f;
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::optional<engine::Template> level = LevelLoader::Load(LevelLoader::LevelPath(n));
    ASSERT_TRUE(level);
    engine::GameObject& board = level->Instantiate(nullptr);
    engine::GameObject* target = board.FindChild("TargetBox");
    ASSERT_NE(target, nullptr);
    EXPECT_GE(target->GetComponent<TargetBox>()->TxTarget->FontSize(), boardWidth / 25);
    engine::GameObject::Destroy(board);
    engine::RunFrame(scene, false);
  }
}

TEST_P(LayoutTest, APlayTestsEditButtonHidesNothingOfThePanel) {
  engine::Scene scene;
  Build(scene);
  LevelEditor editor;
  EditorView::Build(scene, editor);
  UIManager& ui = *UIManager::Instance;
  auto* game = ui.UIGame->GetComponent<GameView>();
  game->RetryBtnObj->SetActive(true);
  ui.UIGame->SetActive(true);
  game->TxLevel->SetText("Level 40");
  engine::GameObject* icons = scene.Find("CacheBalls");
  for (size_t i = 0; i < icons->ChildCount(); ++i) icons->Child(i).SetActive(true);
  engine::GameObject* back = scene.Find("BtnBackToEdit");
  ASSERT_NE(back, nullptr);
  back->SetActive(true);
  engine::RunFrame(scene, false);

  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  const engine::Rect edit = back->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Rect retry = game->RetryBtnObj->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_TRUE(Inside(edit, engine::Screen::SafeArea()));
  EXPECT_TRUE(Inside(edit, SafeArea::BoardScreenRect()));
  EXPECT_GE(edit.width * edit.height, 0.9f * retry.width * retry.height);
  const engine::Vector3 spawn =
      engine::Camera::Main()->WorldToScreenPoint(scene.Find("SpawnPoint")->GetTransform().Position());
  EXPECT_FALSE(Overlap(edit, {spawn.x - 50, spawn.y - 50, 100, 100})) << "over the ball in hand";
  const std::vector<engine::RectTransform*> hud = Drawn({ui.UIGame->FindChild("Safe"), icons});
  for (engine::RectTransform* rt : hud) {
    EXPECT_FALSE(Overlap(edit, rt->ScreenRect())) << "over " << Describe(rt->GetGameObject());
  }
  EXPECT_GT(hud.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& rInfo) { return std::string(rInfo.param.Name); });

}  // namespace
