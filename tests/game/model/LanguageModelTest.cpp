#include "game/model/LanguageModel.h"

#include <utility>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "game/model/GameConfig.h"
#include "game/model/LanguageText.h"
#include "engine/core/Log.h"

namespace {

class LanguageModelTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // Row 1 holds its column's name in each column; row 2 has an empty French
    // text; row 3 has placeholders.
    WriteLanguageTable(R"(
      {"ID": 1, "EN": "EN", "DE": "DE", "JP": "JP", "FR": "FR", "ZH": "ZH", "ZHF": "ZHF",
       "PT": "PT", "ES": "ES", "KR": "KR"},
      {"ID": 2, "EN": "Play", "DE": "Spielen", "FR": ""},
      {"ID": 3, "EN": "Level {0}", "DE": "{1}, {0}!", "FR": "Niveau {0", "JP": "{0:Q}"},
      {"ID": 4, "EN": "Level {1}", "DE": "Stufe {1}"})");
    LoadLanguageTable();
  }
  LanguageModel& Language() { return Model::Instance().Language(); }
};

TEST_F(LanguageModelTest, DeviceTagPicksTheColumn) {
  const struct {
    const char* Tag;
    const char* Column;
  } cases[] = {
      {"en-US", "EN"},        {"de", "DE"},         {"de-AT", "DE"},    {"fr-CA", "FR"},       {"ja-JP", "JP"},
      {"ko-KR", "KR"},        {"pt-BR", "PT"},      {"es-419", "ES"},   {"it-IT", "EN"},       {"", "EN"},
      {"zh-Hans", "ZH"},      {"zh-CN", "ZH"},      {"zh-SG", "ZH"},    {"zh-Hans-HK", "ZH"},  {"zh-Hant", "ZHF"},
      {"zh-TW", "ZHF"},       {"zh-HK", "ZHF"},     {"zh-MO", "ZHF"},   {"zh-Hant-TW", "ZHF"}, {"zh_TW", "ZHF"},
      {"ZH-hant", "ZHF"},     {"zh", "EN"},         {"zh-US", "EN"},    {"pt_PT", "PT"},       {"zh_TW.UTF-8", "ZHF"},
      {"zh_CN.GB2312", "ZH"}, {"de_DE@euro", "DE"}, {"zh.UTF-8", "EN"},
  };
  for (const auto& c : cases) {
    SetDeviceLanguage(c.Tag);
    EXPECT_EQ(Language().GetLanguage(1), c.Column) << "tag \"" << c.Tag << "\"";
  }
}

TEST_F(LanguageModelTest, NoFallbackForEmptyTextsAndNothingForUnknownIds) {
  SetDeviceLanguage("fr-FR");
  EXPECT_EQ(Language().GetLanguage(2), "");  // empty French stays empty, not "Play"
  SetDeviceLanguage("ja");
  EXPECT_EQ(Language().GetLanguage(2), "");  // a missing member reads as empty
  SetDeviceLanguage("de");
  EXPECT_EQ(Language().GetLanguage(2), "Spielen");
  EXPECT_EQ(Language().GetLanguage(999), "");
  EXPECT_EQ(Language().GetLanguage(999, 7), "");
}

TEST_F(LanguageModelTest, FormattingOverloadsFillThePlaceholders) {
  SetDeviceLanguage("en");
  EXPECT_EQ(Language().GetLanguage(3, 7), "Level 7");
  EXPECT_EQ(Language().GetLanguage(3, 2.5f), "Level 2.5");
  EXPECT_EQ(Language().GetLanguage(3, std::vector<std::string>{"12"}), "Level 12");
  SetDeviceLanguage("de");
  EXPECT_EQ(Language().GetLanguage(3, std::vector<std::string>{"Welt", "Hallo"}), "Hallo, Welt!");
}

// A bad translation once escaped the level's load and left the board
// without its panel: it falls back to the English text, else the raw text,
// and is logged.
TEST_F(LanguageModelTest, ATextThatDoesNotFormatFallsBackAndIsLogged) {
  const struct {
    const char* Tag;
    int Id;
    const char* Text;
    const char* Logged;
  } cases[] = {
      {"de", 3, "Level 7", "Language entry 3 \"{1}, {0}!\""},    // {1} has no argument
      {"fr", 3, "Level 7", "Language entry 3 \"Niveau {0\""},    // unclosed
      {"ja", 3, "Level 7", "Language entry 3 \"{0:Q}\""},        // a format part an integer lacks
      {"de", 4, "Stufe {1}", "Language entry 4 \"Level {1}\""},  // English as bad: as it stands
      {"en", 4, "Level {1}", "Language entry 4 \"Level {1}\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    SetDeviceLanguage(c.Tag);
    engine::LogCapture log;
    EXPECT_EQ(Language().GetLanguage(c.Id, 7), c.Text);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.Logged));
  }
}

TEST_F(LanguageModelTest, EmptyBeforeTheTableLoads) {
  GameConfig::ResetForTests();
  EXPECT_EQ(Language().GetLanguage(1), "");
}

TEST_F(LanguageModelTest, LanguageTextFillsItsLabelOnceBeforeItIsFirstDrawn) {
  SetDeviceLanguage("de");
  engine::Scene scene;
  engine::Text* label = nullptr;
  engine::Text* early = nullptr;
  // Switched on before the table is in (the scene is built before start-up
  // loads it): filled at its start.
  auto table = std::exchange(GameConfig::Instance().LanguageDict, {});
  scene.Build([&] {
    engine::GameObject& caption = scene.CreateObject("Early");
    early = &caption.AddComponent<engine::Text>("placeholder");
    caption.AddComponent<LanguageText>().nLanguageID = 2;
  });
  EXPECT_EQ(early->GetText(), "placeholder");
  GameConfig::Instance().LanguageDict = std::move(table);
  engine::RunFrame(scene, false);
  EXPECT_EQ(early->GetText(), "Spielen");
  // Switched on later: filled at once, before any start hook, so a screen
  // shown from a timed sequence draws its caption in that same frame.
  engine::GameObject* caption = nullptr;
  scene.Build([&] {
    caption = &scene.CreateObject("Caption");
    label = &caption->AddComponent<engine::Text>("placeholder");
    caption->AddComponent<LanguageText>().nLanguageID = 2;
    // Without a label there is nothing to fill, and nothing fails.
    scene.CreateObject("Bare").AddComponent<LanguageText>().nLanguageID = 2;
  });
  EXPECT_EQ(label->GetText(), "Spielen");
  // Once only: later texts (the code's own, another language) stand.
  label->SetText("changed");
  SetDeviceLanguage("en");
  caption->SetActive(false);
  caption->SetActive(true);
  engine::RunFrame(scene, false);
  EXPECT_EQ(label->GetText(), "changed");
}

}  // namespace
