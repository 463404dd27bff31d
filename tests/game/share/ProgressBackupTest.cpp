// A backup code carries the whole of the player's progress to a fresh store,
// and a hostile one is refused without a write.
#include <gtest/gtest.h>

#include <vector>

#include "game/StateTestSupport.h"
#include "game/share/ProgressBackup.h"
#include "game/share/ShareCode.h"

namespace {

using Fault = ProgressBackup::Fault;

class ProgressBackupTest : public StateTest {
 protected:
  // Everything a backup carries, as the models read it.
  static std::vector<int> Snapshot() {
    Model& model = Model::Instance();
    PlayerModel& p = model.Player();
    GameModel& g = model.Game();
    std::vector<int> all{p.CurLevel(),    p.MaxLevel(),    p.PlayerCoin(),    p.BallSpriteID(), p.RateComplete(),
                         g.MusicEnable(), g.SoundEnable(), g.VibrateEnable(), g.RateEnable()};
    for (int level = 1; level <= 40; ++level) all.push_back(p.GetLevelStar(level));
    for (int skin = 1; skin < 27; ++skin) all.push_back(p.GetBallSpriteLockState(skin));
    return all;
  }

  void FreshStore() {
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
    p.SetBallSpriteLockState(26);
    p.SetBallSpriteID(26);
    p.SetRateComplete(true);
    for (int level = 1; level < 17; ++level) p.SetLevelStar(level, level % 4);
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
  ASSERT_NE(Snapshot(), before);
  ASSERT_EQ(ProgressBackup::Restore(code), Fault::None);
  EXPECT_EQ(Snapshot(), before);
  // Restoring over progress replaces it, locks included.
  FreshStore();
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
    std::vector<uint8_t> b(bytes.begin(), bytes.end() - 4);
    rChange(b);
    const uint32_t crc = ShareCode::Crc32(b.data(), b.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return ShareCode::ToText(b);
  };
  std::string shareCode;
  {
    std::string why;
    shareCode = ShareCode::Encode(nlohmann::json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8],
      "size": [2, 1], "TargetNumber": 1}, "pieces": []})"),
                                  {}, why);
  }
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
  FreshStore();
  const std::vector<int> fresh = Snapshot();
  const int writes = PlayerPrefManager::Instance().WriteCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ProgressBackup::Restore(c.Code), c.Why);
    EXPECT_NE(ProgressBackup::MessageId(c.Why), 0);
  }
  EXPECT_EQ(PlayerPrefManager::Instance().WriteCount(), writes);
  EXPECT_EQ(Snapshot(), fresh);
}

}  // namespace
