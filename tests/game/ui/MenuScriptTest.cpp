// The menu screens driven through scripted play, as QA would: the flows
// that cross the store, the settings and the level select, and what the
// next launch finds in the store file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "game/script/ScriptRunner.h"

namespace {

// Plays whole launches through the script runner and checks what they print and what they save. A
// launch leaves its state in one store file in a folder made for the test, and that file is all
// that links one launch to the next. Seed fills it before a launch, Run plays a script on it and
// returns the events, and Stored reads it back afterwards. Texts and Shown reduce the events to
// the values that a test compares.
class MenuScriptTest : public testing::Test {
 protected:
  void SetUp() override { mFolder = engine::Paths::TempFolder("menu-script-"); }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  std::string StorePath() const { return mFolder + "/store.db"; }

  // The player's progress before the launch.
  void Seed(const std::vector<std::pair<std::string, int>>& rValues) {
    // The store is a local, so it is destroyed when Seed returns, before Run hands the same path
    // to the runner.
    engine::KeyValueStore store(StorePath());
    for (const auto& [key, value] : rValues) store.SetInt(key, value);
  }
  // Opens the file anew for each key, so the value comes from what was saved and not from anything
  // the finished run held in memory.
  int Stored(const std::string& rKey) const { return engine::KeyValueStore(StorePath()).GetInt(rKey); }

  // One launch playing the script on the shared store; the printed events.
  std::vector<nlohmann::json> Run(const std::string& rScript) {
    ScriptRunner::Settings settings;
    // Fixed to English because the tests compare toast texts word for word.
    settings.Language = "en";
    settings.StorePath = StorePath();
    std::ostringstream out, err;
    std::istringstream script(rScript);
    // The runner is a temporary that is gone at the end of this statement, so the store is read
    // only after the launch has ended. A non-zero result records a failure with the error text,
    // but the events printed so far are still parsed.
    EXPECT_EQ(ScriptRunner(out, err, settings).Run(script, "test"), 0) << err.str();
    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    // The runner prints one JSON object per line; a line that is not JSON makes parse throw, which
    // fails the test.
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }

  // Values that are not strings are returned as their JSON text, so a level id of 2 becomes "2"
  // and can be compared like a caption. Every event of the chosen kind must carry rField, since
  // operator[] on a const json object does not allow a missing key.
  static std::vector<std::string> Texts(const std::vector<nlohmann::json>& rEvents, const std::string& rEvent,
                                        const std::string& rField) {
    std::vector<std::string> texts;
    for (const auto& e : rEvents) {
      if (e["event"] == rEvent)
        texts.push_back(e[rField].is_string() ? e[rField].get<std::string>() : e[rField].dump());
    }
    return texts;
  }
  // The last report about the screen wins, so this is its state at the end of the run. A screen
  // that was never reported counts as hidden.
  static bool Shown(const std::vector<nlohmann::json>& rEvents, const std::string& rScreen) {
    bool shown = false;
    for (const auto& e : rEvents) {
      if (e["event"] == "screen" && e["type"] == rScreen) shown = e["shown"];
    }
    return shown;
  }

