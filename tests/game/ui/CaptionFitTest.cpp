// Every screen title and button caption fits its ribbon or button on one
// line in every language of the table, measured with the face the window
// draws that language in: a drawn label wraps at its width, and a second
// line spills out of a ribbon or a button ("Fase não / concluída").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/StateTestSupport.h"
#include "DrawnText.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/render/LineBreak.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/ui/UILayout.h"
#include "game/scene/MainScene.h"
#include "game/model/Model.h"
#include "game/ui/GameView.h"
#include "game/ui/PieceHint.h"
#include "game/ui/ResultView.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

namespace {

// One device language per column of the table.
const char* const kLanguages[] = {"en", "de", "ja", "fr", "zh-CN", "zh-TW", "pt-BR", "es", "ko"};

class CaptionFitTest : public StateTest, public testing::WithParamInterface<const char*> {
 protected:
  DrawnText mDrawn;
};

TEST_P(CaptionFitTest, TitlesAndButtonCaptionsStayOnOneLine) {
  const std::string language = GetParam();
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage(language);
  engine::Screen::SetSize(1080, 1920);  // reference pixels are screen pixels
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
  UIManager& ui = *UIManager::Instance;
  for (UIBoxType type : {UIBoxType::Game, UIBoxType::Level, UIBoxType::Store, UIBoxType::Setting, UIBoxType::NewBall,
                         UIBoxType::MessageBox})
    ui.ShowBox(type);
  ui.UIRate->SetActive(true);
  ui.UIResult->SetActive(true);
  auto* result = ui.UIResult->GetComponent<ResultView>();
  for (engine::GameObject* part : {result->WinObj, result->FailObj, result->MultipleBtnObj, result->NextLevelBtnObj})
    part->SetActive(true);         // both panels at once: only their captions matter here
  engine::RunFrame(scene, false);  // captions take their texts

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

// A first-time card's text, wrapped as the window wraps it, stays under the
// card's "New!" title and on the card, for every kind in every language.
TEST_P(CaptionFitTest, EveryFirstTimeCardsTextClearsItsTitle) {
  const std::string language = GetParam();
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage(language);
  engine::Screen::SetSize(1080, 1920);
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
  UIManager& ui = *UIManager::Instance;
  ui.ShowBox(UIBoxType::Game);
  auto* hint = ui.UIGame->GetComponent<GameView>()->Hint;
  hint->GetGameObject().SetActive(true);
  engine::RunFrame(scene, false);
  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(scene, laidOut);
  engine::Rect card{}, title{}, text{};
  for (const engine::UILayout::Element& e : laidOut) {
    if (e.Object == &hint->GetGameObject()) card = e.ScreenRect;
    if (e.Object->Name() == "TxNew") title = e.ScreenRect;
    if (e.Object == &hint->TxHint->GetGameObject()) text = e.ScreenRect;
  }
  const int face = engine::SdlTextCache::FaceForLanguage(language);
  const float size = hint->TxHint->FontSize();
  const int skip = mDrawn.LineSkip(size, hint->TxHint->Bold(), face);
  if (skip < 0) GTEST_SKIP() << "no drawing font on this machine";
  const auto measure = [&](const std::string& rRun) { return mDrawn.Width(rRun, size, hint->TxHint->Bold(), face); };
  for (const PieceHint::Row& row : PieceHint::Rows()) {
    const std::string line = Model::Instance().Language().GetLanguage(row.TextId);
    SCOPED_TRACE(line);
    const int width = static_cast<int>(text.width);
    const std::string wrapped = engine::LineBreak::NeedsPhraseBreaks(line)
                                    ? engine::LineBreak::BreakJoined(line, width, measure)
                                    : engine::LineBreak::WrapWords(line, width, measure);
    const float lines = static_cast<float>(std::count(wrapped.begin(), wrapped.end(), '\n') + 1);
    // Drawn centred on its rectangle; screen y grows upwards.
    const float middle = text.y + text.height / 2;
    const float top = middle + lines * static_cast<float>(skip) / 2;
    const float bottom = middle - lines * static_cast<float>(skip) / 2;
    EXPECT_LE(top, title.y - 4) << lines << " lines";
    EXPECT_GE(bottom, card.y + 8) << lines << " lines";
  }
}

// The coin and its count read as one line centred on the win panel, for a
// short count as for a long one.
TEST_F(CaptionFitTest, TheWinsCoinRowIsCentredWhateverItsCount) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage("en");
  engine::Screen::SetSize(1080, 1920);
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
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
