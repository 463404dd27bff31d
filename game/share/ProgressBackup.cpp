/*
 * Packs the player's progress into a checksummed text and puts it back. `Make` and `Read` are two
 * halves of one format and must change together: a marked version byte, the level and skin counts,
 * the current and highest level, coins, skin, switches, one star count per level, the lock bits
 * and a CRC-32. `Read` throws on a fault, `Check` turns that into a `Fault`, and `Restore` writes
 * only after `Check` has passed. The file methods carry the same text as one line.
 */
#include "game/share/ProgressBackup.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/storage/AtomicFile.h"
#include "game/core/GameConst.h"
#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"
#include "game/share/ShareCode.h"

namespace {

constexpr int kDamagedTextId = 130;  // "This backup code is damaged or incomplete."
constexpr int kNewerTextId = 121;    // "This code comes from a newer version of the game..."
constexpr uint8_t kMark = 0x80;
// Stays below the largest 32-bit int, so a restored amount fits the int it is kept in.
constexpr int kMaxCoins = 2000000000;
// The settings switches, one bit each, in this order.
constexpr uint64_t kRated = 1, kMusic = 2, kSound = 4, kVibrate = 8, kRatePrompt = 16;
// The sum of the five switch bits, 1 + 2 + 4 + 8 + 16; a new switch has to be added here too, or
// `Read` refuses its bit.
constexpr uint64_t kAllFlags = 31;

// Falls back to the default limits while no GameConst instance exists, so codes can be made and
// checked without one.
const GameConst& Limits() {
  static const GameConst defaults;
  return GameConst::Instance ? *GameConst::Instance : defaults;
}

// The player model only ever unlocks a skin; a restore also locks one again,
// so it writes the model's key itself.
std::string LockKey(int nSkin) { return "ball_sprite_lock_state" + std::to_string(nSkin); }

// A decoded backup, held apart from the models until the whole code has been checked. Both lists
// start at number 1, so level n is at index n - 1, and so is skin n.
struct Progress {
  int CurLevel = 1, MaxLevel = 1, Coins = 0, Skin = 0;
  uint64_t Flags = 0;
  std::vector<int> Stars;    // level 1 first
  std::vector<bool> Locked;  // skin 1 first (skin 0 is never locked)
};

struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A type of its own beside Damaged, so that `Check` can tell a code from a later game from a
// broken one.
struct Newer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the numbers between the version byte and the checksum; nEnd is where the checksum starts.
// It holds a reference, so the bytes must outlive it.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& rBytes, size_t nEnd) : mBytes(rBytes), mEnd(nEnd) {}
  // Seven bits a byte, lowest first, the high bit meaning that more follow: AC 02 reads as 44 + (2
  // << 7) = 300. The loop ends after ten bytes, so a run of high bits cannot go on for ever.
  uint64_t Varint() {
    uint64_t n = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (mAt >= mEnd) throw Damaged("cut short");
      const uint8_t b = mBytes[mAt++];
      n |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return n;
    }
    throw Damaged("a number runs on");
  }
  // Compares in 64 bits before narrowing, so a huge number cannot wrap into the range. nMin must
  // not be negative, as the cast would make it enormous.
  int Int(int nMin, int nMax) {
    const uint64_t n = Varint();
    if (n < static_cast<uint64_t>(nMin) || n > static_cast<uint64_t>(nMax)) throw Damaged("out of range");
    return static_cast<int>(n);
  }
  bool AtEnd() const { return mAt == mEnd; }

 private:
  const std::vector<uint8_t>& mBytes;
  size_t mEnd;
  size_t mAt = 1;  // after the version
};