  std::string mFolder;
};

// Each run begins with this, so the calls that follow it find the first level loaded.
constexpr const char* kStart = "start\ncomply 500\nuntil level 5\n";

TEST_F(MenuScriptTest, SkinsBoughtAndChosenAndSettingsFlippedAreThereAtTheNextLaunch) {
  // 450 coins pay for two skins at 200 each and leave 50, too few for a third.
  Seed({{"player_coin", 450}});
  auto events = Run(std::string(kStart) +
                    "wait 0.1\n"
                    "call NewBallView.OnUnlock_Clicked\n"  // the offer: skin 1, free
                    "call GameView.OnBtnStore_Clicked\n"
                    "call StoreView.OnBtnCell_Clicked 2\n"
                    "call StoreView.OnBtnUnlock_Clicked\n"  // 450 -> 250
                    "call StoreView.OnBtnCell_Clicked 3\n"
                    "call StoreView.OnBtnUnlock_Clicked\n"  // 250 -> 50
                    "call StoreView.OnBtnCell_Clicked 4\n"
                    "call StoreView.OnBtnUnlock_Clicked\n"  // 50: refused
                    "call StoreView.OnBtnCell_Clicked 3\n"
                    "call StoreView.OnBtnClose_Clicked\n"
                    "call GameView.OnBtnSet_Clicked\n"
                    "call SetView.OnBtnMuteMusic_Clicked\n"
                    "call SetView.OnBtnMuteVibrate_Clicked\n"
                    "call SetView.OnBtnClose_Clicked\n");
  // Comparing the whole list also proves that neither of the two paid unlocks raised a toast.
  EXPECT_EQ(Texts(events, "toast", "text"), (std::vector<std::string>{"Not enough coins!"}));
  int unlocks = 0;
  for (const std::string& s : Texts(events, "sound", "name")) unlocks += s == "Unlock";
  // Skins 1, 2 and 3 all end up unlocked, yet the sound is expected twice, as many times as coins
  // were spent.
  EXPECT_EQ(unlocks, 2);
  EXPECT_TRUE(Shown(events, "Game"));
  EXPECT_FALSE(Shown(events, "Store"));
  EXPECT_FALSE(Shown(events, "Setting"));

  // A lock state of 0 is unlocked and 1 is locked, so skin 4 stays at 1 after the refusal. The
  // skin in use is 3 because the script selects that cell again before closing the store. The
  // sound switch is never pressed and must stay at 1 while music and vibration go to 0.
  struct Key {
    const char* Name;
    int Value;
  } expected[] = {{"player_coin", 50},
                  {"ball_sprite_id", 3},
                  {"ball_sprite_lock_state1", 0},
                  {"ball_sprite_lock_state2", 0},
                  {"ball_sprite_lock_state3", 0},
                  {"ball_sprite_lock_state4", 1},
                  {"music_enable", 0},
                  {"sound_enable", 1},
                  {"vibrate_enable", 0}};
  for (const Key& k : expected) EXPECT_EQ(Stored(k.Name), k.Value) << k.Name;

  // The next launch: no offer below the price, and the store opens on the
  // skin in use, so closing it changes nothing.
  events = Run(std::string(kStart) +
               "wait 0.1\n"
               "call GameView.OnBtnStore_Clicked\n"
               "call StoreView.OnBtnClose_Clicked\n");
  EXPECT_FALSE(Shown(events, "NewBall"));
  EXPECT_EQ(Stored("ball_sprite_id"), 3);
  // The second launch never opens the settings, so a default written over the saved choice at
  // start-up would show here.
  EXPECT_EQ(Stored("music_enable"), 0);
}

TEST_F(MenuScriptTest, TheLevelSelectPlaysAnUnlockedLevelAndRefusesALockedOne) {
  // Level 5 is the highest one reached, so 6 is the first locked level. The launch starts on level
  // 2, which keeps the level loaded at start apart from the one picked later.
  Seed({{"max_level", 5}, {"cur_level", 2}});
  // LevelBtn calls take the button's index from 0, so 5 is level 6 and 4 is level 5. Paging
  // forward and back in between checks that the reused buttons get their first-page numbers again:
  // on the second page, index 4 would be level 21.
  auto events = Run(std::string(kStart) +
                    "call GameView.OnBtnSet_Clicked\n"
                    "call SetView.OnBtnLevel_Clicked\n"
                    "call LevelBtn.OnBtn_Clicked 5\n"  // level 6
                    "call LevelView.OnNextBtn_Clicked\n"
                    "call LevelView.OnPreBtn_Clicked\n"
                    "call LevelBtn.OnBtn_Clicked 4\n"  // level 5
                    "until level 5\n"
                    "wait 2.5\n");
  EXPECT_EQ(Texts(events, "toast", "text"), (std::vector<std::string>{"Level locked!"}));
  // Only the launch's level and the picked one were loaded; the refused level 6 would appear here
  // as a third id.
  EXPECT_EQ(Texts(events, "level", "id"), (std::vector<std::string>{"2", "5"}));
  EXPECT_FALSE(Shown(events, "Level"));
  EXPECT_TRUE(Shown(events, "Game"));
  EXPECT_EQ(Stored("cur_level"), 5);
}

TEST_F(MenuScriptTest, EachWatchedStoreVideoCreditsItsCoinsOnceAndAnUnwatchedOneNothing) {
  // Of the four presses on the video button, the first finds no video, the next two are watched to
  // the end and the last is closed early. The wait after Ads.Auto 1 gives a video time to load
  // before the second press.
  auto events = Run(std::string(kStart) +
                    "call GameView.OnBtnStore_Clicked\n"
                    "call StoreView.OnBtnAds_Clicked\n"  // nothing loaded yet: the toast
                    "call Ads.Auto 1\n"
                    "wait 0.5\n"
                    "call StoreView.OnBtnAds_Clicked\n"
                    "wait 0.5\n"
                    "call StoreView.OnBtnAds_Clicked\n"
                    "wait 0.5\n"
                    "call Ads.Auto 0\n"  // the next video waits for the player
                    "call StoreView.OnBtnAds_Clicked\n"
                    "wait 0.5\n"
                    "call Ads.Watch 0\n"  // closed early: no reward
                    "wait 0.5\n"
                    "call StoreView.OnBtnClose_Clicked\n");
  // Closed early, the player is told why nothing came.
  EXPECT_EQ(Texts(events, "toast", "text"),
            (std::vector<std::string>{"No video available right now. Please try again later.",
                                      "Watch the whole video to get the reward."}));
  // The store starts empty and two watched videos bring 40 coins each, 2 * 40 = 80. Crediting each
  // of them twice would give 160, and a reward for the one closed early would give 120.
  EXPECT_EQ(Stored("player_coin"), 80);
}

}  // namespace
