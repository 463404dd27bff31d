#include "game/scene/GameEntry.h"

#include <algorithm>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameConst.h"
#include "game/scene/GameRun.h"
#include "game/model/LanguageText.h"
#include "game/play/DropGame.h"
#include "game/services/AdsManager.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

namespace {

// The start-up scene, built as the shipped scene is: cameras at half-height
// 9.6, the root canvas at 1080 x 1920, and the scene singletons.
class GameEntryTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    WriteAsset("SpriteAtlas/Board.json", R"({"frames": {}})");
    mScene.Build([&] {
      engine::GameObject& main = mScene.CreateObject("Main Camera");
      main.SetTag("MainCamera");
      mMainCamera = &main.AddComponent<engine::Camera>();
      mParticleCamera = &mScene.CreateObject("UIParticleCamera").AddComponent<engine::Camera>();
      engine::GameObject& canvas = mScene.CreateObject("RootCanvas");
      canvas.AddComponent<engine::Canvas>();
      mScaler = &canvas.AddComponent<engine::CanvasScaler>();
      mScaler->SetReferenceResolution({1080, 1920});

      engine::GameObject& game = mScene.CreateObject("Game");
      mEntry = &game.AddComponent<GameEntry>();
      mEntry->RootCanvas = mScaler;
      mEntry->UIParticleCamera = mParticleCamera;
      game.AddComponent<GameConst>();
      game.AddComponent<DropGame>();
      canvas.AddComponent<UIManager>();
      game.AddComponent<AdsManager>();
    });
  }
  void TearDown() override {
    engine::Screen::SetSize(1080, 1920);
    StateTest::TearDown();
  }

  // Index of the first line at or after nFrom that contains rText; -1 if none.
  static int Find(const engine::LogCapture& rLog, const std::string& rText, int nFrom = 0) {
    const auto& lines = rLog.Lines();
    for (size_t i = static_cast<size_t>(nFrom); i < lines.size(); ++i) {
      if (lines[i].Text.find(rText) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  HeadlessComplianceService& Compliance() {
    return dynamic_cast<HeadlessComplianceService&>(ComplianceManager::Instance().Service());
  }
  // DropGame.Initialize loads the stored level, which reads (and so records)
  // the current level; nothing earlier in start-up reads it.
  bool BoardStarted() { return Store().HasKey("cur_level"); }

  engine::Scene mScene;
  engine::Camera* mMainCamera = nullptr;
  engine::Camera* mParticleCamera = nullptr;
  engine::CanvasScaler* mScaler = nullptr;
  GameEntry* mEntry = nullptr;
};

// The sizes are compared exactly: the scene was tuned with single-precision
// steps, and the same steps in double land on neighbouring floats (11.6999998
// instead of 11.7000008 for 1080 x 2340).
// Run again whenever the screen changes (a browser window turned), so a
// screen no taller than 9:16 puts back the board's own size whatever the
// last one left.
TEST_F(GameEntryTest, AutoScaleAddsHeightOnlyToScreensTallerThanNineBySixteen) {
  const struct {
    int Width, Height;
    float Size;             // 0: left as it was
    float ReferenceHeight;  // 0: left as it was
    float Match;            // by width 0, by height 1
  } cases[] = {
      {1080, 2340, 11.70000076f, 2340.0f, 0},
      {1170, 2532, 11.68615437f, 2337.230713f, 0},
      {1080, 2400, 12.0f, 2400.0f, 0},
      {1440, 3200, 12.0f, 2400.0f, 0},
      {1080, 1920, 9.6f, 1920.0f, 0},
      {1536, 2048, 9.6f, 1920.0f, 1},
      {9, 16, 9.6f, 1920.0f, 0},       // exactly 9:16 in float too
      {1920, 1080, 9.6f, 1920.0f, 1},  // landscape
      {0, 1920, 0, 0, 0.5f},           // a window with no size yet
      {1080, 0, 0, 0, 0.5f},
  };
  for (const auto& c : cases) {
    // Unusual starting values, so that "left as it was" shows.
    mMainCamera->SetOrthographicSize(5);
    mParticleCamera->SetOrthographicSize(4);
    mScaler->SetReferenceResolution({800, 600});
    mScaler->SetMatchWidthOrHeight(0.5f);
    engine::Screen::SetSize(c.Width, c.Height);
    mEntry->AutoScale();
    const std::string screen = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    EXPECT_EQ(mMainCamera->OrthographicSize(), c.Size ? c.Size : 5) << screen;
    EXPECT_EQ(mParticleCamera->OrthographicSize(), c.Size ? c.Size : 4) << screen;
    EXPECT_EQ(mScaler->ReferenceResolution().x, c.Size ? 1080 : 800) << screen;
    EXPECT_EQ(mScaler->ReferenceResolution().y, c.ReferenceHeight ? c.ReferenceHeight : 600) << screen;
    EXPECT_EQ(mScaler->MatchWidthOrHeight(), c.Match) << screen;
  }
}

TEST_F(GameEntryTest, StartUpRunsTheSevenStepsInOrderAndTheBoardWaitsForCompliance) {
  WriteLanguageTable(R"({"ID": 20, "EN": "Notice"})");
  WriteAsset("SpriteAtlas/BallSprite.json", R"({"frames": {"ball_0": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}})");
  engine::Screen::SetSize(1080, 2340);
  engine::LogCapture log;
  engine::RunFrame(mScene, false);  // GameEntry's start hook

  int at = 0;
  for (const char* step :
       {"step 1/7 AssemblyManager.Initialize", "step 2/7 SpriteManager.LoadFromResource",
        "step 3/7 GameConfig.Initialize", "step 4/7 Model.Initialize", "step 5/7 AdsManager.Initialize",
        "step 6/7 UIManager.Initialize", "step 7/7 ComplianceManager.Initialize"}) {
    at = Find(log, "Start-up " + std::string(step), at);
    ASSERT_GE(at, 0) << step;
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
  EXPECT_FLOAT_EQ(mMainCamera->OrthographicSize(), 11.7f);
  EXPECT_NE(SpriteManager::Instance().GetSprite("BallSprite", "ball_0"), nullptr);
  EXPECT_EQ(GameConfig::Instance().LanguageDict.count(20), 1u);

  // The service was started for this device and the board is idle.
  EXPECT_EQ(Compliance().Calls(), (std::vector<std::string>{"Init", "StartUp"}));
  EXPECT_EQ(Compliance().UserIdentifier(), engine::Services::Device().UniqueIdentifier());
  for (int i = 0; i < 3; ++i) engine::RunFrame(mScene, false);
  EXPECT_FALSE(BoardStarted());
  EXPECT_FALSE(DropGame::Instance->GameEnable);

  // Only 500 lets the player in.
  for (int code : {0, 404, 501}) Compliance().Answer(code);
  EXPECT_FALSE(BoardStarted());
  EXPECT_EQ(Compliance().Calls().size(), 2u);

  log.Clear();
  Compliance().Answer(500);
  const int entered = Find(log, "Compliance service (headless): EnterGame");
  ASSERT_GE(entered, 0);
  EXPECT_GT(Find(log, "玩家登录后判断当前玩家可以进行游戏"), entered);
  EXPECT_TRUE(BoardStarted());
}

TEST_F(GameEntryTest, ABadLanguageTableStopsStartUpAtStepThree) {
  const struct {
    const char* Name;
    const char* Table;  // null: no table at all
    const char* Error;
  } cases[] = {
      {"missing", nullptr, "Start-up stopped at step 3/7 GameConfig.Initialize: Config/Language: no such asset"},
      {"invalid JSON", "{\"Value\": [{\"ID\": 1,]}", "GameConfig.Initialize: Config/Language: line 1, column "},
      {"repeated id", "{\"Value\": [{\"ID\": 5}, {\"ID\": 5}]}",
       "GameConfig.Initialize: Config/Language: repeated ID 5"},
  };
  for (const auto& c : cases) {
    ResetSingletons();
    std::filesystem::remove(mFolder + "/assets/Config/Language.json");
    if (c.Table) WriteAsset("Config/Language.json", c.Table);
    engine::LogCapture log;
    mEntry->Initialize();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.Error)) << c.Name;
    EXPECT_EQ(mEntry->StartFailure().rfind("Config/Language: ", 0), 0u) << mEntry->StartFailure();
    EXPECT_GE(Find(log, "step 3/7"), 0) << c.Name;
    EXPECT_LT(Find(log, "step 4/7"), 0) << c.Name;
    EXPECT_TRUE(Compliance().Calls().empty()) << c.Name;
  }
}

// Without atlases every sprite is blank and the game cannot be played: the
// sequence stops at step 2, saying which folder it looked in.
TEST_F(GameEntryTest, NoAtlasesOrNoAssetsFolderStopsStartUpAtStepTwo) {
  std::filesystem::remove_all(mFolder + "/assets/SpriteAtlas");
  engine::LogCapture log;
  mEntry->Initialize();
  const std::string error = "Start-up stopped at step 2/7 SpriteManager.LoadFromResource: SpriteAtlas: no atlases in " +
                            mFolder + "/assets/SpriteAtlas";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, error));
  EXPECT_EQ("Start-up stopped at step 2/7 SpriteManager.LoadFromResource: " + mEntry->StartFailure(), error);
  EXPECT_LT(Find(log, "step 3/7"), 0);

  ResetSingletons();
  std::filesystem::remove_all(mFolder + "/assets");
  mEntry->Initialize();
  EXPECT_NE(mEntry->StartFailure().find("no assets folder at " + mFolder + "/assets"), std::string::npos)
      << mEntry->StartFailure();
}

