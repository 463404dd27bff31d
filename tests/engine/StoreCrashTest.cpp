// The store under crashes and damage: a writer killed with SIGKILL at random
// moments loses no write that had returned, also when the write-ahead log it
// leaves is damaged afterwards, and a store file damaged at any single byte
// either reads back what was written or is set aside.
// $DROPGAME_KILLS sets the number of kills (scripts/crash-test.sh asks for
// hundreds); each test prints its figures on a "[ figures ]" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "KillLoop.h"
#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
namespace fs = std::filesystem;

namespace {

// The number a stored value carries: ints are it, strings begin with it.
int64_t NumberOf(const KeyValueStore& rStore, const std::string& rKey) {
  if (rKey.rfind("text", 0) == 0) return std::atoll(rStore.GetString(rKey).c_str());
  return rStore.GetInt(rKey);
}

bool HasSetAside(const std::string& rFolder) {
  for (const auto& entry : fs::directory_iterator(rFolder)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
  }
  return false;
}

// Writes for ever: single values, longer texts that make the file grow
// pages, and a "win" (level and coins) saved together. Each write is
// reported once it has returned. Values only grow, from rBase on.
void Writer(int nFd, const std::string& rPath, int nBase) {
  engine::Log::SetStderrEnabled(false);
  auto* store = new KeyValueStore(rPath);  // never closed: the kill ends it
  int level = store->GetInt("level");
  for (int i = 1;; ++i) {
    const int value = nBase + i;
    const std::string key = "int" + std::to_string(i % 16);
    store->SetInt(key, value);
    killloop::Report(nFd, key + " " + std::to_string(value));
    if (i % 5 == 0) {
      const std::string textKey = "text" + std::to_string(i % 7);
      store->SetString(textKey, std::to_string(value) + " " + std::string(200 + (i * 37) % 1800, 'a' + i % 26));
      killloop::Report(nFd, textKey + " " + std::to_string(value));
    }
    if (i % 3 == 0) {
      ++level;
      store->WriteTogether([&] {
        store->SetInt("level", level);
        store->SetInt("coins", level * 10);
      });
      killloop::Report(nFd, "level " + std::to_string(level));
    }
  }
}

// The last value the writer reported as returned, for each key ("KEY VALUE" lines).
std::map<std::string, int64_t> LastReturned(const killloop::Run& rRun) {
  std::map<std::string, int64_t> last;
  for (const std::string& line : rRun.Lines) {
    std::istringstream in(line);
    std::string key;
    int64_t value = 0;
    in >> key >> value;
    last[key] = value;
  }
  return last;
}

TEST(StoreCrashTest, WriterKilledAtRandomLosesNoReturnedWrite) {
  const std::string folder = engine::Paths::TempFolder("store-crash-");
  const std::string path = folder + "/store.db";
  const int kills = killloop::Kills(30);
  std::mt19937 random(20261224);
  // Up to a tenth of a second: long enough for a few dozen commits, each
  // folded into the file before it returns.
  std::uniform_int_distribution<int> afterUs(500, 100000);
  int reported = 0, lost = 0, split = 0, setAside = 0, notKilled = 0;
  for (int round = 0; round < kills; ++round) {
    const int base = (round + 1) * 1000000;
    killloop::Run run =
        killloop::RunAndKill([&](int nFd) { Writer(nFd, path, base); }, std::chrono::microseconds(afterUs(random)));
    notKilled += run.Killed ? 0 : 1;
    const std::map<std::string, int64_t> last = LastReturned(run);
    reported += static_cast<int>(run.Lines.size());
    engine::LogCapture log;
    KeyValueStore store(path);
    setAside += HasSetAside(folder) ? 1 : 0;
    for (const auto& [key, value] : last) {
      const int64_t stored = NumberOf(store, key);
      if (stored < value) {
        ++lost;
        ADD_FAILURE() << "kill " << round << ": " << key << " holds " << stored << ", " << value << " had returned";
      }
    }
    // A win's level and coins: both there or neither.
    if (store.GetInt("coins") != store.GetInt("level") * 10) ++split;
    EXPECT_TRUE(log.Lines().empty()) << "kill " << round << ": " << log.Lines()[0].Text;
  }
  std::cout << "[ figures ] store writer: " << kills << " kills (" << notKilled << " ended first), " << reported
            << " returned writes, " << lost << " lost, " << split << " wins split, " << setAside
            << " stores set aside\n";
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(split, 0);
  EXPECT_EQ(setAside, 0);
  EXPECT_EQ(notKilled, 0);
  fs::remove_all(folder);
}

std::string FileBytes(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A kill leaves the write-ahead log behind, not yet folded into the file; a
// byte of it damaged afterwards (a bad sector, a torn page) ends the log's
// valid frames there, and SQLite reads the file as of the frame before,
// without a word. No returned write may be lost that way: each commit is
// folded into the file before its call returns, so the log only ever holds
// a write still under way.
TEST(StoreCrashTest, WriteAheadLogDamagedAfterAKillLosesNoReturnedWrite) {
  ScopedEnv tmp("TMPDIR", fs::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR"));
  const std::string folder = engine::Paths::TempFolder("store-wal-");
  const std::string path = folder + "/store.db";
  const int kills = killloop::Kills(20);
  constexpr int kDamagesPerKill = 40;
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> afterUs(2000, 100000);
  int tried = 0, intact = 0, setAside = 0, rolledBack = 0, noLog = 0;
  for (int round = 0; round < kills; ++round) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const int base = (round + 1) * 1000000;
    killloop::Run run =
        killloop::RunAndKill([&](int nFd) { Writer(nFd, path, base); }, std::chrono::microseconds(afterUs(random)));
    const std::map<std::string, int64_t> last = LastReturned(run);
    const std::string db = FileBytes(path), wal = FileBytes(path + "-wal");
    if (wal.empty()) {
      ++noLog;
      continue;
    }
    std::uniform_int_distribution<size_t> at(0, wal.size() - 1);
    for (int damage = 0; damage < kDamagesPerKill; ++damage) {
      fs::remove_all(folder);
      fs::create_directories(folder);
      std::string damaged = wal;
      const size_t offset = at(random);
      damaged[offset] = static_cast<char>(damaged[offset] ^ (damage % 2 ? 0xff : 0x01));
      std::ofstream(path, std::ios::binary) << db;
      std::ofstream(path + "-wal", std::ios::binary) << damaged;
      ++tried;
      engine::LogCapture log;
      KeyValueStore store(path);
      if (HasSetAside(folder)) {
        ++setAside;
        continue;
      }
      int lost = 0;
      for (const auto& [key, value] : last) lost += NumberOf(store, key) < value ? 1 : 0;
      if (lost == 0) {
        ++intact;
      } else {
        ++rolledBack;
        ADD_FAILURE() << "kill " << round << ", log byte " << offset << " of " << wal.size() << ": " << lost
                      << " returned writes rolled back";
      }
    }
  }
  std::cout << "[ figures ] log damage after a kill: " << kills << " kills (" << noLog << " left no log), " << tried
            << " damaged logs, " << intact << " read back, " << setAside << " set aside, " << rolledBack
            << " rolled back a returned write\n";
  EXPECT_EQ(rolledBack, 0);
  fs::remove_all(folder);
}

// A small store as the game leaves it, closed cleanly.
std::map<std::string, std::string> WriteSmallStore(const std::string& rPath) {
  std::map<std::string, std::string> written;
  KeyValueStore store(rPath);
  const std::pair<const char*, int> ints[] = {
      {"cur_level", 12},  {"max_level", 17},   {"player_coin", 250}, {"ball_sprite_id", 3},
      {"level_star4", 2}, {"music_enable", 1}, {"sound_enable", 0},  {"ball_sprite_lock_state5", 0}};
  for (const auto& [key, value] : ints) {
    store.SetInt(key, value);
    written[key] = "int " + std::to_string(value);
  }
  store.SetFloat("volume", 0.75f);
  written["volume"] = "float 0.75";
  store.SetString("name", "Player One");
  written["name"] = "text Player One";
  return written;
}

std::string ReadBack(const KeyValueStore& rStore, const std::string& rKey, const std::string& rKind) {
  if (!rStore.HasKey(rKey)) return "absent";
  if (rKind == "int") return "int " + std::to_string(rStore.GetInt(rKey));
  if (rKind == "float") return rStore.GetFloat(rKey, -1) == 0.75f ? "float 0.75" : "float other";
  return "text " + rStore.GetString(rKey);
}

// Every offset of the file, in four parts run side by side; each byte is
// flipped in its lowest bit (a number one off, the subtlest damage) and in
// all its bits.
class StoreDamageTest : public testing::TestWithParam<int> {};

TEST_P(StoreDamageTest, EachDamagedByteReadsBackOrIsSetAside) {
  constexpr int kParts = 4;
  // Thousands of opens, each with its syncs: in memory where there is a place.
  ScopedEnv tmp("TMPDIR", fs::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR"));
  const std::string folder = engine::Paths::TempFolder("store-damage-");
  const std::string pristine = folder + "/pristine.db";
  const std::map<std::string, std::string> written = WriteSmallStore(pristine);
  ASSERT_FALSE(fs::exists(pristine + "-wal"));
  std::string bytes;
  {
    std::ifstream in(pristine, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  const size_t begin = bytes.size() * static_cast<size_t>(GetParam()) / kParts;
  const size_t end = bytes.size() * static_cast<size_t>(GetParam() + 1) / kParts;
  const std::string saves = folder + "/saves";
  const std::string path = saves + "/store.db";
  int tried = 0, intact = 0, setAside = 0, broken = 0;
  for (size_t offset = begin; offset < end; ++offset) {
    for (unsigned char flip : {0x01, 0xff}) {
      fs::remove_all(saves);
      fs::create_directories(saves);
      std::string damaged = bytes;
      damaged[offset] = static_cast<char>(damaged[offset] ^ flip);
      std::ofstream(path, std::ios::binary) << damaged;
      ++tried;
      engine::LogCapture log;
      KeyValueStore store(path);
      const bool aside = HasSetAside(saves);
      int same = 0, absent = 0;
      for (const auto& [key, value] : written) {
        const std::string back = ReadBack(store, key, value.substr(0, value.find(' ')));
        same += back == value ? 1 : 0;
        absent += back == "absent" ? 1 : 0;
      }
      // Whatever happened, the store in use takes a write and keeps it.
      store.SetInt("after", 1);
      const bool usable = !store.Unsaved() && KeyValueStore(path).GetInt("after") == 1;
      const bool ok =
          usable && (aside ? absent == static_cast<int>(written.size()) : same == static_cast<int>(written.size()));
      if (!ok) {
        ++broken;
        ADD_FAILURE() << "offset " << offset << " flip " << int(flip) << ": " << same << " read back, " << absent
                      << " absent, " << (aside ? "set aside" : "kept") << (usable ? "" : ", not writable");
      }
      intact += ok && !aside ? 1 : 0;
      setAside += ok && aside ? 1 : 0;
    }
  }
  std::cout << "[ figures ] damage at offsets " << begin << "-" << end - 1 << ": " << tried << " tried, " << intact
            << " read back, " << setAside << " set aside, " << broken << " kept broken\n";
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Parts, StoreDamageTest, testing::Range(0, 4));

}  // namespace
