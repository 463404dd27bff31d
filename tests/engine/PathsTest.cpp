/*
 * Checks where the program looks for its own folder, its data and its temporary files, against the
 * real file system. Paths are steered by environment variables and an override that stays set
 * between calls, and what the tests create goes under temporary folders that are removed at the
 * end.
 */
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "ScopedEnv.h"

using engine::Paths;
namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override { mRoot = Paths::TempFolder("paths-test-"); }
  // The override is shared state and may point into mRoot, so it is dropped before the folder is
  // deleted.
  void TearDown() override {
    Paths::SetDataFolder("");
    fs::remove_all(mRoot);
  }
  std::string mRoot;
};

TEST_F(PathsTest, ExecutableFolderHoldsThisProgram) {
  std::string folder = Paths::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::path(folder).is_absolute());
  // glibc's program_invocation_short_name is the running program's name without its folder.
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / program_invocation_short_name));
}

TEST_F(PathsTest, DataFolderPrefersOverrideThenXdgThenHome) {
  std::string xdg = mRoot + "/xdg";
  std::string home = mRoot + "/home";
  {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
    ScopedEnv homeEnv("HOME", home.c_str());
    EXPECT_EQ(Paths::DataFolder(), xdg + "/dropgame");
    // Set while both variables are still in place, to show that the override outranks them.
    Paths::SetDataFolder(mRoot + "/override/deep");
    EXPECT_EQ(Paths::DataFolder(), mRoot + "/override/deep");
    Paths::SetDataFolder("");
  }
  {
    ScopedEnv xdgEnv("XDG_DATA_HOME", "");
    ScopedEnv homeEnv("HOME", home.c_str());
    // Under HOME the path gains .local/share, which the XDG variable's folder already stands for.
    EXPECT_EQ(Paths::DataFolder(), home + "/.local/share/dropgame");
  }
  // Each folder was created when it was asked for.
  EXPECT_TRUE(fs::is_directory(xdg + "/dropgame"));
  EXPECT_TRUE(fs::is_directory(mRoot + "/override/deep"));
  EXPECT_TRUE(fs::is_directory(home + "/.local/share/dropgame"));
}

TEST_F(PathsTest, TempFoldersAreFreshAndDistinct) {
  std::string a = Paths::TempFolder("paths-test-");
  std::string b = Paths::TempFolder("paths-test-");
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::is_directory(a));
  EXPECT_TRUE(fs::is_empty(a));
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(fs::path(a).filename().string().rfind("paths-test-", 0), 0u);
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
