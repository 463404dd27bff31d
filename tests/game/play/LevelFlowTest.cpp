// The life of a level: loading, outcome, restart, moving on, and loads that overlap.
#include "PlayFixture.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"

using namespace engine;

namespace playtest {
namespace {

class LevelFlowTest : public PlayFixture {
 protected:
  PlayerModel& Player() { return Model::Instance().Player(); }

  // A star on the straight drop and a wide target at the bottom.
  void AddStarLevel(int nLevel, int nBalls, int nTarget) {
    AddLevel(nLevel, nBalls, [nTarget](GameObject& rRoot, Level& rLevel) {
      kit::AddStar(rRoot, "Star", {0, 5, 0});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, nTarget);
    });
  }
  // The table the player's messages come from.
  static void LoadLanguageTable() {
    AssemblyManager::Instance().Initialize();
    GameConfig::Instance().Initialize();
  }
  void PlayAllBalls() {
    while (Game->GameEnable && Game->DropState == EDropState::Wait) {
      ShootDown();
      ASSERT_TRUE(PlayOutShot());
    }
  }
};

TEST_F(LevelFlowTest, AnAttemptEndsWhenTheLastBallLeavesWithExactCountsCoinsAndStars) {
  struct Case {
    const char* Name;
    int Balls, Target;
    bool Won;
    int Coins;
    const char* TargetText;
    int Bonus;  // target filled with balls still to shoot
  } cases[] = {
      {"filled with a ball to spare", 2, 1, true, 11, "0", 1},
      {"filled by the last ball", 2, 2, true, 10, "0", 0},
      {"a target that wants none pays every ball", 1, 0, true, 11, "0", 0},
      {"one ball short", 1, 2, false, 5, "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AddStarLevel(1, c.Balls, c.Target);
    Audio().ClearPlayed();
    Load(1);
    const uint64_t bursts = Effects->TargetDestroyParticle->PlayCount();
    EXPECT_EQ(Game->RemainBallCount(), c.Balls);
    PlayAllBalls();
    TargetBox* target = Find<TargetBox>("Target");
    EXPECT_EQ(Game->GameResult, c.Won);
    EXPECT_FALSE(Game->GameEnable);
    EXPECT_EQ(Game->LiveBallCount(), 0);
    EXPECT_EQ(Game->RemainBallCount(), 0);
    EXPECT_EQ(Game->CollectCoinCount(), c.Coins);
    EXPECT_EQ(Game->CollectStarCount(), 1) << "the star is collected once per attempt";
    EXPECT_EQ(target->TxTarget->GetText(), c.TargetText);
    EXPECT_EQ(target->CoinObj->ActiveSelf(), c.Won && c.Target > 0);
    EXPECT_EQ(Played("Target"), std::min(c.Balls, c.Target));
    EXPECT_EQ(Played("Coin"), c.Won ? c.Coins - 10 : 0);
    EXPECT_EQ(Played("Bonus"), c.Bonus);
    EXPECT_EQ(Effects->TargetDestroyParticle->PlayCount() - bursts, c.Target > 0 && c.Won ? 1u : 0u)
        << "the completion burst plays once, when the target is filled";
    // Either way the board is held a moment before the result.
    EXPECT_EQ(ResultScreen->Shown, 0);
    if (c.Won) {
      EXPECT_EQ(Played("Confetti"), 1);
      Seconds(DropGame::kWinWaitSeconds);
      EXPECT_EQ(Played("Win"), 1);
      EXPECT_EQ(Player().CurLevel(), 2);
      EXPECT_EQ(Player().MaxLevel(), 2);
    } else {
      EXPECT_EQ(Played("Fail"), 1);
      EXPECT_EQ(Player().CurLevel(), 1);
      EXPECT_EQ(Player().MaxLevel(), 1);
      EXPECT_TRUE(target->TxToGo->GetGameObject().ActiveSelf()) << "what it still wanted, over the target";
      Seconds(DropGame::kFailHoldSeconds);
    }
    EXPECT_EQ(ResultScreen->Shown, 1);
    // Back to a fresh start for the next case.
    Game->LoadNextLevel();
    Seconds(0.1);
    ResultScreen->Shown = 0;
    Player().SetCurLevel(1);
    Player().SetMaxLevel(1);
  }
}

TEST_F(LevelFlowTest, RestartsResetTheAttemptAndAnAddBallRetryGivesOneMore) {
  AddStarLevel(1, 2, 5);
  Load(1);
  ShootDown();
  ASSERT_TRUE(PlayOutShot());
  ASSERT_EQ(Game->CollectStarCount(), 1);
  ASSERT_FALSE(Find<Star>("Star")->Collider->GetGameObject().ActiveSelf());
  Ball* inHand = Game->CurBall();

  StartTask(Game->RestartLevel());
  EXPECT_FALSE(Game->GameEnable) << "until the end of the frame";
  Frames(1);
  EXPECT_TRUE(Game->GameEnable) << "play resumes without the panel";
  EXPECT_EQ(GameScreen->Shown, 1);
  EXPECT_EQ(Game->RemainBallCount(), 2);
  EXPECT_EQ(Game->CollectStarCount(), 0);
  EXPECT_EQ(Game->LiveBallCount(), 1);
  EXPECT_NE(Game->CurBall(), nullptr);
  // As a fresh start has it: the oldest ball pooled, the one in hand set as new.
  EXPECT_EQ(Game->CurBall(), inHand);
  EXPECT_EQ(Game->BallPoolCount(), 1u);
  EXPECT_TRUE(Find<Star>("Star")->Collider->GetGameObject().ActiveSelf());
  EXPECT_EQ(Find<TargetBox>("Target")->TxTarget->GetText(), "5");
  EXPECT_EQ(Effects->TransitionAnimator->TriggerCount(), 1u) << "a restart plays no transition";

  StartTask(Game->AddBallRestartLevel());
  Frames(1);
  EXPECT_EQ(Game->RemainBallCount(), 3);
  EXPECT_EQ(IconsShown(), 2);

  // Two requests within one frame: the later one wins and places the only ball.
  StartTask(Game->AddBallRestartLevel());
  StartTask(Game->RestartLevel());
  Frames(1);
  EXPECT_EQ(Game->RemainBallCount(), 2) << "the add-ball retry was overtaken";
  EXPECT_EQ(Game->LiveBallCount(), 1);
  EXPECT_TRUE(Game->GameEnable);
}

TEST_F(LevelFlowTest, WinningStoresTheNextLevelAndTheLastLevelWrapsToTheFirst) {
  struct Case {
    int Level, MaxBefore;
    int CurAfter, MaxAfter;
  } cases[] = {{5, 10, 6, 10}, {10, 10, 11, 11}, {40, 40, 1, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Level);
    AddStarLevel(c.Level, 1, 0);
    Player().SetMaxLevel(c.MaxBefore);
    Load(c.Level);
    EXPECT_EQ(Player().CurLevel(), c.Level);
    PlayAllBalls();
    ASSERT_TRUE(Game->GameResult);
    EXPECT_EQ(Player().CurLevel(), c.CurAfter);
    EXPECT_EQ(Player().MaxLevel(), c.MaxAfter);
  }
  // Next after 40 is 41, which is level 1; this board has none, so the
  // nearest that loads (5) is played instead, and stored.
  LoadLanguageTable();
  LogCapture log;
  Game->LoadNextLevel();
  Seconds(2);
  EXPECT_EQ(Game->LevelID(), 5);
  EXPECT_EQ(Player().CurLevel(), 5);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No Level Asset! Path: Level/Level1"));
  EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "Level 1 could not be loaded. Playing level 5 instead.");
  EXPECT_EQ(LevelObjects(), 1) << "the old level is gone, the new one made";
  EXPECT_NE(Game->CurBall(), nullptr);

  // Above MaxLevel, LoadLevel itself goes to 1.
  AddStarLevel(1, 1, 0);
  Load(45);
  EXPECT_EQ(Game->LevelID(), 1);
  EXPECT_EQ(LevelObjects(), 1);
}

// A board that does not load never leaves the game without one: the nearest
// that loads (the next before the one before), and the player told; with
// none at all, a message and no board.
TEST_F(LevelFlowTest, ALevelThatDoesNotLoadGivesWayToTheNearestThatDoes) {
  struct Case {
    int Asked;
    std::vector<int> Boards;
    int Played;  // 0: none
  } cases[] = {{6, {5, 7}, 7}, {6, {4, 5}, 5}, {40, {2, 39}, 39}, {1, {3}, 3}, {0, {1}, 1}, {3, {}, 0}};
  LoadLanguageTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Asked);
    Levels.clear();
    for (int board : c.Boards) AddStarLevel(board, 1, 0);
    Game->UnloadLevel();
    Model::Instance().MessageBox().SetToastTips("");
    Load(c.Asked);
    EXPECT_EQ(Game->NoLevelLoads(), c.Played == 0);
    if (c.Played == 0) {
      EXPECT_EQ(LevelObjects(), 0);
      EXPECT_FALSE(Game->CurLevel);
      EXPECT_EQ(Model::Instance().MessageBox().TxContent(), "No level could be loaded. Please reinstall the game.");
      continue;
    }
    EXPECT_EQ(Game->LevelID(), c.Played);
    EXPECT_EQ(Player().CurLevel(), c.Played) << "the next launch resumes there";
    EXPECT_EQ(LevelObjects(), 1);
    EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "Level " + std::to_string(c.Asked) +
                                                              " could not be loaded. Playing level " +
                                                              std::to_string(c.Played) + " instead.");
    // And it plays: the ball goes and the attempt ends.
    PlayAllBalls();
    EXPECT_TRUE(Game->GameResult);
  }
}

