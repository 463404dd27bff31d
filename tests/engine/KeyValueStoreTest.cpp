#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Overwrite(const std::string& rFile, size_t nOffset, size_t nCount) {
  std::fstream file(rFile, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(nOffset));
  std::string garbage(nCount, '\x5a');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// A real database with enough rows to span several pages, closed cleanly.
void WriteRealDatabase(const std::string& rPath) {
  KeyValueStore store(rPath);
  for (int i = 0; i < 300; ++i) store.SetString("Level" + std::to_string(i), std::string(100, 'x'));
}

// Runs SQL on the file through a connection of the test's own.
void RunSql(const std::string& rFile, const char* pSql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(rFile.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, pSql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("store-test-");
    mPath = mFolder + "/saves/store.db";
  }
  void TearDown() override { fs::remove_all(mFolder); }

  // Database files moved aside, without their -wal and -shm companions.
  std::vector<std::string> DamagedFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(mPath).parent_path())) {
      std::string name = entry.path().filename().string();
      bool companion = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.rfind("store.db.damaged-", 0) == 0 && !companion) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string mFolder;
  std::string mPath;
};

TEST_F(KeyValueStoreTest, ValuesRoundTripAndSurviveReopening) {
  const std::string oddKey = "'; DROP TABLE Store; --";
  const char kOddText[] = "Zo\xC3\xAB \0 \"quoted\"";
  const std::string oddText(kOddText, sizeof kOddText - 1);
  {
    KeyValueStore store(mPath);
    EXPECT_EQ(store.Path(), mPath);
    store.SetInt("Coins", 250);
    store.SetInt("Min", INT32_MIN);
    store.SetInt("Max", INT32_MAX);
    store.SetFloat("Volume", 0.35f);
    store.SetString("Skin", "Ball12");
    store.SetString(oddKey, oddText);
    store.SetInt("Level", 3);
    store.SetInt("Level", 4);  // overwrite
    store.SetInt("Kind", 1);
    store.SetString("Kind", "now text");

    EXPECT_EQ(store.GetInt("Coins"), 250);
    EXPECT_EQ(store.GetInt("Min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT32_MAX);
    EXPECT_EQ(store.GetFloat("Volume", -1.0f), 0.35f);
    EXPECT_EQ(store.GetString("Skin"), "Ball12");
    EXPECT_EQ(store.GetString(oddKey), oddText);
    EXPECT_EQ(store.GetInt("Level"), 4);
  }
  KeyValueStore reopened(mPath);
  EXPECT_EQ(reopened.GetInt("Coins"), 250);
  EXPECT_EQ(reopened.GetFloat("Volume", -1.0f), 0.35f);
  EXPECT_EQ(reopened.GetString(oddKey), oddText);
  EXPECT_EQ(reopened.GetInt("Level"), 4);
  EXPECT_EQ(reopened.GetString("Kind"), "now text");
  EXPECT_EQ(reopened.GetInt("Kind"), 0);
}

TEST_F(KeyValueStoreTest, HasKeySeesZeroAndEmptyValues) {
  KeyValueStore store(mPath);
  store.SetInt("Zero", 0);
  store.SetFloat("ZeroF", 0.0f);
  store.SetString("Empty", "");
  EXPECT_TRUE(store.HasKey("Zero"));
  EXPECT_TRUE(store.HasKey("ZeroF"));
  EXPECT_TRUE(store.HasKey("Empty"));
  EXPECT_FALSE(store.HasKey("Missing"));
  EXPECT_FALSE(store.HasKey(""));
}

TEST_F(KeyValueStoreTest, KeysAreCaseSensitive) {
  KeyValueStore store(mPath);
  store.SetInt("Coins", 1);
  store.SetInt("coins", 2);
  EXPECT_EQ(store.GetInt("Coins"), 1);
  EXPECT_EQ(store.GetInt("coins"), 2);
  EXPECT_FALSE(store.HasKey("COINS"));
}

TEST_F(KeyValueStoreTest, AbsentOrOtherKindGivesFallback) {
  KeyValueStore store(mPath);
  store.SetInt("Int", 7);
  store.SetFloat("Float", 2.5f);
  store.SetString("Text", "12");
  EXPECT_EQ(store.GetInt("Missing"), 0);
  EXPECT_EQ(store.GetFloat("Missing", 0.75f), 0.75f);
  EXPECT_EQ(store.GetString("Missing"), "");
  EXPECT_EQ(store.GetInt("Float"), 0);
  EXPECT_EQ(store.GetInt("Text"), 0);
  EXPECT_EQ(store.GetFloat("Int", 0.75f), 0.75f);
  EXPECT_EQ(store.GetString("Int"), "");
}

TEST_F(KeyValueStoreTest, WriteIsDurableWhenTheCallReturns) {
  fs::create_directories(fs::path(mPath).parent_path());
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No destructors, no clean close: the process dies right after the call.
    KeyValueStore* store = new KeyValueStore(mPath);
    store->SetInt("Coins", 1234);
    store->SetString("Skin", "Ball7");
    kill(getpid(), SIGKILL);
    _exit(1);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  KeyValueStore store(mPath);
  EXPECT_EQ(store.GetInt("Coins"), 1234);
  EXPECT_EQ(store.GetString("Skin"), "Ball7");
}

TEST_F(KeyValueStoreTest, DamagedFileAtOpenIsMovedAsideAndStoreStartsFresh) {
  struct Case {
    const char* Name;
    std::function<void(const std::string& rPath)> Damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& rPath) {
         fs::create_directories(fs::path(rPath).parent_path());
         std::ofstream(rPath, std::ios::binary) << std::string(5000, '\x7f') << "not a database";
       }},
      {"truncated database",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         fs::resize_file(rPath, fs::file_size(rPath) / 2);
       }},
      {"overwritten page",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         Overwrite(rPath, 3 * 4096, 4096);
       }},
      {"overwritten header",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         Overwrite(rPath, 0, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(mFolder + "/saves");
    c.Damage(mPath);
    const std::string damagedBytes = ReadBytes(mPath);

    LogCapture log;
    KeyValueStore store(mPath);
    std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(damaged[0]), damagedBytes);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, mPath + " "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, damaged[0]));

    EXPECT_FALSE(store.HasKey("Level1"));
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetInt("Coins"), 5);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(KeyValueStoreTest, DamageFoundByALaterStatementIsRecovered) {
  struct Case {
    const char* Name;
    std::function<void(KeyValueStore&)> Trigger;
    bool Wrote;
  };
  const Case cases[] = {
      {"read", [](KeyValueStore& rStore) { EXPECT_EQ(rStore.GetInt("Level7"), 0); }, false},
      {"write", [](KeyValueStore& rStore) { rStore.SetInt("Coins", 9); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(mFolder + "/saves");
    KeyValueStore store(mPath);
    for (int i = 0; i < 50; ++i) store.SetInt("Level" + std::to_string(i), i);
    ASSERT_EQ(store.GetInt("Level7"), 7);
    // Another connection's write and checkpoint make the store reread pages
    // from the file, which is then spoilt behind its back.
    RunSql(mPath, "INSERT INTO Store VALUES ('Other', 1); PRAGMA wal_checkpoint(TRUNCATE);");
    Overwrite(mPath, 4096, fs::file_size(mPath) - 4096);

    LogCapture log;
    c.Trigger(store);
    std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, damaged[0]));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "malformed"));
    // The write-ahead log went with it, not folded in or deleted.
    EXPECT_TRUE(fs::exists(damaged[0] + "-wal"));
    // A write that ran into the damage lands in the fresh database.
    EXPECT_EQ(store.GetInt("Coins"), c.Wrote ? 9 : 0);
    store.SetInt("After", 1);
    EXPECT_EQ(store.GetInt("After"), 1);
    EXPECT_FALSE(store.HasKey("Level7"));
  }
}

