/*
 * Checks that the GameModel switches reach the preference store and that vibration respects its
 * own switch. One test runs the same steps over a table of key, getter and setter, telling a real
 * change from a repeat by counting store writes. The other replaces the device with a headless one
 * that counts vibrations.
 */
#include "game/model/GameModel.h"

#include <functional>

#include "game/StateTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/HeadlessDevice.h"

namespace {

class GameModelTest : public StateTest {
 protected:
  GameModel& Game() { return Model::Instance().Game(); }
};

struct Setting {
  const char* Key;
  bool (GameModel::*Get)() const;
  void (GameModel::*Set)(bool);
};

const Setting kSettings[] = {
    {"music_enable", &GameModel::MusicEnable, &GameModel::SetMusicEnable},
    {"sound_enable", &GameModel::SoundEnable, &GameModel::SetSoundEnable},
    {"vibrate_enable", &GameModel::VibrateEnable, &GameModel::SetVibrateEnable},
    {"rate_enable", &GameModel::RateEnable, &GameModel::SetRateEnable},
};

TEST_F(GameModelTest, EverySwitchStartsOnAndWritesOnlyOnAChange) {
  for (const Setting& s : kSettings) {
    int before = Prefs().WriteCount();
    (Game().*s.Set)(true);  // the getter records the default; nothing else
    EXPECT_EQ(Prefs().WriteCount() - before, 1) << s.Key;
    EXPECT_TRUE((Game().*s.Get)()) << s.Key;
    EXPECT_EQ(Store().GetInt(s.Key), 1) << s.Key;

    // Of the two equal calls only the first changes the stored 1 to 0, so the count rises by 1,
    // not 2.
    before = Prefs().WriteCount();
    (Game().*s.Set)(false);
    (Game().*s.Set)(false);
    EXPECT_EQ(Prefs().WriteCount() - before, 1) << s.Key;
    EXPECT_FALSE((Game().*s.Get)()) << s.Key;
    EXPECT_EQ(Store().GetInt(s.Key), 0) << s.Key;
  }
}

TEST_F(GameModelTest, VibrateAsksTheDeviceOnlyWhenVibrationIsOn) {
  auto device = std::make_unique<engine::HeadlessDevice>();
  // Taken before the move, which leaves device null; the counter is read through this reference
  // afterwards.
  engine::HeadlessDevice& headless = *device;
  engine::Services::SetDevice(std::move(device));
  engine::LogCapture quiet;

  Game().Vibrate();
  EXPECT_EQ(headless.VibrateCount(), 1);
  Game().SetVibrateEnable(false);
  Game().Vibrate();
  EXPECT_EQ(headless.VibrateCount(), 1);
}

}  // namespace
