#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iostream>
#include <sstream>
#include <thread>

#include "ScopedEnv.h"
#include "SqliteFault.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Returns the whole file, or nothing if it cannot be opened.
std::string ReadBytes(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Overwrite(const std::string& rFile, size_t nOffset, size_t nCount) {
  // Opening for both reading and writing keeps the existing contents; writing alone would empty
  // the file first. As long as the range lies inside the file, its size stays the same.
  std::fstream file(rFile, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(nOffset));
  std::string garbage(nCount, '\x5a');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

void SetByte(const std::string& rFile, size_t nOffset, unsigned char nValue) {
  std::fstream file(rFile, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(nOffset));
  file.put(static_cast<char>(nValue));
}

// A real database with enough rows to span several pages, closed cleanly.
void WriteRealDatabase(const std::string& rPath) {
  KeyValueStore store(rPath);
  // 300 values of 100 bytes make more than 30,000 bytes, over seven pages of 4096. The store
  // closes when the function returns, so callers can change the file directly.
  for (int i = 0; i < 300; ++i) store.SetString("Level" + std::to_string(i), std::string(100, 'x'));
}

// Runs SQL on the file through a connection of the test's own.
void RunSql(const std::string& rFile, const char* pSql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(rFile.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, pSql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("store-test-");
    // The "saves" folder is not made here, so a store opened on this path has to create it.
    mPath = mFolder + "/saves/store.db";
  }
  void TearDown() override { fs::remove_all(mFolder); }

  // Database files moved aside, without their -wal and -shm companions.
  std::vector<std::string> DamagedFiles() const {
    std::vector<std::string> files;
    // The iterator throws if the folder does not exist, so a store must have been opened first.
    for (const auto& entry : fs::directory_iterator(fs::path(mPath).parent_path())) {
      std::string name = entry.path().filename().string();
      bool companion = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.rfind("store.db.damaged-", 0) == 0 && !companion) files.push_back(entry.path().string());
    }
    // Folder order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string mFolder;
  std::string mPath;
};

TEST_F(KeyValueStoreTest, ValuesRoundTripAndSurviveReopening) {
  // A key that would end the statement if it were pasted into the SQL text. It must be stored like
  // any other.
  const std::string oddKey = "'; DROP TABLE Store; --";
  const char kOddText[] = "Zo\xC3\xAB \0 \"quoted\"";
  // The text holds a zero byte in the middle. Giving the length, sizeof less the closing zero,
  // keeps all 15 bytes; building the string from the pointer alone would stop at the inner zero.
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
    // A key has one value of one kind: the text replaces the number, so after reopening GetInt
    // finds no integer and gives 0.
    store.SetInt("Kind", 1);
    store.SetString("Kind", "now text");

    EXPECT_EQ(store.GetInt("Coins"), 250);
    EXPECT_EQ(store.GetInt("Min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT32_MAX);
    // The fallback of -1 cannot be mistaken for the stored value, so a failed read would show.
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
  // Presence must not be judged by the value, because GetInt gives 0 for a stored zero and for a
  // missing key alike.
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
  // Kinds are not converted: 2.5 is not cut to 2, the text "12" is not parsed, and the integer 7
  // is not read as a float.
  EXPECT_EQ(store.GetInt("Float"), 0);
  EXPECT_EQ(store.GetInt("Text"), 0);
  EXPECT_EQ(store.GetFloat("Int", 0.75f), 0.75f);
  EXPECT_EQ(store.GetString("Int"), "");
}

TEST_F(KeyValueStoreTest, WriteIsDurableWhenTheCallReturns) {
  fs::create_directories(fs::path(mPath).parent_path());
  // The child opens its own store after the fork, since an SQLite connection must not be carried
  // across one.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No destructors, no clean close: the process dies right after the call.
    KeyValueStore* store = new KeyValueStore(mPath);
    store->SetInt("Coins", 1234);
    store->SetString("Skin", "Ball7");
    // SIGKILL cannot be caught, so nothing buffered in the process gets a chance to be flushed.
    // What survives was handed to the system before the setters returned.
    kill(getpid(), SIGKILL);
    _exit(1);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal and did not leave some other way, which would prove
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  KeyValueStore store(mPath);
  EXPECT_EQ(store.GetInt("Coins"), 1234);
  EXPECT_EQ(store.GetString("Skin"), "Ball7");
}

TEST_F(KeyValueStoreTest, DamagedFileAtOpenIsMovedAsideAndStoreStartsFresh) {
  struct Case {
    const char* Name;
    // Leaves a damaged file at the given path, with no connection open on it.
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
         // Bytes 12288 to 16383, the fourth page; the header and the pages before it stay intact.
         Overwrite(rPath, 3 * 4096, 4096);
       }},
      {"overwritten header",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         // The SQLite header is the first 100 bytes of the file.
         Overwrite(rPath, 0, 100);
       }},
      // Files that open and read but cannot be written or trusted.
      {"read-only version byte",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         // Byte 18 is the write version of the file format. SQLite opens a file with a number
         // above 2 for reading only, so the damage would otherwise show at the first write.
         SetByte(rPath, 18, 3);
       }},
      {"unsupported schema format",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         SetByte(rPath, 47, 9);  // the low byte of the big-endian number
       }},
      {"Store table of another shape",
       [](const std::string& rPath) {
         fs::create_directories(fs::path(rPath).parent_path());
         // A sound database with a table of the right name, but with other columns than the
         // store's statements use.
         RunSql(rPath, "CREATE TABLE Store (Name, Data, Extra); INSERT INTO Store VALUES ('Level1', 1, 2)");
       }},
      {"a trigger on the Store table",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         // The file is well formed, yet each insert would empty the table.
         RunSql(rPath, "CREATE TRIGGER Wipe AFTER INSERT ON Store BEGIN DELETE FROM Store; END");
       }},
      {"rows out of key order",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         // "Level0" sorts first; as "Levelz" it stands where no search finds it.
         std::string bytes = ReadBytes(rPath);
         size_t at = bytes.find("Level0");
         ASSERT_NE(at, std::string::npos);
         SetByte(rPath, at + 5, 'z');
       }},
      {"a value changed in place",
       [](const std::string& rPath) {
         WriteRealDatabase(rPath);
         std::string bytes = ReadBytes(rPath);
         size_t at = bytes.find(std::string(100, 'x'));
         ASSERT_NE(at, std::string::npos);
         // The text keeps its length and the tree its structure, so only a check on the contents
         // themselves can notice the change.
         SetByte(rPath, at + 50, 'y');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case from an empty place, so that exactly one file moved aside can be expected.
    fs::remove_all(mFolder + "/saves");
    c.Damage(mPath);
    // Read before the store opens, because opening moves the file away.
    const std::string damagedBytes = ReadBytes(mPath);

    LogCapture log;
    KeyValueStore store(mPath);
    std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(ReadBytes(damaged[0]) == damagedBytes);  // kept as found
    ASSERT_EQ(log.Lines().size(), 1u);
    // The space after the path matters: without it the name of the moved file, which begins with
    // the same path, would match too.
    EXPECT_TRUE(log.Contains(LogLevel::Error, mPath + " "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, damaged[0]));

    // Nothing is salvaged from the damaged file, not even rows that might still be readable.
    EXPECT_FALSE(store.HasKey("Level1"));
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetInt("Coins"), 5);
    // Still the one line from opening: using the fresh database causes no further errors.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(KeyValueStoreTest, DamageFoundByALaterStatementIsRecovered) {
  struct Case {
    const char* Name;
    std::function<void(KeyValueStore&)> Trigger;
    // Whether the trigger stores Coins, which decides the value expected after the recovery.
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
    RunSql(mPath, "INSERT INTO Store VALUES ('Other', 1, NULL); PRAGMA wal_checkpoint(TRUNCATE);");
    // The first page, with the header and the schema, stays valid, so the damage comes to light
    // only when rows are reached. This has to follow the checkpoint: pages still in the
    // write-ahead log would be read from there and hide it.
    Overwrite(mPath, 4096, fs::file_size(mPath) - 4096);

    // Begins after the setup, so it hears only what the trigger causes.
    LogCapture log;
    c.Trigger(store);
    std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, damaged[0]));
    // The word comes from SQLite's own message for a corrupt database.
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