// A scene that lacks one of the components start-up takes for granted stops
// at that step with a line naming it, rather than crashing on a null singleton.
TEST_F(GameEntryTest, AMissingSceneSingletonStopsStartUpAtItsStep) {
  WriteLanguageTable(R"({"ID": 20, "EN": "Notice"})");
  const struct {
    const char* Name;
    void** Slot;
    const char* Error;
    const char* NextStep;
  } cases[] = {
      {"AdsManager", reinterpret_cast<void**>(&AdsManager::Instance),
       "Start-up stopped at step 5/7 AdsManager.Initialize: the scene has no AdsManager", "step 6/7"},
      {"UIManager", reinterpret_cast<void**>(&UIManager::Instance),
       "Start-up stopped at step 6/7 UIManager.Initialize: the scene has no UIManager", "step 7/7"},
  };
  for (const auto& c : cases) {
    ResetSingletons();
    void* const saved = *c.Slot;
    *c.Slot = nullptr;
    engine::LogCapture log;
    mEntry->Initialize();
    *c.Slot = saved;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.Error)) << c.Name;
    EXPECT_LT(Find(log, c.NextStep), 0) << c.Name;
    EXPECT_TRUE(Compliance().Calls().empty()) << c.Name;
  }
}

// GameConst is reachable as soon as the scene is built, before any start
// hook, with the constructor's values; it forgets itself with its scene.
TEST_F(GameEntryTest, GameConstPublishesItselfOnCreationAndClearsOnDestroy) {
  engine::Scene scene;
  GameConst* created = nullptr;
  scene.Build([&] { created = &scene.CreateObject("Const").AddComponent<GameConst>(); });
  ASSERT_EQ(GameConst::Instance, created);
  EXPECT_EQ(created->MaxLevel, 40);
  EXPECT_EQ(created->UnlockSpriteCost, 200);
  EXPECT_EQ(created->AdsCoinRewardCount, 40);
  EXPECT_EQ(created->MaxBallSpriteCount, 27);

  engine::GameObject::Destroy(created->GetGameObject());
  engine::RunFrame(scene, false);
  EXPECT_EQ(GameConst::Instance, nullptr);
}