TEST_F(KeyValueStoreTest, OtherFailuresAreLoggedAndTheCallDoesNothing) {
  KeyValueStore store(mPath);
  store.SetInt("Coins", 1);
  // Another connection holding the write lock: writes fail, reads go on.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(mPath.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    store.SetInt("Coins", 2);
    store.SetString("Skin", "Ball3");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Coins\""));
    EXPECT_EQ(store.GetInt("Coins"), 1);
    EXPECT_FALSE(store.HasKey("Skin"));
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.SetInt("Coins", 3);
  EXPECT_EQ(store.GetInt("Coins"), 3);
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(KeyValueStoreTest, UnopenableStoreLogsAndFallsBack) {
  // A folder where the file should be.
  fs::create_directories(mPath);
  LogCapture log;
  KeyValueStore store(mPath);
  EXPECT_TRUE(log.Contains(LogLevel::Error, mPath));
  store.SetInt("Coins", 3);
  EXPECT_EQ(store.GetInt("Coins"), 0);
  EXPECT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_TRUE(fs::is_directory(mPath));
}

TEST_F(KeyValueStoreTest, DefaultPathFromEnvironmentOrDataFolder) {
  {
    ScopedEnv env("DROPGAME_STORE", "/tmp/elsewhere.db");
    EXPECT_EQ(KeyValueStore::DefaultPath(), "/tmp/elsewhere.db");
  }
  ScopedEnv env("DROPGAME_STORE", nullptr);
  engine::Paths::SetDataFolder(mFolder + "/data");
  EXPECT_EQ(KeyValueStore::DefaultPath(), mFolder + "/data/store.db");
  engine::Paths::SetDataFolder("");
}

}  // namespace