// The counterpart of `Reader::Varint`: 300 is written as AC, then 02. Zero still takes one byte.
void Varint(std::vector<uint8_t>& rOut, uint64_t n) {
  while (n >= 0x80) {
    rOut.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  rOut.push_back(static_cast<uint8_t>(n));
}

// Decodes and checks the whole code without touching the models; throws Newer or Damaged, and
// returns only progress that passed every check.
Progress Read(const std::string& rCode) {
  std::vector<uint8_t> bytes;
  // Five bytes are the version and the checksum alone, the least that can be taken apart below.
  // The length is tested first, so an overlong text is never decoded.
  if (rCode.size() > 4096 || !ShareCode::FromText(rCode, bytes) || bytes.size() < 5) throw Damaged("not a code");
  const size_t end = bytes.size() - 4;
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(bytes[end + static_cast<size_t>(i)]) << (8 * i);
  // Tested before the version, so a garbled first byte is told as damage and not as a newer game.
  if (crc != ShareCode::Crc32(bytes.data(), end)) throw Damaged("wrong checksum");
  if (!(bytes[0] & kMark)) throw Damaged("not a backup");
  if ((bytes[0] & ~kMark) > ProgressBackup::kVersion) throw Newer("a newer version");
  if ((bytes[0] & ~kMark) != ProgressBackup::kVersion) throw Damaged("no such version");
  const GameConst& limits = Limits();
  Reader in(bytes, end);
  Progress p;
  const int levels = static_cast<int>(in.Varint() & 0xffff);
  const int skins = static_cast<int>(in.Varint() & 0xffff);
  // Only more levels or skins than this game has are refused. A code with fewer is taken, and the
  // ranges below then follow the code's own counts.
  if (levels > limits.MaxLevel || skins > limits.MaxBallSpriteCount) throw Newer("more levels or skins");
  if (levels < 1 || skins < 1) throw Damaged("no levels or skins");
  p.CurLevel = in.Int(1, levels);
  p.MaxLevel = in.Int(1, levels);
  p.Coins = in.Int(0, kMaxCoins);
  p.Skin = in.Int(0, skins - 1);
  p.Flags = in.Varint();
  if (p.Flags & ~kAllFlags) throw Damaged("unknown settings");
  for (int level = 1; level <= levels; ++level) p.Stars.push_back(in.Int(0, 3));
  const uint64_t locks = in.Varint();
  // With 5 skins the bits 0 to 3 stand for skins 1 to 4, so `locks >> 4` must be zero. The test
  // for 64 comes first because shifting a 64-bit number that far is undefined.
  if (skins - 1 < 64 && (locks >> (skins - 1))) throw Damaged("unknown skins");
  for (int skin = 1; skin < skins; ++skin) p.Locked.push_back((locks >> (skin - 1)) & 1);
  // `Make` falls back to skin 0 rather than write a locked choice, so such a pair does not come
  // from it.
  if (p.Skin > 0 && p.Locked[static_cast<size_t>(p.Skin - 1)]) throw Damaged("a locked skin chosen");
  if (!in.AtEnd()) throw Damaged("bytes after the progress");
  return p;
}

}  // namespace

