// A backup code carries the whole of the player's progress to a fresh store,
// and a hostile one is refused without a write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/Paths.h"
#include "game/StateTestSupport.h"
#include "game/share/ProgressBackup.h"
#include "game/share/ShareCode.h"

namespace {

using Fault = ProgressBackup::Fault;

// Builds known progress through the models, turns it into backup text, swaps in an empty store,
// and checks what restoring that text does to the models. Snapshot flattens the progress into one
// vector, so a single comparison before and after covers all of it. SomeProgress must run before a
// code is made, and FreshStore after it, since both act on the one shared model and store.
// ProgressBackupFileTest reuses these helpers and adds a temporary folder, so the same comparison
// serves for backups that pass through a file.
class ProgressBackupTest : public StateTest {
 protected:
  // Everything a backup carries, as the models read it.
  static std::vector<int> Snapshot() {
    Model& model = Model::Instance();
    PlayerModel& p = model.Player();
    GameModel& g = model.Game();
    std::vector<int> all{p.CurLevel(),    p.MaxLevel(),    p.PlayerCoin(),    p.BallSpriteID(), p.RateComplete(),
                         g.MusicEnable(), g.SoundEnable(), g.VibrateEnable(), g.RateEnable()};
    // The bounds fix the vector's layout: 9 single values, 40 star counts, then skins 1 to 26,
    // which makes 75 entries. A new kind of progress must be added here, or a backup that loses it
    // would still compare equal.
    for (int level = 1; level <= 40; ++level) all.push_back(p.GetLevelStar(level));
    for (int skin = 1; skin < 27; ++skin) all.push_back(p.GetBallSpriteLockState(skin));
    return all;
  }

  void FreshStore() {
    // The singletons go before the store is replaced, so later reads are made by models built
    // anew, not by ones that still hold the old progress.
    GameSingletons::ResetAll();
    engine::Services::SetStore(nullptr);
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(":memory:"));
  }

  void SomeProgress() {
    Model& model = Model::Instance();
    PlayerModel& p = model.Player();
    p.SetCurLevel(12);
    p.SetMaxLevel(17);
    p.SetPlayerCoin(1234);
    p.SetBallSpriteLockState(5);
    // Skin 26 is the last one Snapshot reads, so the top end of the lock range is exercised as
    // well as a skin in the middle.
    p.SetBallSpriteLockState(26);
    p.SetBallSpriteID(26);
    p.SetRateComplete(true);
    // The remainder runs 1, 2, 3, 0 and repeats, so levels 1 to 16 cover each star count from 0 to
    // 3. Level 17, the highest reached, gets no stars.
    for (int level = 1; level < 17; ++level) p.SetLevelStar(level, level % 4);
    // Only music and vibration are switched off. Sound and rating keep their defaults, which lets
    // the comparison notice flags that were swapped.
    model.Game().SetMusicEnable(false);
    model.Game().SetVibrateEnable(false);
  }
};