TEST_F(KeyValueStoreTest, StoreOfTheEarlierBuildKeepsItsValues) {
  fs::create_directories(fs::path(mPath).parent_path());
  // This table has two columns, while the current one takes three values, as the insert in the
  // test above shows. The store must tell such an older table from one of a foreign shape and keep
  // it.
  RunSql(mPath,
         "PRAGMA journal_mode=WAL; CREATE TABLE Store (Key TEXT PRIMARY KEY NOT NULL, Value) WITHOUT ROWID; "
         "INSERT INTO Store VALUES ('Coins', 250), ('Skin', 'Ball12'), ('Volume', 0.5)");
  LogCapture log;
  {
    KeyValueStore store(mPath);
    EXPECT_EQ(store.GetInt("Coins"), 250);
    store.SetInt("Level", 3);
  }
  // A second opening shows that old values and the newly written one live together in the file,
  // and that the first opening left it in a state the store accepts.
  KeyValueStore store(mPath);
  EXPECT_EQ(store.GetString("Skin"), "Ball12");
  EXPECT_EQ(store.GetFloat("Volume", 0), 0.5f);
  EXPECT_EQ(store.GetInt("Level"), 3);
  EXPECT_TRUE(DamagedFiles().empty());
  EXPECT_TRUE(log.Lines().empty());
}

