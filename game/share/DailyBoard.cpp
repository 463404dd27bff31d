/*
 * Builds a random board as JSON from a seed, and separately serves the board of a given day from a
 * stored pool. Generate places the target first, then pins, slopes, perhaps a multiplier, and
 * stars, each tested against the spots already taken, so earlier steps get first choice of room.
 * Its choices are drawn from one seeded generator: adding, removing or reordering a draw changes
 * what the same seed gives from there on. BoardOfDay does not call Generate; it takes a share code
 * from the pool by day number, decodes it and names the level after the date.
 */
#include "game/share/DailyBoard.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Date.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// Hundredths of a unit: the board's own grid.
double U(int nHundredths) { return nHundredths / 100.0; }

nlohmann::json Point(int nX, int nY) { return nlohmann::json::array({U(nX), U(nY)}); }

struct Spot {
  int X, Y, Clear;  // hundredths; Clear: how near another piece may come
};

// The board's frame, as every level has it: four walls and the drain.
void AddFrame(nlohmann::json& rPieces) {
  // The side walls' inner faces lie at 525 - 15 = 510 either side of the centre, so the drain,
  // 1020 wide, fills the gap exactly. The frame is not entered in Builder's list, so Free knows
  // nothing of walls or drain.
  rPieces.push_back({{"kind", "wall"}, {"shape", "box"}, {"position", Point(-525, 0)}, {"size", Point(30, 2040)}});
  rPieces.push_back({{"kind", "wall"}, {"shape", "box"}, {"position", Point(525, 0)}, {"size", Point(30, 2040)}});
  rPieces.push_back({{"kind", "wall"}, {"shape", "box"}, {"position", Point(0, 1005)}, {"size", Point(1080, 30)}});
  rPieces.push_back({{"kind", "wall"}, {"shape", "box"}, {"position", Point(0, -1005)}, {"size", Point(1080, 30)}});
  rPieces.push_back({{"kind", "drain"}, {"position", Point(0, -960)}, {"size", Point(1020, 60)}});
}

class Builder {
 public:
  explicit Builder(uint32_t nSeed) : mRandom(nSeed) {}

  // Range leaves out its upper end, hence the + 1. A maximum below nMin would make the range
  // empty, so callers with a computed maximum must keep it at nMin or above.
  int Pick(int nMin, int nMaxInclusive) { return mRandom.Range(nMin, nMaxInclusive + 1); }
  bool Chance(int nPercent) { return mRandom.Range(0, 100) < nPercent; }

  // Distances run between centres, and the larger of the two clearances decides: a star (70) next
  // to a pin (45) needs 70. Exactly 70 apart is allowed. Comparing squares avoids a root.
  bool Free(int nX, int nY, int nClear) const {
    for (const Spot& s : mTaken) {
      const int need = std::max(nClear, s.Clear);
      const long dx = nX - s.X, dy = nY - s.Y;
      if (dx * dx + dy * dy < static_cast<long>(need) * need) return false;
    }
    return true;
  }
  void Take(int nX, int nY, int nClear) { mTaken.push_back({nX, nY, nClear}); }

 private:
  engine::Random mRandom;
  std::vector<Spot> mTaken;
};

}  // namespace

