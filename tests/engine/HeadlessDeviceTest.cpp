#include "engine/services/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using engine::HeadlessDevice;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

TEST(HeadlessDeviceTest, LocaleBecomesLanguageTag) {
  // The encoding after "." and the modifier after "@" are dropped and "_" becomes "-", so
  // "ja_JP.eucJP@mod" gives "ja-JP". "C" and "POSIX" name no language and fall back to English.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"},
      {"zh_TW", "zh-TW"},
      {"zh_CN.GB2312", "zh-CN"},
      {"ja_JP.eucJP@mod", "ja-JP"},
      {"fr", "fr"},
      {"sr_RS@latin", "sr-RS"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", "en"},
  };
  for (const auto& [locale, tag] : cases) EXPECT_EQ(HeadlessDevice::TagFromLocale(locale), tag) << locale;
}

TEST(HeadlessDeviceTest, LanguageComesFromOverrideThenGameVariableThenLocale) {
  // Clears the four variables first, so the locale of the machine running the test cannot decide
  // the result.
  ScopedEnv game("DROPGAME_LANG", nullptr);
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", nullptr);
  HeadlessDevice device;
  EXPECT_EQ(device.SystemLanguage(), "en");
  // From here each step sets a stronger source while the weaker ones stay set, so every new answer
  // proves precedence. The same device object answers differently each time, so it must not cache
  // the language.
  setenv("LANG", "ko_KR.UTF-8", 1);
  EXPECT_EQ(device.SystemLanguage(), "ko-KR");
  setenv("LC_MESSAGES", "es_ES", 1);
  EXPECT_EQ(device.SystemLanguage(), "es-ES");
  setenv("LC_ALL", "pt_BR.UTF-8", 1);
  EXPECT_EQ(device.SystemLanguage(), "pt-BR");
  // This value is a language tag already and comes back unchanged.
  setenv("DROPGAME_LANG", "zh-Hant-TW", 1);
  EXPECT_EQ(device.SystemLanguage(), "zh-Hant-TW");
  device.SetLanguageOverride("ja");
  EXPECT_EQ(device.SystemLanguage(), "ja");
  device.SetLanguageOverride("");
  EXPECT_EQ(device.SystemLanguage(), "zh-Hant-TW");
}

class HeadlessDeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("device-test-");
    // The data folder is a setting of the whole process; TearDown resets it before deleting the
    // folder.
    engine::Paths::SetDataFolder(mFolder);
  }
  void TearDown() override {
    engine::Paths::SetDataFolder("");
    fs::remove_all(mFolder);
  }
  std::string mFolder;
};

TEST_F(HeadlessDeviceIdTest, IdentifierIsMadeOnceAndReadBackLater) {
  std::string id = HeadlessDevice().UniqueIdentifier();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(HeadlessDevice().UniqueIdentifier(), id);  // a later run

  std::string stored;
  // Reading with >> stops at white space, so the check holds with or without a line end in the
  // file.
  std::ifstream(mFolder + "/device_id") >> stored;
  EXPECT_EQ(stored, id);

  // Another device (data folder) gets its own.
  std::string other = engine::Paths::TempFolder("device-test-");
  engine::Paths::SetDataFolder(other);
  EXPECT_NE(HeadlessDevice().UniqueIdentifier(), id);
  fs::remove_all(other);
}

TEST_F(HeadlessDeviceIdTest, SpoiltIdentifierFileIsReplaced) {
  // Nine characters and not hexadecimal, so it cannot pass for an identifier. The second device at
  // the end shows that the replacement was written to the file and not just held in memory.
  std::ofstream(mFolder + "/device_id") << "not-an-id";
  HeadlessDevice device;
  std::string id = device.UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(id, "not-an-id");
  EXPECT_EQ(HeadlessDevice().UniqueIdentifier(), id);
}

TEST(HeadlessDeviceTest, VibrateAndOpenUrlAreCountedAndLogged) {
  // Starts capturing before the calls, whose log lines are checked below.
  engine::LogCapture log;
  HeadlessDevice device;
  device.Vibrate();
  device.Vibrate();
  device.OpenURL("https://example.com/privacy");
  EXPECT_EQ(device.VibrateCount(), 2);
  EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Vibrate"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Open URL: https://example.com/privacy"));
}

}  // namespace
