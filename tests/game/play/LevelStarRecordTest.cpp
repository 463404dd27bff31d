// A win records the level's stars for the level select, keeping the best
// attempt; a loss records nothing.
#include "PlayFixture.h"
#include "game/model/Model.h"

namespace playtest {
namespace {

class LevelStarRecordTest : public PlayFixture {};

TEST_F(LevelStarRecordTest, AWinKeepsTheBestStarCountAndALossKeepsWhatWasThere) {
  struct Case {
    const char* Name;
    int Target;  // 1: won with the one ball, 2: lost
    int Before;  // stars recorded before the attempt
    int After;
  } cases[] = {
      {"first win", 1, 0, 1},
      {"a better record stays", 1, 3, 3},
      {"a loss records nothing", 2, 0, 0},
  };
  PlayerModel& player = Model::Instance().Player();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A star on the straight drop, then the target.
    AddLevel(1, 1, [&](engine::GameObject& rRoot, Level& rLevel) {
      kit::AddStar(rRoot, "Star", {0, 5, 0});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, c.Target);
    });
    player.SetCurLevel(1);
    player.SetLevelStar(1, c.Before);
    Load(1);
    ShootDown();
    ASSERT_TRUE(PlayOutShot());
    ASSERT_EQ(Game->CollectStarCount(), 1);
    EXPECT_EQ(player.GetLevelStar(1), c.After);
    Seconds(2.5);
    Game->LoadNextLevel();
    Seconds(0.1);
  }
}

TEST_F(LevelStarRecordTest, WinningALevelAgainAfterARetryRecordsOnItAndUnlocksOnlyTheNext) {
  // The first win has already stored the next level as the one to resume;
  // the second must still count from the level on the board.
  AddLevel(3, 1, [](engine::GameObject& rRoot, Level& rLevel) {
    kit::AddStar(rRoot, "Star", {0, 5, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 1);
  });
  PlayerModel& player = Model::Instance().Player();
  player.SetCurLevel(3);
  player.SetMaxLevel(3);
  Load(3);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(testing::Message() << "win " << attempt);
    ShootDown();
    ASSERT_TRUE(PlayOutShot());
    ASSERT_TRUE(Game->GameResult);
    EXPECT_EQ(player.CurLevel(), 4);
    EXPECT_EQ(player.MaxLevel(), 4);
    EXPECT_EQ(player.GetLevelStar(3), 1);
    EXPECT_EQ(player.GetLevelStar(4), 0);
    engine::StartTask(Game->RestartLevel());  // the result screen's retry
    Frames(1);
  }
}

}  // namespace
}  // namespace playtest