// Two copies of the game on one store: each write waits for the other's.
TEST_F(KeyValueStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 300;
  { KeyValueStore create(mPath); }
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Opened after the fork, as is the parent's. The file was created and closed beforehand, so
    // the two processes compete over writes and not over creating it.
    KeyValueStore* store = new KeyValueStore(mPath);
    for (int i = 0; i < kWrites; ++i) store->SetInt("Child" + std::to_string(i), i);
    // _exit skips the rest of the test program in the child, including the TearDown that would
    // delete the folder under the parent. The exit code tells the parent whether everything was
    // saved.
    _exit(store->Unsaved() ? 1 : 0);
  }
  {
    KeyValueStore store(mPath);
    for (int i = 0; i < kWrites; ++i) store.SetInt("Parent" + std::to_string(i), i);
    EXPECT_FALSE(store.Unsaved());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  KeyValueStore store(mPath);
  int lost = 0;
  for (int i = 0; i < kWrites; ++i) {
    // HasKey is needed for i = 0, where GetInt would give the expected 0 for a lost key as well.
    lost += store.GetInt("Child" + std::to_string(i)) != i || !store.HasKey("Child" + std::to_string(i));
    lost += store.GetInt("Parent" + std::to_string(i)) != i || !store.HasKey("Parent" + std::to_string(i));
  }
  EXPECT_EQ(lost, 0);
}

// Runs rEach in two forked processes let go at the same moment; true when
// both exit with 0.
bool RunPair(const std::function<int(int nWhich)>& rEach) {
  int gate[2];
  if (pipe(gate) != 0) return false;
  pid_t children[2];
  for (int which = 0; which < 2; ++which) {
    children[which] = fork();
    if (children[which] == 0) {
      close(gate[1]);
      char byte;
      (void)!read(gate[0], &byte, 1);  // returns when the parent closes its end
      engine::Log::SetStderrEnabled(false);
      _exit(rEach(which));
    }
  }
  close(gate[0]);
  close(gate[1]);
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}

// Two copies of the game launched at once on a store that does not exist
// yet: neither may take the other's creating it for damage.
TEST_F(KeyValueStoreTest, TwoFirstLaunchesAtOnceSetNothingAside) {
  constexpr int kPairs = 60;
  int failed = 0, setAside = 0, lost = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    fs::remove_all(mFolder + "/saves");
    const bool ok = RunPair([&](int nWhich) {
      auto* store = new KeyValueStore(mPath);  // never closed, as a copy still running
      store->SetInt("Copy" + std::to_string(nWhich), 1);
      return store->Unsaved() ? 1 : 0;
    });
    failed += ok ? 0 : 1;
    setAside += static_cast<int>(DamagedFiles().size());
    KeyValueStore store(mPath);
    lost += (store.GetInt("Copy0") != 1) + (store.GetInt("Copy1") != 1);
  }
  std::cout << "[ figures ] first launches: " << kPairs << " pairs, " << setAside << " files set aside, " << lost
            << " writes lost, " << failed << " copies unsaved\n";
  EXPECT_EQ(setAside, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(failed, 0);
}

