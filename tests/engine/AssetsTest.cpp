/*
 * Checks how Assets finds, reads, lists and parses files, against a throwaway folder that each
 * test fills itself. The root is process-wide state: the fixture points it at the temporary tree
 * before a test and drops that setting afterwards. Asset paths are relative to the root and carry
 * no extension, and the same form comes back from List and appears in parse errors. A missing file
 * gives an empty result, while malformed JSON throws AssetError.
 */
#include "engine/assets/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ScopedEnv.h"
#include "engine/core/Paths.h"
#include "TestPaths.h"

using engine::AssetError;
using engine::Assets;
namespace fs = std::filesystem;

namespace {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mTemp = engine::Paths::TempFolder("assets-test-");
    // The root is one level below the temporary folder, so a test can put a file beside it,
    // outside the root but still cleaned up.
    mRoot = mTemp + "/assets";
    Assets::SetRoot(mRoot);
  }
  void TearDown() override {
    Assets::SetRoot("");
    fs::remove_all(mTemp);
  }
  // Paths here start at the temporary folder, not at the root, so files meant as assets need the
  // "assets/" prefix.
  void Write(const std::string& rRelative, const std::string& rText) {
    fs::path file = fs::path(mTemp) / rRelative;
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before Assets reads it.
    std::ofstream(file, std::ios::binary) << rText;
  }
  std::string mTemp;
  std::string mRoot;
};

TEST_F(AssetsTest, LoadTextPrefersJsonThenTxt) {
  Write("assets/Config/Language.json", "{\"en\": 1}");
  Write("assets/Config/Language.txt", "plain");
  Write("assets/Config/Credits.txt", "Thanks\n");

  auto language = Assets::LoadText("Config/Language");
  ASSERT_TRUE(language);
  EXPECT_EQ(language->Name, "Language");
  EXPECT_EQ(language->Text, "{\"en\": 1}");

  auto credits = Assets::LoadText("Config/Credits");
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->Name, "Credits");
  EXPECT_EQ(credits->Text, "Thanks\n");

  EXPECT_FALSE(Assets::LoadText("Config/Missing"));
  EXPECT_FALSE(Assets::LoadJson("Config/Missing"));
  EXPECT_EQ(Assets::FilePath("Config/Language", ".json"), mRoot + "/Config/Language.json");
}

TEST_F(AssetsTest, LoadJsonParses) {
  // The escapes are the UTF-8 bytes of an accented e. A hex escape runs on through any hex digits
  // after it; the "t" is none, so it ends there.
  Write("assets/Level/Level3.json", "{\"pins\": [1, 2], \"name\": \"\xC3\xA9t\xC3\xA9\"}");
  auto level = Assets::LoadJson("Level/Level3");
  ASSERT_TRUE(level);
  EXPECT_EQ((*level)["pins"].size(), 2u);
  EXPECT_EQ((*level)["name"], "\xC3\xA9t\xC3\xA9");
}

TEST_F(AssetsTest, MalformedJsonNamesPathLineAndColumn) {
  struct Case {
    const char* Text;
    const char* Prefix;
    const char* Reason = "syntax error";
  };
  // Lines and columns count from 1. Input that ends too early is reported one past its last
  // character: five characters give column 6. A "\r\n" counts as one line break. For the oversized
  // number the column is that of its last character: 1e400 fills columns 16 to 20.
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  x\n}", "Level/Level3: line 3, column 3: "},
      {"{\"a\":", "Level/Level3: line 1, column 6: "},
      {"", "Level/Level3: line 1, column 1: "},
      {"[1, 2]\n\n}", "Level/Level3: line 3, column 1: "},
      {"{\"a\": 1}\r\n{", "Level/Level3: line 2, column 1: "},
      // Too large for a double: nlohmann reports it without a position.
      {"{\n  \"BallCount\": 1e400\n}", "Level/Level3: line 2, column 20: ", "number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    try {
      Assets::ParseJson(c.Text, "Level/Level3");
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const AssetError& e) {
      std::string message = e.what();
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(message.rfind(c.Prefix, 0), 0u) << message;
      // The reason is nlohmann's, without its own prefix and position.
      EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
  }

  Write("assets/Level/Bad.json", "[1,\n 2,,]");
  try {
    Assets::LoadJson("Level/Bad");
    ADD_FAILURE() << "no error from a malformed file";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Level/Bad: line 2, column 4: ", 0), 0u) << e.what();
  }
}

TEST_F(AssetsTest, PathsLeavingTheRootAreAbsent) {
  // The file really exists, so an empty result for "../secret" shows that the path was refused,
  // not that nothing was there.
  Write("secret.json", "{}");  // beside the root, reachable with ".."
  Write("assets/Level/Level1.json", "{}");
  const char* paths[] = {"../secret", "Level/../../secret", "/etc/passwd", "", ".."};
  for (const char* path : paths) {
    EXPECT_FALSE(Assets::LoadText(path)) << path;
    EXPECT_FALSE(Assets::LoadJson(path)) << path;
    EXPECT_EQ(Assets::FilePath(path, ".json"), "") << path;
  }
  EXPECT_TRUE(Assets::List("..", ".json").empty());
  EXPECT_TRUE(Assets::List("/", ".json").empty());
}

TEST_F(AssetsTest, ListGivesDirectFilesWithTheExtensionSortedByName) {
  Write("assets/Level/Level2.json", "{}");
  Write("assets/Level/Level10.json", "{}");
  Write("assets/Level/Level1.json", "{}");
  Write("assets/Level/Notes.txt", "");
  Write("assets/Level/Old/Level0.json", "{}");
  // A folder whose name ends in the extension must not be listed as a file.
  fs::create_directories(mRoot + "/Level/Folder.json");
  Write("assets/Top.json", "{}");

  // Names sort as text, not by number, so Level10 comes before Level2. Old/Level0 is left out
  // because List does not go into subfolders.
  EXPECT_EQ(Assets::List("Level", ".json"),
            (std::vector<std::string>{"Level/Level1", "Level/Level10", "Level/Level2"}));
  EXPECT_EQ(Assets::List("Level", ".txt"), (std::vector<std::string>{"Level/Notes"}));
  // An empty folder name means the root itself here, although LoadText refuses an empty path.
  EXPECT_EQ(Assets::List("", ".json"), (std::vector<std::string>{"Top"}));
  EXPECT_TRUE(Assets::List("Missing", ".json").empty());
  // What List gives, LoadText takes.
  EXPECT_TRUE(Assets::LoadText(Assets::List("Level", ".json").front()));
}

TEST_F(AssetsTest, RootComesFromSettingThenEnvironmentThenSourceTree) {
  EXPECT_EQ(Assets::Root(), mRoot);
  {
    ScopedEnv env("DROPGAME_ASSETS", "/opt/dropgame/assets");
    // The variable's value is taken as it stands; the test makes no such folder.
    EXPECT_EQ(Assets::DiscoverRoot(), "/opt/dropgame/assets");
  }
  ScopedEnv env("DROPGAME_ASSETS", nullptr);
  // Test binaries live under the source tree, so the search up from the
  // executable and the fallback both land on the source assets.
  EXPECT_EQ(Assets::DiscoverRoot(), std::string(DROPGAME_SOURCE_DIR) + "/assets");
  // An empty root removes the setting, after which Root gives what DiscoverRoot finds.
  Assets::SetRoot("");
  EXPECT_EQ(Assets::Root(), Assets::DiscoverRoot());
}

}  // namespace
