// The level select, the store, the new-skin offer, the settings and the
// rating prompt laid out on the shipped scene for several phone shapes,
// with every page button showing: each button on the screen, no two
// buttons of one screen overlapping, and everything but the corner close
// button inside its panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/scene/MainScene.h"
#include "game/ui/CommonButton.h"
#include "game/ui/StoreView.h"
#include "game/ui/ToastView.h"
#include "game/ui/LevelView.h"
#include "game/ui/LevelBtn.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

namespace {

struct Shape {
  const char* Name;
  int Width, Height;
};

const Shape kShapes[] = {
    {"Portrait9x16", 1080, 1920},
    {"Tall1080x2340", 1080, 2340},
    {"Small720x1280", 720, 1280},
    {"Tablet3x4", 1536, 2048},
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

engine::Rect RectOf(const engine::GameObject& rObject) {
  return rObject.GetComponent<engine::RectTransform>()->ScreenRect();
}

class MenuLayoutTest : public StateTest, public testing::WithParamInterface<Shape> {};

TEST_P(MenuLayoutTest, ButtonsAndLabelsStayOnScreenInsideTheirPanelAndClearOfEachOther) {
  const Shape& shape = GetParam();
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage("de");  // long captions
  engine::Screen::SetSize(shape.Width, shape.Height);
  // Pages in the middle, so both page buttons show; a locked skin selected,
  // so the unlock button shows.
  PlayerModel& player = Model::Instance().Player();
  player.SetCurLevel(20);
  player.SetBallSpriteID(13);
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);  // start-up: the view fitted to the screen

  UIManager& ui = *UIManager::Instance;
  for (UIBoxType type : {UIBoxType::Level, UIBoxType::Store, UIBoxType::Setting, UIBoxType::NewBall, UIBoxType::Rate})
    ui.ShowBox(type);
  ui.UIRate->SetActive(true);  // the base screen: ShowBox just switches it on
  ui.UIStore->GetComponent<StoreView>()->OnBtnCell_Clicked(5);
  engine::RunFrame(scene, false);  // texts and sprites start

  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  const engine::Rect screen{0, 0, static_cast<float>(shape.Width), static_cast<float>(shape.Height)};

  for (engine::GameObject* s : {ui.UILevel, ui.UIStore, ui.UISet, ui.UINewBall, ui.UIRate}) {
    SCOPED_TRACE(s->Name());
    ASSERT_TRUE(s->ActiveSelf());
    engine::GameObject* panel = s->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    const engine::Rect panelRect = RectOf(*panel);
    EXPECT_TRUE(Inside(panelRect, screen));

    std::vector<CommonButton*> buttons;
    s->GetComponentsInChildren(buttons);
    EXPECT_GE(buttons.size(), 2u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const engine::GameObject& a = buttons[i]->GetGameObject();
      EXPECT_TRUE(Inside(RectOf(a), screen)) << Describe(a);
      if (a.Name() != "BtnClose") {
        EXPECT_TRUE(Inside(RectOf(a), panelRect)) << Describe(a);
      }
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const engine::GameObject& b = buttons[j]->GetGameObject();
        EXPECT_FALSE(Overlap(RectOf(a), RectOf(b))) << Describe(a) << " overlaps " << Describe(b);
      }
    }
    std::vector<engine::Text*> labels;
    s->GetComponentsInChildren(labels);
    for (engine::Text* label : labels) {
      EXPECT_FALSE(label->GetText().empty()) << Describe(label->GetGameObject());
      // The title ribbon straddles the panel's top edge by design.
      const std::string path = Describe(label->GetGameObject());
      if (path.find("/Banner/") == std::string::npos) {
        EXPECT_TRUE(Inside(RectOf(label->GetGameObject()), panelRect)) << path;
      }
    }
  }
}

// A toast lets presses through to what lies under it, so it must not hide a
// button that is live: the store's unlock button (coins short), the level
// select's page buttons and bottom row (a locked level pressed).
TEST_P(MenuLayoutTest, ToastsLieClearOfTheButtonsThatStayLive) {
  const Shape& shape = GetParam();
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage("de");
  engine::Screen::SetSize(shape.Width, shape.Height);
  // A phone with a notch and a home indicator keeps the toast inside its safe area.
  const float inset = shape.Height > 2 * shape.Width ? 96.0f : 0.0f;
  const engine::Rect safe{0, inset, static_cast<float>(shape.Width), static_cast<float>(shape.Height) - 2 * inset};
  engine::Screen::SetSafeArea(safe);
  Model::Instance().Player().SetCurLevel(17);  // page 1: both page buttons show
  Model::Instance().Player().SetMaxLevel(17);
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
  // No level loads here (compliance never answers), so the front door would
  // stay over every menu and take all presses.
  scene.Find("LoadingSplash")->SetActive(false);
  UIManager& ui = *UIManager::Instance;
  auto check = [&](const char* pWhat) {
    SCOPED_TRACE(pWhat);
    for (int i = 0; i < 40; ++i) engine::RunFrame(scene, false);  // the pop-in settles
    ASSERT_TRUE(ui.UIToast->ActiveSelf());
    const std::vector<engine::Rect> live = ToastView::LiveButtonRects(scene);  // laid out now
    const engine::Rect pill = RectOf(*ui.UIToast->FindChild("Pill"));
    EXPECT_GE(live.size(), 3u);
    for (const engine::Rect& button : live) EXPECT_FALSE(Overlap(pill, button));
    EXPECT_TRUE(Inside(pill, safe));
    ui.HideBox(UIBoxType::Toast);
  };

  ui.ShowBox(UIBoxType::Store);
  ui.UIStore->GetComponent<StoreView>()->OnBtnCell_Clicked(5);
  ui.UIStore->GetComponent<StoreView>()->OnBtnUnlock_Clicked();
  check("store, unlock without coins");
  ui.HideBox(UIBoxType::Store);

  ui.ShowBox(UIBoxType::Level);
  ui.UILevel->GetComponent<LevelView>()->LevelBtnList[13]->OnBtn_Clicked();  // level 30, bottom row
  check("level select, a locked level");
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuLayoutTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& rInfo) { return std::string(rInfo.param.Name); });

}  // namespace