nlohmann::json DailyBoard::Generate(uint32_t nSeed) {
  Builder b(nSeed);
  nlohmann::json pieces = nlohmann::json::array();
  AddFrame(pieces);

  const int balls = b.Pick(3, 4);
  int wanted = balls - b.Pick(0, 1);

  // The target: on the floor, or on a ledge of its own to one side.
  const bool ledge = b.Chance(35);
  const int targetW = b.Pick(18, 28) * 10;
  const int targetH = ledge ? 100 : 120;
  const int side = b.Chance(50) ? -1 : 1;
  // On a ledge, the widest target (280) goes out to 340 at most, so its edge is at 480 and that of
  // its ledge, 50 wider, at 505, just short of the wall's face at 510.
  const int targetX = ledge ? side * b.Pick(260, 480 - targetW / 2) : b.Pick(-30, 30) * 10;
  const int targetY = ledge ? b.Pick(-60, -40) * 10 : -800;
  if (ledge) {
    pieces.push_back({{"kind", "wall"},
                      {"shape", "box"},
                      {"position", Point(targetX, targetY - targetH / 2 - 20)},
                      {"size", Point(targetW + 50, 30)}});
  }
  b.Take(targetX, targetY, targetW / 2 + 40);

  // The pin field: rows of a triangular lattice under the spawn point, with
  // gaps; some pins cracked, some lightning.
  const int rows = b.Pick(4, 6);
  const int pitch = b.Pick(80, 100);
  const int top = b.Pick(38, 46) * 10;
  const int fieldShift = b.Pick(-8, 8) * 10;
  for (int row = 0; row < rows; ++row) {
    // 87/100 is close to half the root of 3, the row height of a triangular lattice: a pitch of 90
    // puts rows 78 apart after integer division.
    const int y = top - row * (pitch * 87 / 100);
    const int count = row + 1 + b.Pick(0, 2);
    for (int i = 0; i < count; ++i) {
      // Centres the row on fieldShift: three pins at pitch 90 stand at -90, 0 and 90 from it, two
      // at -45 and 45.
      const int x = fieldShift + (2 * i - (count - 1)) * pitch / 2;
      if (x < -480 || x > 480 || (row > 0 && b.Chance(18))) continue;
      if (!b.Free(x, y, 45)) continue;
      nlohmann::json pin = {{"kind", "pin"}, {"position", Point(x, y)}};
      const int roll = b.Pick(0, 99);
      // Of 100 rolls, 0 to 13 give a cracked pin and 14 to 21 a lightning one; the rest stay
      // plain.
      if (roll < 14) {
        pin["behaviour"] = "destroy";
      } else if (roll < 22) {
        pin["contact"] = "speed-up";
      }
      pieces.push_back(pin);
      b.Take(x, y, 45);
    }
  }
  const int fieldBottom = top - rows * (pitch * 87 / 100);

  // Slopes below the field that turn balls towards or away from the target.
  const int slopes = b.Pick(1, 3);
  for (int i = 0; i < slopes; ++i) {
    for (int tries = 0; tries < 8; ++tries) {
      const int length = b.Pick(25, 42) * 10;
      const int x = b.Pick(-32, 32) * 10;
      const int y = b.Pick(-65, std::min(-10, fieldBottom / 10 - 8)) * 10;
      // Half the length plus 30 covers the slope's ends at any rotation. After eight crowded tries
      // this slope is left out.
      if (!b.Free(x, y, length / 2 + 30)) continue;
      // Tilted down towards the target's side of the slope.
      const int tilt = b.Pick(15, 35);
      const int rotation = x > targetX ? 180 - tilt : -tilt;
      pieces.push_back({{"kind", "slope"},
                        {"shape", "box"},
                        {"position", Point(x, y)},
                        {"size", Point(length, 30)},
                        {"rotation", rotation > 180 ? rotation - 360 : rotation}});
      b.Take(x, y, length / 2 + 30);
      break;
    }
  }

  // Now and then a x2 box, and the target wants what it can give.
  if (b.Chance(30)) {
    for (int tries = 0; tries < 8; ++tries) {
      const int x = b.Pick(-35, 35) * 10;
      // The lowest field bottom is 380 - 6 * 87 = -142, which gives a maximum of -18, barely above
      // the minimum of -20. More rows, a wider pitch or a lower top could turn the range upside
      // down.
      const int y = b.Pick(-20, std::min(0, fieldBottom / 10 - 4)) * 10;
      if (!b.Free(x, y, 110)) continue;
      pieces.push_back(
          {{"kind", "multiplier"}, {"ID", 1}, {"Multiple", 2}, {"position", Point(x, y)}, {"size", Point(130, 60)}});
      b.Take(x, y, 110);
      // Raised only once the box is really placed. With 3 balls the target asks for 5 at most,
      // within the 6 that doubling each ball gives.
      wanted += 1 + b.Pick(0, 1);
      break;
    }
  }

  // Three stars in the open: one high, one about the field, one low.
  const int bands[3][2] = {{20, 60}, {-30, 20}, {-70, -30}};
  int stars = 0;
  for (const auto& band : bands) {
    for (int tries = 0; tries < 20; ++tries) {
      const int x = b.Pick(-45, 45) * 10;
      const int y = b.Pick(band[0], band[1]) * 10;
      // A band still crowded after 20 tries goes without its star.
      if (!b.Free(x, y, 70)) continue;
      pieces.push_back({{"kind", "star"}, {"position", Point(x, y)}});
      b.Take(x, y, 70);
      ++stars;
      break;
    }
  }
  (void)stars;

  return {
      {"BallCount", balls},
      {"Target", {{"position", Point(targetX, targetY)}, {"size", Point(targetW, targetH)}, {"TargetNumber", wanted}}},
      {"pieces", pieces}};
}

const std::vector<std::string>& DailyBoard::Pool() {
  // Filled on the first call and kept for the life of the program, so a failed load is logged once
  // and not tried again. Entries without a text code are skipped, which shifts the days of those
  // after them.
  static const std::vector<std::string> pool = [] {
    std::vector<std::string> codes;
    const std::optional<nlohmann::json> asset = engine::Assets::LoadJson(kPoolAsset);
    if (!asset || !asset->is_object() || !asset->contains("boards") || !(*asset)["boards"].is_array()) {
      engine::Log::Error(std::string("No daily pool! Path: ") + kPoolAsset);
      return codes;
    }
    for (const nlohmann::json& entry : (*asset)["boards"]) {
      if (entry.is_object() && entry.contains("code") && entry["code"].is_string())
        codes.push_back(entry["code"].get<std::string>());
    }
    return codes;
  }();
  return pool;
}

std::string DailyBoard::CodeOfDay(int nDay) {
  const std::vector<std::string>& pool = Pool();
  if (pool.empty()) return {};
  // Signed on purpose: with an unsigned size, a negative day would be converted to a huge number
  // before the remainder is taken.
  const long n = static_cast<long>(pool.size());
  // Keeps the index in range for days before zero: with 10 codes, day -1 gives -1, then 9, the
  // last code. Boards repeat every n days, and a change in the pool's size moves most days to
  // another board.
  return pool[static_cast<size_t>(((nDay % n) + n) % n)];
}

std::string DailyBoard::NameOfDay(int nDay) { return "★ " + engine::Date::Text(nDay); }

// Gives nothing when the pool is empty or the code does not decode, so callers must handle a day
// without a board.
std::optional<ShareCode::Board> DailyBoard::BoardOfDay(int nDay) {
  const std::string code = CodeOfDay(nDay);
  if (code.empty()) return std::nullopt;
  ShareCode::Decoded decoded = ShareCode::Decode(code);
  if (decoded.Why != ShareCode::Fault::None) {
    engine::Log::Error("Daily/Pool: the board of " + engine::Date::Text(nDay) + ": " + decoded.Detail);
    return std::nullopt;
  }
  // Set after decoding, so the day's name replaces any name the code carried.
  decoded.Value.Level["name"] = NameOfDay(nDay);
  return decoded.Value;
}