TEST_F(LevelFlowTest, TheNewSkinOfferIsAskedAtMostOncePerRun) {
  AddStarLevel(1, 1, 5);
  AddStarLevel(2, 1, 5);
  // One coin under the 200 at which the offer appears.
  Player().SetPlayerCoin(199);
  Load(1);
  EXPECT_EQ(NewBallScreen->Shown, 0);
  Player().SetPlayerCoin(200);
  StartTask(Game->RestartLevel());
  Frames(1);
  EXPECT_EQ(NewBallScreen->Shown, 0) << "restarts never ask";
  // The coins suffice and this is a real load, so the offer comes up. The later click is also a
  // load with enough coins, but the offer has been made by then.
  Game->LoadNextLevel();
  Seconds(2);
  EXPECT_EQ(NewBallScreen->Shown, 1);
  Game->OnLevel_Clicked(1);
  Seconds(2);
  EXPECT_EQ(NewBallScreen->Shown, 1);
  // Three loads, three panels: the first, the next level and the click. The restart adds none.
  EXPECT_EQ(GameScreen->Shown, 3);
}

TEST_F(LevelFlowTest, OverlappingLevelRequestsLeaveOneLevelAndOneBall) {
  // The later request wins; the earlier load ends at its next wait.
  constexpr double kBefore = DropGame::kLoadWaitSeconds / 2;   // the first level is not made yet
  constexpr double kAfter = DropGame::kLoadWaitSeconds * 1.5;  // it is, and its first ball is still to come
  struct Case {
    const char* Name;
    double Delay;  // after the first load started
    int Clicked;
    int Level;
    bool Playing;  // a restart resumes play; a load leaves the panel's cover
    int PanelShows;
    std::vector<std::string> Requests;  // level assets fetched: a stopped load fetches none after its wait
  } cases[] = {
      {"another level before the first is made", kBefore, 2, 2, false, 1, {"Level/Level2"}},
      {"another level after the first is made", kAfter, 2, 2, false, 1, {"Level/Level1", "Level/Level2"}},
      {"the same level before it is made: nothing to restart", kBefore, 1, 1, false, 1, {"Level/Level1"}},
      {"the same level after it is made: a restart", kAfter, 1, 1, true, 0, {"Level/Level1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AddStarLevel(1, 2, 5);
    AddStarLevel(2, 3, 5);
    GameScreen->Shown = 0;
    LevelRequests.clear();
    StartTask(Game->LoadLevel(1));
    Seconds(c.Delay);
    Game->OnLevel_Clicked(c.Clicked);
    Seconds(3);
    EXPECT_EQ(LevelObjects(), 1);
    EXPECT_EQ(Game->CurLevel->GetGameObject().Name(), "Level" + std::to_string(c.Level));
    EXPECT_EQ(Game->LevelID(), c.Level);
    EXPECT_EQ(Player().CurLevel(), c.Level);
    EXPECT_EQ(Game->LiveBallCount(), 1);
    EXPECT_EQ(Game->CreatedBallCount() - static_cast<int>(Game->BallPoolCount()), 1);
    EXPECT_EQ(Game->GameEnable, c.Playing);
    EXPECT_EQ(GameScreen->Shown, c.PanelShows);
    EXPECT_EQ(LevelRequests, c.Requests);
    Game->LoadNextLevel();  // clears the board for the next case
    Seconds(0.1);
  }
}

TEST_F(LevelFlowTest, AWinLeftWithinItsTwoSecondsShowsNoResultOverTheNextAttempt) {
  // The result screen reads the board's counters; shown over another attempt
  // it would report that attempt, not the win.
  struct Case {
    const char* Name;
    int Clicked;
    bool Playing;
  } cases[] = {{"the same level: a restart", 1, true}, {"another level", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AddStarLevel(1, 1, 0);
    AddStarLevel(2, 2, 5);
    Audio().ClearPlayed();
    ResultScreen->Shown = 0;
    Load(1);
    PlayAllBalls();
    ASSERT_TRUE(Game->GameResult);
    Seconds(DropGame::kWinWaitSeconds / 2);
    Game->OnLevel_Clicked(c.Clicked);
    Seconds(3);
    EXPECT_EQ(ResultScreen->Shown, 0);
    EXPECT_EQ(Played("Win"), 0);
    EXPECT_FALSE(Game->GameResult);
    EXPECT_EQ(Game->LevelID(), c.Clicked);
    EXPECT_EQ(Game->GameEnable, c.Playing);
    EXPECT_NE(Game->CurBall(), nullptr);
    Game->LoadNextLevel();  // clears the board for the next case
    Seconds(0.1);
  }
}

}  // namespace
}  // namespace playtest