// The other copy of a first launch caught at each step of making the file,
// holding it a known time well within the wait: the store waits its turn at
// every step of its open (also where SQLite does not wait by itself, as in
// turning the new file over to its write-ahead log) and saves at once.
TEST_F(KeyValueStoreTest, FirstLaunchWaitsForTheOtherCopyMakingTheFile) {
  static const std::string kTable =
      "CREATE TABLE Store (Key TEXT PRIMARY KEY NOT NULL, Value, Sum INTEGER) WITHOUT ROWID";
  struct Case {
    const char* Name;
    std::string Before;  // what the other copy has made of the file
    std::string Holds;   // what it is doing, let go after a while
  };
  const Case cases[] = {
      {"it is making the table", "", "BEGIN IMMEDIATE; " + kTable},
      {"it reads the table it made", kTable, "BEGIN; SELECT count(*) FROM Store"},
      {"it writes into the table it made", kTable, "BEGIN IMMEDIATE; INSERT INTO Store VALUES ('Copy0', 1, NULL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(mFolder + "/saves");
    fs::create_directories(mFolder + "/saves");
    if (!c.Before.empty()) RunSql(mPath, c.Before.c_str());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(mPath.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.Holds.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    std::thread release([other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    {
      LogCapture log;
      KeyValueStore store(mPath);
      store.SetInt("Copy1", 1);
      EXPECT_TRUE(store.Writable());
      EXPECT_FALSE(store.Unsaved());
      EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : engine::Log::Format(log.Lines()[0]));
    }
    release.join();
    sqlite3_close(other);
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_EQ(KeyValueStore(mPath).GetInt("Copy1"), 1);
    // Every write of the store goes through its log, folded at each commit.
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(mPath.c_str(), &check), SQLITE_OK);
    std::vector<std::string> mode;
    sqlite3_exec(
        check, "PRAGMA journal_mode",
        [](void* pRows, int, char** ppValues, char**) {
          static_cast<std::vector<std::string>*>(pRows)->emplace_back(ppValues[0]);
          return 0;
        },
        &mode, nullptr);
    sqlite3_close(check);
    EXPECT_EQ(mode, std::vector<std::string>{"wal"});
  }
}

// Two copies crediting coins within milliseconds of each other: every
// credit counts.
TEST_F(KeyValueStoreTest, CreditsOfTwoProcessesAtOnceAllCount) {
  constexpr int kPairs = 20, kCredits = 10, kCoins = 11;
  int lostCoins = 0, pairsLosing = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    fs::remove_all(mFolder + "/saves");
    {
      KeyValueStore create(mPath);
      create.SetInt("player_coin", 54);
    }
    EXPECT_TRUE(RunPair([&](int) {
      auto* store = new KeyValueStore(mPath);
      for (int i = 0; i < kCredits; ++i) store->AddInt("player_coin", kCoins);
      return store->Unsaved() ? 1 : 0;
    }));
    const int lostNow = 54 + 2 * kCredits * kCoins - KeyValueStore(mPath).GetInt("player_coin");
    lostCoins += lostNow;
    pairsLosing += lostNow != 0;
  }
  std::cout << "[ figures ] paired credits: " << kPairs << " pairs of " << kCredits << " wins each, " << pairsLosing
            << " pairs lost coins, " << lostCoins << " coins lost\n";
  EXPECT_EQ(lostCoins, 0);
}

TEST_F(KeyValueStoreTest, WriteHeldUpByAnotherConnectionIsKeptAndSavedLater) {
  KeyValueStore store(mPath);
  store.SetInt("Coins", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(mPath.c_str(), &other), SQLITE_OK);
  // A lock let go within the wait: the write lands as if nothing happened.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Lets go of the lock after 300 ms, while the write below is waiting, so the store must be
  // willing to wait longer than that.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  store.SetInt("Coins", 2);
  // The connection is used again below, so the thread must be done with it.
  release.join();
  EXPECT_FALSE(store.Unsaved());
  // A lock held past the wait: the writes are held, read back, logged once.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    // The first write names its key in the log; the second joins it without another line. Both
    // values are read back from memory, since the file still says 2.
    store.SetInt("Coins", 3);
    store.SetString("Skin", "Ball3");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Coins\""));
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(store.GetInt("Coins"), 3);
    EXPECT_EQ(store.GetString("Skin"), "Ball3");
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.SetInt("Level", 4);  // saves what was held with it
  EXPECT_FALSE(store.Unsaved());
  // A separate store sees only what reached the file.
  KeyValueStore reopened(mPath);
  EXPECT_EQ(reopened.GetInt("Coins"), 3);
  EXPECT_EQ(reopened.GetString("Skin"), "Ball3");
  EXPECT_EQ(reopened.GetInt("Level"), 4);
  // A lock is no damage, so the file must not have been moved aside.
  EXPECT_TRUE(DamagedFiles().empty());
}

