// Every screen title and button caption fits its ribbon or button on one
// line in every language of the table, measured with the face the window
// draws that language in: a drawn label wraps at its width, and a second
// line spills out of a ribbon or a button ("Fase não / concluída").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StateTestSupport.h"
#include "DrawnText.h"
#include "engine/core/Screen.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/ui/UILayout.h"
#include "game/scene/MainScene.h"
#include "game/ui/ResultView.h"
#include "game/ui/UIManager.h"

namespace {

// One device language per column of the table.
const char* const kLanguages[] = {"en", "de", "ja", "fr", "zh-CN", "zh-TW", "pt-BR", "es", "ko"};

class CaptionFitTest : public StateTest, public testing::WithParamInterface<const char*> {
 protected:
  DrawnText mDrawn;
};

TEST_P(CaptionFitTest, TitlesAndButtonCaptionsStayOnOneLine) {
  const std::string language = GetParam();
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR "/assets");
  SetDeviceLanguage(language);
  engine::Screen::SetSize(1080, 1920);  // reference pixels are screen pixels
  engine::Scene scene;
  MainScene::Build(scene);
  scene.Frame(false);
  UIManager& ui = *UIManager::Instance;
  for (UIBoxType type : {UIBoxType::Game, UIBoxType::Level, UIBoxType::Store, UIBoxType::Setting, UIBoxType::NewBall,
                         UIBoxType::MessageBox})
    ui.ShowBox(type);
  ui.UIRate->SetActive(true);
  ui.UIResult->SetActive(true);
  auto* result = ui.UIResult->GetComponent<ResultView>();
  for (engine::GameObject* part : {result->WinObj, result->FailObj, result->MultipleBtnObj, result->NextLevelBtnObj})
    part->SetActive(true);  // both panels at once: only their captions matter here
  scene.Frame(false);       // captions take their texts

  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  const int face = engine::SdlTextCache::FaceForLanguage(language);
  int checked = 0;
  for (const engine::UILayout::Element& e : laidOut) {
    const auto* label = e.Object->GetComponent<engine::Text>();
    if (!label || label->GetText().empty()) continue;
    const engine::GameObject* parent = e.Object->Parent();
    const bool title = e.Object->Name() == "Title" && parent && parent->Name() == "Banner";
    const bool caption = e.Object->Name() == "Caption";
    if (!title && !caption) continue;
    const int width = mDrawn.Width(*label, e.Scale, face);
    if (width < 0) GTEST_SKIP() << "no drawing font on this machine";
    ++checked;
    EXPECT_LE(static_cast<float>(width), e.ScreenRect.width)
        << parent->Name() << "/" << e.Object->Name() << ": \"" << label->GetText() << "\"";
  }
  EXPECT_GE(checked, 15);  // the screens were laid out
}

// The coin and its count read as one line centred on the win panel, for a
// short count as for a long one.
TEST_F(CaptionFitTest, TheWinsCoinRowIsCentredWhateverItsCount) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR "/assets");
  SetDeviceLanguage("en");
  engine::Screen::SetSize(1080, 1920);
  engine::Scene scene;
  MainScene::Build(scene);
  scene.Frame(false);
  UIManager& ui = *UIManager::Instance;
  ui.UIResult->SetActive(true);
  auto* result = ui.UIResult->GetComponent<ResultView>();
  result->WinObj->SetActive(true);
  for (int coins : {0, 11, 150, 3000}) {
    SCOPED_TRACE(coins);
    result->ShowCoinCount(coins);
    std::vector<engine::UILayout::Element> laidOut;
    engine::UILayout::Run(scene, laidOut);
    engine::Rect panel{}, coin{}, count{};
    for (const engine::UILayout::Element& e : laidOut) {
      if (e.Object == result->WinObj) panel = e.ScreenRect;
      if (e.Object->Name() == "Coin" && e.Object->Parent()->Name() == "Coins") coin = e.ScreenRect;
      if (e.Object == &result->TxCoinCount->GetGameObject()) count = e.ScreenRect;
    }
    const int width = mDrawn.Width(*result->TxCoinCount);
    if (width < 0) GTEST_SKIP() << "no drawing font on this machine";
    const float middle = (coin.x + count.x + static_cast<float>(width)) / 2;
    EXPECT_NEAR(middle, panel.x + panel.width / 2, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<const char*>& rInfo) {
                           std::string name;
                           for (const char* c = rInfo.param; *c; ++c) name += *c == '-' ? '_' : *c;
                           return name;
                         });

}  // namespace
