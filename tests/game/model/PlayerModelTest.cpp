#include "game/model/PlayerModel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/StateTestSupport.h"
#include "engine/SqliteFault.h"
#include "game/core/GameConst.h"

namespace {

class PlayerModelTest : public StateTest {
 protected:
  PlayerModel& Player() { return Model::Instance().Player(); }
};

TEST_F(PlayerModelTest, FreshInstallDefaultsAreReadAndRecorded) {
  EXPECT_EQ(Player().CurLevel(), 1);
  EXPECT_EQ(Player().MaxLevel(), 1);
  EXPECT_EQ(Player().PlayerCoin(), 0);
  EXPECT_EQ(Player().BallSpriteID(), 0);
  EXPECT_FALSE(Player().RateComplete());
  EXPECT_EQ(Player().GetLevelStar(12), 0);

  EXPECT_EQ(Store().GetInt("cur_level"), 1);
  EXPECT_EQ(Store().GetInt("max_level"), 1);
  for (const char* key : {"player_coin", "ball_sprite_id", "rate_complete", "level_star12"}) {
    EXPECT_TRUE(Store().HasKey(key)) << key;
    EXPECT_EQ(Store().GetInt(key), 0) << key;
  }
}

// Values no version of the game writes, as a damaged or hand-edited store
// holds them: each reads as a level or skin that exists, so the first launch
// after still loads a board and draws its balls.
TEST_F(PlayerModelTest, ADamagedStoreReadsAsALevelAndASkinThatExist) {
  GameConst constants;  // 27 skins
  GameConst::Instance = &constants;
  const struct {
    const char* Key;
    int Stored, Read;
  } cases[] = {
      {"cur_level", 0, 1},       {"cur_level", -3, 1},      {"cur_level", 12, 12},
      {"max_level", 0, 1},       {"max_level", 40, 40},     {"ball_sprite_id", 99, 0},
      {"ball_sprite_id", 27, 0}, {"ball_sprite_id", -1, 0}, {"ball_sprite_id", 26, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Key << " = " << c.Stored);
    Store().SetInt(c.Key, c.Stored);
    const std::string key = c.Key;
    const int read = key == "cur_level"   ? Player().CurLevel()
                     : key == "max_level" ? Player().MaxLevel()
                                          : Player().BallSpriteID();
    EXPECT_EQ(read, c.Read);
  }
  Store().SetString("cur_level", "abc");  // not a number at all
  EXPECT_EQ(Player().CurLevel(), 1);
  GameConst::Instance = nullptr;
}

// Writing the value a property already holds: only CurLevel and BallSpriteID
// compare first.
TEST_F(PlayerModelTest, OnlyCurLevelAndBallSpriteIdSkipUnchangedWrites) {
  struct Case {
    const char* Name;
    std::function<void(PlayerModel&)> SetSame;
    int Writes;
  };
  const Case cases[] = {
      {"CurLevel", [](PlayerModel& p) { p.SetCurLevel(p.CurLevel()); }, 0},
      {"BallSpriteID", [](PlayerModel& p) { p.SetBallSpriteID(p.BallSpriteID()); }, 0},
      {"MaxLevel", [](PlayerModel& p) { p.SetMaxLevel(p.MaxLevel()); }, 1},
      {"PlayerCoin", [](PlayerModel& p) { p.SetPlayerCoin(p.PlayerCoin()); }, 1},
      {"RateComplete", [](PlayerModel& p) { p.SetRateComplete(p.RateComplete()); }, 1},
      {"LevelStar", [](PlayerModel& p) { p.SetLevelStar(3, p.GetLevelStar(3)); }, 1},
  };
  for (const Case& c : cases) {
    c.SetSame(Player());  // the first run records the default
    const int before = Prefs().WriteCount();
    c.SetSame(Player());
    EXPECT_EQ(Prefs().WriteCount() - before, c.Writes) << c.Name;
  }
  // A changed value is written by every setter.
  const int before = Prefs().WriteCount();
  Player().SetCurLevel(5);
  Player().SetBallSpriteID(4);
  EXPECT_EQ(Prefs().WriteCount() - before, 2);
  EXPECT_EQ(Store().GetInt("cur_level"), 5);
  EXPECT_EQ(Store().GetInt("ball_sprite_id"), 4);
}

TEST_F(PlayerModelTest, SkinZeroIsAlwaysUnlockedWithoutAKeyAndOthersStartLocked) {
  EXPECT_FALSE(Player().GetBallSpriteLockState(0));
  EXPECT_FALSE(Store().HasKey("ball_sprite_lock_state0"));

  EXPECT_TRUE(Player().GetBallSpriteLockState(3));
  EXPECT_EQ(Store().GetInt("ball_sprite_lock_state3"), 1);
  Player().SetBallSpriteLockState(3);
  EXPECT_FALSE(Player().GetBallSpriteLockState(3));
  Player().SetBallSpriteLockState(3);  // unlocking twice keeps it unlocked
  EXPECT_FALSE(Player().GetBallSpriteLockState(3));
  EXPECT_EQ(Store().GetInt("ball_sprite_lock_state3"), 0);
  EXPECT_TRUE(Player().GetBallSpriteLockState(26));

  // Index 0 is written when asked to, and still never read.
  Player().SetBallSpriteLockState(0);
  EXPECT_EQ(Store().GetInt("ball_sprite_lock_state0"), 0);
}

TEST_F(PlayerModelTest, ValuesAreStoredAsGivenAndTheLastStarCountWins) {
  Player().SetLevelStar(4, 3);
  Player().SetLevelStar(4, 1);
  EXPECT_EQ(Player().GetLevelStar(4), 1);
  EXPECT_EQ(Store().GetInt("level_star4"), 1);
  Player().SetPlayerCoin(-50);
  EXPECT_EQ(Player().PlayerCoin(), -50);
}

// The progress keys survive a restart of the app: a first process writes
// them and ends without closing its store, the way a killed app ends, and
// this one, as the next launch, opens the file afresh.
// A launch on which the store does not open (a disk not mounted yet): the
// run reads the defaults and wins level 1, and the store opens while it
// still runs. The file's level 6, 54 coins stay, and the win's coins are
// added to them.
TEST_F(PlayerModelTest, ARunThatCouldNotReadTheStoreReplacesNothingInIt) {
  Player().SetCurLevel(6);
  Player().SetMaxLevel(6);
  Player().SetPlayerCoin(54);
  {
    SqliteFault unmounted(SqliteFault::Kind::NothingOpens);
    ReopenStore();
    ResetSingletons();
    ASSERT_EQ(Player().CurLevel(), 1);
    EXPECT_EQ(Player().PlayerCoin(), 0);
    EXPECT_TRUE(Player().GetBallSpriteLockState(3));
    PlayerPrefManager::Instance().SaveTogether([&] {  // as a win of level 1 saves
      Player().SetCurLevel(2);
      if (2 > Player().MaxLevel()) Player().SetMaxLevel(2);
      Player().AddPlayerCoin(11);
    });
    EXPECT_EQ(Player().PlayerCoin(), 11);
  }
  Player().SetRateComplete(true);  // the next save, with the store back
  EXPECT_FALSE(Store().Unsaved());
  ReopenStore();
  ResetSingletons();
  EXPECT_EQ(Player().CurLevel(), 6);
  EXPECT_EQ(Player().MaxLevel(), 6);
  EXPECT_EQ(Player().PlayerCoin(), 65);
  EXPECT_TRUE(Player().RateComplete());
}

TEST_F(PlayerModelTest, ProgressSurvivesARestartOfTheProcess) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no second process";
#endif
  engine::Services::SetStore(nullptr);  // no connection of ours lives across the fork
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
    PlayerModel& player = Model::Instance().Player();
    player.SetCurLevel(7);
    player.SetMaxLevel(9);
    player.SetPlayerCoin(1234);
    player.SetBallSpriteID(5);
    player.SetBallSpriteLockState(5);
    player.SetLevelStar(7, 2);
    player.SetRateComplete(true);
    Model::Instance().Game().SetSoundEnable(false);
    Model::Instance().Ads().RemoveAds();
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing process failed";

  ReopenStore();
  ResetSingletons();
  PlayerModel& player = Model::Instance().Player();
  EXPECT_EQ(player.CurLevel(), 7);
  EXPECT_EQ(player.MaxLevel(), 9);
  EXPECT_EQ(player.PlayerCoin(), 1234);
  EXPECT_EQ(player.BallSpriteID(), 5);
  EXPECT_FALSE(player.GetBallSpriteLockState(5));
  EXPECT_TRUE(player.GetBallSpriteLockState(6));
  EXPECT_EQ(player.GetLevelStar(7), 2);
  EXPECT_TRUE(player.RateComplete());
  EXPECT_FALSE(Model::Instance().Game().SoundEnable());
  EXPECT_TRUE(Model::Instance().Game().MusicEnable());
  EXPECT_FALSE(Model::Instance().Ads().AdsEnable());
}

}  // namespace
