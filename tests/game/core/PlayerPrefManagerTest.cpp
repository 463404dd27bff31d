#include "game/core/PlayerPrefManager.h"

#include "game/StateTestSupport.h"
#include "engine/core/Log.h"

namespace {

using PlayerPrefManagerTest = StateTest;

TEST_F(PlayerPrefManagerTest, ReadOfAnAbsentKeyRecordsTheDefault) {
  EXPECT_EQ(Prefs().GetInt("coins", 7), 7);
  EXPECT_TRUE(Prefs().HasKey("coins"));
  EXPECT_EQ(Prefs().GetInt("coins", 0), 7);

  EXPECT_FLOAT_EQ(Prefs().GetFloat("volume", 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("volume", 1.0f), 0.25f);

  EXPECT_EQ(Prefs().GetString("name", "ball"), "ball");
  EXPECT_EQ(Prefs().GetString("name", ""), "ball");
  EXPECT_EQ(Prefs().WriteCount(), 3);  // one default each, later reads write nothing
}

TEST_F(PlayerPrefManagerTest, BooleansAreOneAndZeroAndOnlyOneIsTrue) {
  EXPECT_TRUE(Prefs().GetBool("on", true));
  EXPECT_EQ(Store().GetInt("on"), 1);
  EXPECT_FALSE(Prefs().GetBool("off", false));
  EXPECT_EQ(Store().GetInt("off"), 0);

  for (int stored : {2, -1, 0}) {
    Prefs().SaveInt("flag", stored);
    EXPECT_FALSE(Prefs().GetBool("flag", true)) << stored;
  }
  Prefs().SaveBool("flag", true);
  EXPECT_EQ(Prefs().GetInt("flag", 5), 1);
}

TEST_F(PlayerPrefManagerTest, HasKeySeesKeysWrittenWithZeroOrEmpty) {
  EXPECT_FALSE(Prefs().HasKey("never"));
  Prefs().SaveInt("zero", 0);
  Prefs().SaveString("empty", "");
  EXPECT_TRUE(Prefs().HasKey("zero"));
  EXPECT_TRUE(Prefs().HasKey("empty"));
}

TEST_F(PlayerPrefManagerTest, SavesAlwaysWriteAndUseTheStoreOfTheMoment) {
  Prefs().SaveInt("k", 4);
  Prefs().SaveInt("k", 4);
  EXPECT_EQ(Prefs().WriteCount(), 2);

  // Nothing is cached: a store swapped in is used at once.
  engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/other.db"));
  EXPECT_FALSE(Prefs().HasKey("k"));
  EXPECT_EQ(Prefs().GetInt("k", 9), 9);
}

// A store that cannot write (here: its folder cannot be made) must not turn
// the defaults into zeros: level 0, every switch off, every skin unlocked.
TEST_F(PlayerPrefManagerTest, DefaultsHoldWhenTheStoreCannotWrite) {
  WriteAsset("blocker", "a file where the store's folder would be");
  engine::LogCapture log;
  engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/assets/blocker/store.db"));
  EXPECT_EQ(Prefs().GetInt("cur_level", 1), 1);
  EXPECT_TRUE(Prefs().GetBool("music_enable", true));
  EXPECT_FALSE(Prefs().GetBool("rate_complete", false));
  EXPECT_FLOAT_EQ(Prefs().GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(Prefs().GetString("name", "ball"), "ball");
  EXPECT_EQ(Model::Instance().Player().CurLevel(), 1);
  EXPECT_TRUE(Model::Instance().Player().GetBallSpriteLockState(3));
  EXPECT_TRUE(engine::Services::Store().Unsaved());                        // held for the next try
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be opened"));  // the store says so
}

}  // namespace
