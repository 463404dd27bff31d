/*
 * Checks the process-wide access point for audio, device and store. A service that was not set is
 * supplied on demand, headless for audio and device and opened from a file for the store; a setter
 * replaces it, and Reset drops what is held. Because this state outlives a single test, the
 * fixture resets it before and after each one.
 */
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedEnv.h"
#include "engine/core/Paths.h"
#include "engine/services/HeadlessAudio.h"
#include "engine/services/HeadlessDevice.h"

using engine::Services;
namespace fs = std::filesystem;

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("services-test-");
    Services::Reset();
  }
  void TearDown() override {
    // Lets go of the store before the folder with its file is removed.
    Services::Reset();
    fs::remove_all(mFolder);
  }
  std::string mFolder;
};

TEST_F(ServicesTest, DefaultsAreHeadlessAndResetMakesThemFresh) {
  auto* audio = dynamic_cast<engine::HeadlessAudio*>(&Services::Audio());
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(dynamic_cast<engine::HeadlessDevice*>(&Services::Device()), nullptr);
  // The same address again: the default is made once and kept, not built on each call.
  EXPECT_EQ(&Services::Audio(), audio);
  // Leaves a trace in both services, so that the checks after Reset can tell new objects from the
  // old ones.
  audio->Play("Shot");
  Services::Device().SetLanguageOverride("de");

  Services::Reset();
  auto* fresh = dynamic_cast<engine::HeadlessAudio*>(&Services::Audio());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Played().empty());
  EXPECT_NE(Services::Device().SystemLanguage(), "de");
}

TEST_F(ServicesTest, SetReplacesAndNullGoesBackToHeadless) {
  auto audio = std::make_unique<engine::HeadlessAudio>();
  audio->SetSoundMuted(true);
  // Taken before the move, which leaves the unique pointer empty.
  engine::IAudio* set = audio.get();
  Services::SetAudio(std::move(audio));
  EXPECT_EQ(&Services::Audio(), set);
  Services::SetAudio(nullptr);
  EXPECT_FALSE(Services::Audio().SoundMuted());

  auto device = std::make_unique<engine::HeadlessDevice>();
  engine::IDevice* setDevice = device.get();
  Services::SetDevice(std::move(device));
  EXPECT_EQ(&Services::Device(), setDevice);
}

TEST_F(ServicesTest, StoreOpensLazilyAtTheDefaultPathAndResetUnsetsIt) {
  std::string first = mFolder + "/first.db";
  std::string second = mFolder + "/second.db";
  {
    ScopedEnv env("DROPGAME_STORE", first.c_str());
    EXPECT_FALSE(fs::exists(first));  // nothing opened before first use
    EXPECT_EQ(Services::Store().Path(), first);
    Services::Store().SetInt("Coins", 3);
  }
  ScopedEnv env("DROPGAME_STORE", second.c_str());
  EXPECT_EQ(Services::Store().Path(), first);  // kept until reset
  Services::Reset();
  EXPECT_EQ(Services::Store().Path(), second);
  // Coins was written to the first file only, so zero shows that the second store is really
  // another one.
  EXPECT_EQ(Services::Store().GetInt("Coins"), 0);

  Services::SetStore(std::make_unique<engine::KeyValueStore>(first));
  EXPECT_EQ(Services::Store().GetInt("Coins"), 3);
}

}  // namespace