// Writes the fields in the order `Read` takes them. Stored values outside the limits are brought
// inside first, so that an odd store still gives a code that can be restored.
std::string ProgressBackup::Make() {
  const GameConst& limits = Limits();
  Model& model = Model::Instance();
  PlayerModel& player = model.Player();
  GameModel& settings = model.Game();
  std::vector<uint8_t> out{static_cast<uint8_t>(kMark | kVersion)};
  Varint(out, static_cast<uint64_t>(limits.MaxLevel));
  Varint(out, static_cast<uint64_t>(limits.MaxBallSpriteCount));
  // As stored, kept within what a restore takes.
  const auto within = [](int n, int nMin, int nMax) {
    return static_cast<uint64_t>(n < nMin ? nMin : n > nMax ? nMax : n);
  };
  Varint(out, within(player.CurLevel(), 1, limits.MaxLevel));
  Varint(out, within(player.MaxLevel(), 1, limits.MaxLevel));
  Varint(out, within(player.PlayerCoin(), 0, kMaxCoins));
  int skin = player.BallSpriteID();
  // A chosen skin that is out of range or locked becomes skin 0, which is never locked; `Read`
  // would refuse the code otherwise.
  if (skin < 0 || skin >= limits.MaxBallSpriteCount || player.GetBallSpriteLockState(skin)) skin = 0;
  Varint(out, static_cast<uint64_t>(skin));
  const auto flag = [](bool bOn, uint64_t nBit) { return bOn ? nBit : uint64_t{0}; };
  Varint(out, flag(player.RateComplete(), kRated) | flag(settings.MusicEnable(), kMusic) |
                  flag(settings.SoundEnable(), kSound) | flag(settings.VibrateEnable(), kVibrate) |
                  flag(settings.RateEnable(), kRatePrompt));
  for (int level = 1; level <= limits.MaxLevel; ++level) Varint(out, within(player.GetLevelStar(level), 0, 3));
  uint64_t locks = 0;
  // Bit s - 1 is skin s, so locked skins 1 and 3 give 1 + 4 = 5. One 64-bit number has room for 64
  // skins.
  for (int s = 1; s < limits.MaxBallSpriteCount && s <= 64; ++s) {
    if (player.GetBallSpriteLockState(s)) locks |= uint64_t{1} << (s - 1);
  }
  Varint(out, locks);
  // Covers everything so far, the version byte included, and goes on the end low byte first, as
  // `Read` puts it together.
  const uint32_t crc = ShareCode::Crc32(out.data(), out.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return ShareCode::ToText(out);
}

ProgressBackup::Fault ProgressBackup::Check(const std::string& rCode) {
  try {
    Read(rCode);
    return Fault::None;
  } catch (const Newer&) {
    return Fault::Newer;
  } catch (const std::exception&) {
    return Fault::Damaged;
  }
}

ProgressBackup::Fault ProgressBackup::Restore(const std::string& rCode) {
  // Reading the code twice keeps all throwing checks ahead of the save; the second read gets the
  // same text and so passes as well.
  const Fault why = Check(rCode);
  if (why != Fault::None) return why;
  const Progress p = Read(rCode);
  Model& model = Model::Instance();
  PlayerModel& player = model.Player();
  GameModel& settings = model.Game();
  PlayerPrefManager& store = PlayerPrefManager::Instance();
  // All of it or none of it, as a win's progress is saved.
  store.SaveTogether([&] {
    player.SetCurLevel(p.CurLevel);
    player.SetMaxLevel(p.MaxLevel);
    player.SetPlayerCoin(p.Coins);
    player.SetBallSpriteID(p.Skin);
    player.SetRateComplete(p.Flags & kRated);
    settings.SetMusicEnable(p.Flags & kMusic);
    settings.SetSoundEnable(p.Flags & kSound);
    settings.SetVibrateEnable(p.Flags & kVibrate);
    settings.SetRateEnable(p.Flags & kRatePrompt);
    // Index 0 is level 1. Levels beyond the code's own count are not written and keep the stars
    // they have.
    for (size_t i = 0; i < p.Stars.size(); ++i) player.SetLevelStar(static_cast<int>(i) + 1, p.Stars[i]);
    for (size_t i = 0; i < p.Locked.size(); ++i) store.SaveBool(LockKey(static_cast<int>(i) + 1), p.Locked[i]);
  });
  return Fault::None;
}

int ProgressBackup::MessageId(Fault eWhy) {
  return eWhy == Fault::Newer ? kNewerTextId : eWhy == Fault::Damaged ? kDamagedTextId : 0;
}

std::string ProgressBackup::FilePath() { return engine::Paths::DataFolder() + "/progress-backup.txt"; }

bool ProgressBackup::WriteFile(const std::string& rPath, std::string& rError) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(rPath).parent_path();
  // The error is dropped here because a folder that could not be made leaves the write below to
  // fail and fill rError.
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  return engine::AtomicFile::Write(rPath, Make() + "\n", rError);
}

std::optional<std::string> ProgressBackup::ReadFile(const std::string& rPath) {
  std::error_code error;
  // Asks about the path itself and does not follow a link, so a link is seen as one and turned
  // away below.
  const std::filesystem::file_status status = std::filesystem::symlink_status(rPath, error);
  if (!std::filesystem::exists(status)) return std::nullopt;
  // A link or a device in its place is no backup of ours, and reading one
  // could block or read without end.
  if (!std::filesystem::is_regular_file(status)) return "";
  const auto size = std::filesystem::file_size(rPath, error);
  // The size is tested before reading, so a large file is never loaded into memory.
  if (error || size > kMaxFileBytes) return "";
  std::ifstream in(rPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed, and reads as nothing.
  if (!in.eof() && in.fail()) return "";
  // The newline goes before the carriage return, so both "\n" and "\r\n" endings come off. Only
  // one line end is dropped; `ShareCode::FromText` refuses any other.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}