TEST_F(ProgressBackupTest, ABackupRestoresTheSameProgressOnAFreshStore) {
  SomeProgress();
  const std::vector<int> before = Snapshot();
  const std::string code = ProgressBackup::Make();
  EXPECT_LT(code.size(), 120u);
  FreshStore();
  // Without this check the test could pass on a store that was never emptied, with Restore doing
  // nothing.
  ASSERT_NE(Snapshot(), before);
  ASSERT_EQ(ProgressBackup::Restore(code), Fault::None);
  EXPECT_EQ(Snapshot(), before);
  // Restoring over progress replaces it, locks included.
  FreshStore();
  // Skin 3 is not among the skins SomeProgress sets, and 99999 coins is more than the backup's
  // 1234. The snapshots match only if Restore sets skin 3 back and lowers the coins, so merging or
  // keeping the larger value would fail.
  Model::Instance().Player().SetBallSpriteLockState(3);
  Model::Instance().Player().SetPlayerCoin(99999);
  ASSERT_EQ(ProgressBackup::Restore(code), Fault::None);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProgressBackupTest, HostileBackupCodesAreRefusedWithoutAWrite) {
  SomeProgress();
  const std::string good = ProgressBackup::Make();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ShareCode::FromText(good, bytes));
  // The backup's bytes changed by rChange, its checksum made good again.
  const auto forged = [&](const std::function<void(std::vector<uint8_t>&)>& rChange) {
    // The last four bytes are the checksum. They are cut off first, so rChange sees only the
    // content, and an offset from the end, such as b.size() - 6, counts without them.
    std::vector<uint8_t> b(bytes.begin(), bytes.end() - 4);
    rChange(b);
    // Computed after the change, so the forged code passes the checksum and the refusal has to
    // come from the check on the content itself.
    const uint32_t crc = ShareCode::Crc32(b.data(), b.size());
    // Lowest byte first: a checksum of 0x11223344 is appended as 44, 33, 22, 11.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return ShareCode::ToText(b);
  };
  std::string shareCode;
  {
    std::string why;
    // A valid share code uses the same text form and checksum, so Restore has to recognise by
    // content that it is not a backup.
    shareCode = ShareCode::Encode(nlohmann::json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8],
      "size": [2, 1], "TargetNumber": 1}, "pieces": []})"),
                                  {}, why);
  }
  // Newer is expected where the version or the level count, 41 against the 40 in use, goes beyond
  // what this build knows. The other cases expect Damaged. The checksum case picks its replacement
  // letter by the last character, so the text differs whatever the good code ends in.
  const struct {
    const char* Name;
    std::string Code;
    Fault Why;
  } cases[] = {
      {"empty", "", Fault::Damaged},
      {"bad characters", good.substr(0, 8) + "%" + good.substr(9), Fault::Damaged},
      {"cut short", good.substr(0, good.size() - 2), Fault::Damaged},
      {"a wrong checksum", good.substr(0, good.size() - 1) + (good.back() == 'A' ? "B" : "A"), Fault::Damaged},
      {"a share code", shareCode, Fault::Damaged},
      {"a newer version", forged([](auto& b) { b[0] = 0x80 | (ProgressBackup::kVersion + 1); }), Fault::Newer},
      {"more levels", forged([](auto& b) { b[1] = 41; }), Fault::Newer},
      {"current level 0", forged([](auto& b) { b[3] = 0; }), Fault::Damaged},
      {"bytes after it", forged([](auto& b) { b.push_back(0); }), Fault::Damaged},
      {"a star count of 9", forged([](auto& b) { b[b.size() - 6] = 9; }), Fault::Damaged},
      {"far too long", std::string(5000, 'A'), Fault::Damaged},
  };
  // The codes above had to be made from real progress. Emptying the store now means that any value
  // leaking out of a refused code shows up against the defaults.
  FreshStore();
  const std::vector<int> fresh = Snapshot();
  // Taken after Snapshot, so writes caused by building the models or reading them are not counted
  // against Restore.
  const int writes = PlayerPrefManager::Instance().WriteCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ProgressBackup::Restore(c.Code), c.Why);
    EXPECT_NE(ProgressBackup::MessageId(c.Why), 0);
  }
  // The write count also catches a value written and then put back, or one equal to the default,
  // which comparing snapshots would miss.
  EXPECT_EQ(PlayerPrefManager::Instance().WriteCount(), writes);
  EXPECT_EQ(Snapshot(), fresh);
}

// The desktop's backup file: written whole, read back into the same
// progress on a fresh store, and anything but a sound backup in its place
// refused, the progress left as it was.
class ProgressBackupFileTest : public ProgressBackupTest {
 protected:
  // Only the top folder is made here. The data folder below it appears with the first Write, so a
  // test can begin with no backup file at all.
  void SetUp() override {
    ProgressBackupTest::SetUp();
    mFolder = engine::Paths::TempFolder("dropgame-backup-");
    mFile = mFolder + "/data/progress-backup.txt";
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload taking an error code does not throw on a file system error, so a failed cleanup
    // cannot keep the base TearDown from running.
    std::filesystem::remove_all(mFolder, ignored);
    ProgressBackupTest::TearDown();
  }
  void Write(const std::string& rText) {
    std::filesystem::create_directories(mFolder + "/data");
    // Binary mode keeps CR LF as given on every platform. The stream is a temporary, so it is
    // flushed and closed by the end of the statement, before a test reads the file.
    std::ofstream(mFile, std::ios::binary) << rText;
  }
  std::string mFolder, mFile;
};