// Where no file can be written, nothing is moved or lost: the writes are held
// and read back, and saved as soon as the place can take them.
TEST_F(KeyValueStoreTest, StoreThatCannotBeWrittenHoldsWritesAndKeepsTrying) {
  struct Case {
    const char* Name;
    // Makes the path impossible to write; Unblock then removes exactly that obstacle.
    std::function<void(const std::string& rPath)> Block;
    std::function<void(const std::string& rPath)> Unblock;
  };
  // The obstacle stands once at the database path itself and once at its parent folder, so neither
  // opening the file nor creating the folder can be relied on.
  const Case cases[] = {
      {"a folder in its place", [](const std::string& rPath) { fs::create_directories(rPath + "/inside"); },
       [](const std::string& rPath) { fs::remove_all(rPath); }},
      {"its folder is a file",
       [](const std::string& rPath) {
         fs::create_directories(fs::path(rPath).parent_path().parent_path());
         std::ofstream(fs::path(rPath).parent_path()) << "a file";
       },
       [](const std::string& rPath) { fs::remove(fs::path(rPath).parent_path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(mFolder + "/saves");
    c.Block(mPath);
    LogCapture log;
    KeyValueStore store(mPath);
    store.SetInt("Coins", 3);
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Coins"), 3);
    // Reading a key that was never written still gives the fallback, although there is no database
    // to ask.
    EXPECT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, mPath));
    c.Unblock(mPath);
    // The same store object has to try the place again on this write and save Coins with it. Level
    // was held as 2 and is now 3; the newer value must win.
    store.SetInt("Level", 3);
    EXPECT_FALSE(store.Unsaved());
    KeyValueStore reopened(mPath);
    EXPECT_EQ(reopened.GetInt("Coins"), 3);
    EXPECT_EQ(reopened.GetInt("Level"), 3);
  }
}

// A store that holds level 6, 54 coins, and a launch on which the file does
// not take writes, or cannot even be read: the run plays a win of the level
// it reads (level 1 when it reads nothing) and the file comes back while it
// runs. Its defaults and the values of a run that never read the file must
// not replace what the file holds; its coins are added to the file's.
TEST_F(KeyValueStoreTest, HeldWritesNeverReplaceWhatTheFileHolds) {
  struct Case {
    const char* Name;
    std::function<std::function<void()>(const std::string& rPath)> Block;  // gives the unblock
    bool Sees;                                                             // the run reads what the file holds
  };
  const Case cases[] = {
      {"nothing opens (a disk not mounted, a folder without access)",
       [](const std::string&) {
         auto fault = std::make_shared<SqliteFault>(SqliteFault::Kind::NothingOpens);
         return [fault]() mutable { fault.reset(); };
       },
       false},
      {"the file is read-only (mode 444, another owner)",
       [](const std::string&) {
         auto fault = std::make_shared<SqliteFault>(SqliteFault::Kind::ReadOnlyFile);
         return [fault]() mutable { fault.reset(); };
       },
       true},
      {"its folder is read-only (a read-only disk)",
       [](const std::string& rPath) {
         // Root writes in any folder: the run drops to another user for the
         // time being (the folders are root's, the file readable to all).
         const fs::path saves = fs::path(rPath).parent_path();
         fs::permissions(saves.parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                                  fs::perms::group_read | fs::perms::others_read);
         fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         const bool root = geteuid() == 0;
         if (root && seteuid(65534) != 0) _exit(4);
         return [saves, root] {
           if (root && seteuid(0) != 0) _exit(4);
           fs::permissions(saves, fs::perms::owner_write, fs::perm_options::add);
         };
       },
       true},
      {"another process holds the write lock",
       [](const std::string& rPath) {
         sqlite3* other = nullptr;
         sqlite3_open(rPath.c_str(), &other);
         sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
         return [other] {
           sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
           sqlite3_close(other);
         };
       },
       true},
      {"the disk is full",
       [](const std::string&) {
         // The file-size limit stands in for a full disk: writes past it fail.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &limit);
         return [] {
           rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
           setrlimit(RLIMIT_FSIZE, &unlimited);
         };
       },
       // Not even read: SQLite cannot make the file's shared-memory index.
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(mFolder + "/saves");
    {
      KeyValueStore store(mPath);
      store.SetInt("cur_level", 6);
      store.SetInt("max_level", 6);
      store.SetInt("player_coin", 54);
    }
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      engine::Log::SetStderrEnabled(false);
      std::function<void()> unblock = c.Block(mPath);
      auto* store = new KeyValueStore(mPath);
      // As the game reads: a missing key gets its default.
      auto read = [&](const char* pKey, int nDefault) {
        if (!store->HasKey(pKey)) store->SetIntIfAbsent(pKey, nDefault);
        return store->GetInt(pKey);
      };
      const int level = read("cur_level", 1);
      const int max = read("max_level", 1);
      read("player_coin", 0);
      read("music_enable", 1);
      if (level != (c.Sees ? 6 : 1)) _exit(3);
      store->WriteTogether([&] {
        store->SetInt("cur_level", level + 1);
        if (level + 1 > max) store->SetInt("max_level", level + 1);
        store->AddInt("player_coin", 11);
      });
      if (!store->Unsaved() || store->Writable()) _exit(1);
      unblock();
      store->SetInt("after", 1);
      _exit(store->Unsaved() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: not held while blocked, 2: not saved after, 3: misread, 4: no user
    KeyValueStore store(mPath);
    EXPECT_EQ(store.GetInt("cur_level"), c.Sees ? 7 : 6);
    EXPECT_EQ(store.GetInt("max_level"), c.Sees ? 7 : 6);
    EXPECT_EQ(store.GetInt("player_coin"), 65);
    EXPECT_EQ(store.GetInt("music_enable"), 1);  // a default where the file held none
    EXPECT_EQ(store.GetInt("after"), 1);
    EXPECT_TRUE(DamagedFiles().empty());
  }
}

// Read-only is not damage: the file is read as it is, nothing is set aside,
// the store says it does not take writes, and once it does (its mode set
// back) everything held is saved.
TEST_F(KeyValueStoreTest, ReadOnlyFileIsReadNotSetAside) {
  {
    KeyValueStore store(mPath);
    store.SetInt("cur_level", 6);
    store.SetString("name", "Player One");
  }
  const std::string bytes = ReadBytes(mPath);
  {
    auto fault = std::make_unique<SqliteFault>(SqliteFault::Kind::ReadOnlyFile);
    LogCapture log;
    KeyValueStore store(mPath);
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_FALSE(store.Writable());
    EXPECT_FALSE(store.Unsaved());  // nothing written yet
    EXPECT_EQ(store.GetInt("cur_level"), 6);
    EXPECT_EQ(store.GetString("name"), "Player One");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can be read but not written"));
    store.SetInt("cur_level", 7);
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(store.GetInt("cur_level"), 7);
    EXPECT_TRUE(ReadBytes(mPath) == bytes);
    fault.reset();
    store.SetInt("max_level", 7);
    EXPECT_FALSE(store.Unsaved());
    EXPECT_TRUE(store.Writable());
  }
  KeyValueStore store(mPath);
  EXPECT_EQ(store.GetInt("cur_level"), 7);
  EXPECT_EQ(store.GetInt("max_level"), 7);
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(KeyValueStoreTest, FullDiskHoldsWritesUntilThereIsRoom) {
  { KeyValueStore create(mPath); }
  // The limit and the ignored signal apply to a whole process, so they are set in a child and
  // cannot disturb other tests.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The file-size limit stands in for a full disk: writes past it fail.
    signal(SIGXFSZ, SIG_IGN);
    // Opened and written once while there is room, so the failure strikes a working store.
    KeyValueStore* store = new KeyValueStore(mPath);
    store->SetInt("Before", 1);
    // Only the soft limit is 0. The hard limit stays open, which lets the process raise the soft
    // one again below. With the signal ignored, a write past the limit returns an error instead of
    // killing the process.
    rlimit limit{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    // 20 values of 5000 bytes, 100,000 in all, are held while nothing can be written.
    for (int i = 0; i < 20; ++i) store->SetString("Full" + std::to_string(i), std::string(5000, 'f'));
    // Exit code 1 means the writes were not held or could not be read back; 2, further down, means
    // they were still unsaved once there was room.
    if (!store->Unsaved() || store->GetString("Full7") != std::string(5000, 'f')) _exit(1);
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    store->SetInt("After", 1);
    _exit(store->Unsaved() ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  KeyValueStore store(mPath);
  EXPECT_EQ(store.GetInt("Before"), 1);
  // Full19 is the last value held, so finding it shows the queue was saved to its end. A full
  // disk, like a lock, must not count as damage.
  EXPECT_EQ(store.GetString("Full19"), std::string(5000, 'f'));
  EXPECT_EQ(store.GetInt("After"), 1);
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(KeyValueStoreTest, WritesTogetherLandTogether) {
  KeyValueStore store(mPath);
  store.WriteTogether([&] {
    store.SetInt("Level", 2);
    // A group inside a group must join the outer one, since SQLite has no transaction within a
    // transaction.
    store.WriteTogether([&] { store.SetInt("Coins", 10); });
    EXPECT_EQ(store.GetInt("Coins"), 10);  // seen at once, saved at the end
  });
  EXPECT_FALSE(store.Unsaved());
  // Opened while the first store is still open, so the values must be in the file without its
  // closing.
  KeyValueStore reopened(mPath);
  EXPECT_EQ(reopened.GetInt("Level"), 2);
  EXPECT_EQ(reopened.GetInt("Coins"), 10);
}

// A store in memory reads each row once; every kind of write must still
// show in the next read, however often the old value was read before.
TEST_F(KeyValueStoreTest, AStoreInMemoryReadsWhatItLastWrote) {
  KeyValueStore store(":memory:");
  struct Case {
    const char* What;
    std::function<void()> Write;
    int32_t Coins;
    std::string Text;
  };
  const Case cases[] = {
      {"nothing yet", [] {}, 0, ""},
      {"a default where none is", [&] { store.SetIntIfAbsent("Coins", 5); }, 5, ""},
      {"a value", [&] { store.SetInt("Coins", 7); }, 7, ""},
      {"a default over a value", [&] { store.SetIntIfAbsent("Coins", 9); }, 7, ""},
      {"a credit", [&] { store.AddInt("Coins", 3); }, 10, ""},
      {"writes together", [&] { store.WriteTogether([&] { store.AddInt("Coins", -4); }); }, 6, ""},
      {"another kind", [&] { store.SetString("Coins", "many"); }, 0, "many"},
      {"a credit over text", [&] { store.AddInt("Coins", 2); }, 2, ""},
  };
  for (const Case& c : cases) {
    c.Write();
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(store.GetInt("Coins"), c.Coins) << c.What;
      EXPECT_EQ(store.GetString("Coins"), c.Text) << c.What;
    }
    EXPECT_EQ(store.HasKey("Coins"), std::string(c.What) != "nothing yet") << c.What;
  }
  EXPECT_FALSE(store.Unsaved());
}

TEST_F(KeyValueStoreTest, DefaultPathFromEnvironmentOrDataFolder) {
  {
    // The variable names the database file itself and wins over the data folder, to which
    // "store.db" is added.
    ScopedEnv env("DROPGAME_STORE", "/tmp/elsewhere.db");
    EXPECT_EQ(KeyValueStore::DefaultPath(), "/tmp/elsewhere.db");
  }
  ScopedEnv env("DROPGAME_STORE", nullptr);
  engine::Paths::SetDataFolder(mFolder + "/data");
  EXPECT_EQ(KeyValueStore::DefaultPath(), mFolder + "/data/store.db");
  // The data folder is shared by the process and would otherwise still point into the folder that
  // TearDown deletes.
  engine::Paths::SetDataFolder("");
}

}  // namespace