// The shipped scene and assets, headless: the seven steps run in order at the
// first frame without an error, and the board stays idle, with no level, until
// the compliance service lets the player in.
using ShippedStartUpTest = StateTest;

TEST_F(ShippedStartUpTest, TheShippedSceneStartsHeadlessAndWaitsForCompliance) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  engine::LogCapture log;
  {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 2340;
    settings.StorePath = mFolder + "/store.db";
    GameRun run(std::move(settings));
    engine::Scene& scene = run.Build();
    EXPECT_TRUE(run.Start()) << run.StartFailure();

    const auto& lines = log.Lines();
    size_t at = 0;
    for (int step = 1; step <= 7; ++step) {
      const std::string prefix = "Start-up step " + std::to_string(step) + "/7 ";
      while (at < lines.size() && lines[at].Text.rfind(prefix, 0) != 0) ++at;
      ASSERT_LT(at, lines.size()) << prefix;
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << "an error during start-up";
    EXPECT_NE(SpriteManager::Instance().GetSprite("BallSprite", "ball_26"), nullptr);
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main()->OrthographicSize(), 11.70000076f);  // fitted to the tall screen
    ASSERT_NE(DropGame::Instance, nullptr);

    // Every text the scene places has its row in the table.
    std::vector<LanguageText*> texts;
    for (size_t i = 0; i < scene.RootCount(); ++i) scene.Root(i).GetComponentsInChildren(texts, true);
    EXPECT_FALSE(texts.empty());
    for (const LanguageText* text : texts)
      EXPECT_EQ(GameConfig::Instance().LanguageDict.count(text->nLanguageID), 1u)
          << text->GetGameObject().Name() << " shows text " << text->nLanguageID;

    // Press, drag and release over the board while waiting: nothing answers.
    std::vector<std::string> sounds;
    const int listener =
        engine::Services::Audio().AddPlayListener([&](const std::string& rName, bool) { sounds.push_back(rName); });
    engine::Input::PushDown({540, 1400});
    engine::RunFrame(scene, false);
    engine::Input::PushMove({300, 1000});
    engine::RunFrame(scene, false);
    engine::Input::PushUp({300, 1000});
    for (int frame = 0; frame < 180; ++frame) engine::RunFrame(scene, false);
    engine::Services::Audio().RemovePlayListener(listener);
    EXPECT_TRUE(sounds.empty()) << sounds.front();
    EXPECT_FALSE(DropGame::Instance->GameEnable);
    EXPECT_FALSE(DropGame::Instance->CurLevel);
    EXPECT_FALSE(Store().HasKey("cur_level"));

    run.Comply(500);
    // The board starts on the stored level (the level files themselves are
    // the play field's to test).
    EXPECT_TRUE(Store().HasKey("cur_level"));
    EXPECT_EQ(DropGame::Instance->LevelID(), 1);
  }
  engine::Screen::SetSize(1080, 1920);
}

}  // namespace