TEST_F(ProgressBackupFileTest, TheFileRestoresTheSameProgressAndReplacesAnOlderOneWhole) {
  Write("an older backup\n");
  SomeProgress();
  const std::vector<int> before = Snapshot();
  std::string error;
  ASSERT_TRUE(ProgressBackup::WriteFile(mFile, error)) << error;
  // Nothing of the write is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder + "/data"), {}), 1);
  FreshStore();
  const std::optional<std::string> code = ProgressBackup::ReadFile(mFile);
  ASSERT_TRUE(code);
  ASSERT_EQ(ProgressBackup::Restore(*code), Fault::None);
  EXPECT_EQ(Snapshot(), before);
  // A folder that is not there yet is made; one that cannot be is a failure said.
  EXPECT_TRUE(ProgressBackup::WriteFile(mFolder + "/new/progress-backup.txt", error)) << error;
  // Leaves mFile as an ordinary empty file, so a path that uses it as a folder cannot be created.
  Write("");
  EXPECT_FALSE(ProgressBackup::WriteFile(mFile + "/under-a-file.txt", error));
  EXPECT_NE(error, "");
}

TEST_F(ProgressBackupFileTest, ADamagedFileIsRefusedAndChangesNothing) {
  SomeProgress();
  const std::string good = ProgressBackup::Make();
  const std::vector<int> before = Snapshot();
  // A missing file gives an empty optional, while the damaged ones below give a value that Restore
  // then refuses. Callers can tell the two apart by this.
  EXPECT_FALSE(ProgressBackup::ReadFile(mFile)) << "no file is no backup, not a damaged one";
  struct Case {
    const char* Name;
    std::function<void()> Make;
    Fault Expected;
  };
  // Order matters: each Make runs just before its read and starts from what the case before it
  // left. The text cases overwrite one file, the folder case removes that file, and the link case
  // removes the folder.
  const std::vector<Case> cases = {
      {"cut short", [&] { Write(good.substr(0, good.size() / 2) + "\n"); }, Fault::Damaged},
      {"a character changed", [&] { Write(std::string(1, good[0] == 'A' ? 'B' : 'A') + good.substr(1)); },
       Fault::Damaged},
      {"a second line", [&] { Write(good + "\n" + good + "\n"); }, Fault::Damaged},
      {"empty", [&] { Write(""); }, Fault::Damaged},
      {"larger than any backup", [&] { Write(std::string(ProgressBackup::kMaxFileBytes + 1, 'A')); }, Fault::Damaged},
      {"a folder in its place",
       [&] {
         std::filesystem::remove(mFile);
         std::filesystem::create_directories(mFile);
       },
       Fault::Damaged},
      {"a link in its place",
       [&] {
         std::filesystem::remove_all(mFile);
         // The link's target holds a good code, so the refusal must come from the link and not
         // from the text behind it.
         std::ofstream(mFolder + "/elsewhere.txt") << good;
         std::filesystem::create_symlink(mFolder + "/elsewhere.txt", mFile);
       },
       Fault::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Make();
    const std::optional<std::string> code = ProgressBackup::ReadFile(mFile);
    ASSERT_TRUE(code);
    EXPECT_EQ(ProgressBackup::Restore(*code), c.Expected);
    EXPECT_EQ(Snapshot(), before);
  }
  // A file written on Windows, its line ended with CR LF, is still sound.
  std::filesystem::remove_all(mFile);
  // The link had to be removed first, since writing through it would change its target and leave
  // the link in place. remove_all deletes the link itself and does not follow it.
  Write(good + "\r\n");
  EXPECT_EQ(ProgressBackup::ReadFile(mFile), good);
}

}  // namespace
