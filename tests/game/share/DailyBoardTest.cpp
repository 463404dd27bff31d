// The daily board: the generator makes the same board from a seed every
// time, the pool shipped in the assets is the generator's and each of its
// boards is won with three stars by its proof, and the days of a year walk
// the pool without two days sharing a board.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Date.h"
#include "game/play/LevelLoader.h"
#include "game/scene/ShareProof.h"
#include "game/share/DailyBoard.h"

namespace {

using nlohmann::json;

int Day(const char* pText) { return engine::Date::FromText(pText).value(); }

TEST(DailyBoardTest, ASeedMakesOnePlayableBoardThatTravelsAsACode) {
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const json board = DailyBoard::Generate(seed);
    EXPECT_EQ(DailyBoard::Generate(seed), board) << seed;
    EXPECT_NO_THROW(LevelLoader::FromJson(board, "Daily")) << seed;
    std::string why;
    const std::string code = ShareCode::Encode(board, {}, why);
    ASSERT_FALSE(code.empty()) << seed << ": " << why;
    // Every number on the board's grid: the code gives back the very board.
    EXPECT_EQ(ShareCode::Decode(code).Value.Level, board) << seed;
    EXPECT_LE(code.size(), 1000u) << seed;
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 60u) << "seeds that make the same board";
}

TEST(DailyBoardTest, ThePoolIsTheGeneratorsBoards) {
  const std::optional<json> pool = engine::Assets::LoadJson(DailyBoard::kPoolAsset);
  ASSERT_TRUE(pool && (*pool)["boards"].is_array());
  ASSERT_EQ(DailyBoard::Pool().size(), (*pool)["boards"].size());
  ASSERT_FALSE(DailyBoard::Pool().empty());
  std::set<std::string> codes;
  for (const json& entry : (*pool)["boards"]) {
    const ShareCode::Decoded decoded = ShareCode::Decode(entry["code"].get<std::string>());
    ASSERT_EQ(decoded.Why, ShareCode::Fault::None) << entry["seed"];
    EXPECT_EQ(decoded.Value.Level, DailyBoard::Generate(entry["seed"].get<uint32_t>())) << entry["seed"];
    EXPECT_FALSE(decoded.Value.Proof.empty()) << entry["seed"];
    EXPECT_TRUE(codes.insert(entry["code"].get<std::string>()).second) << "a board twice: " << entry["seed"];
  }
}

TEST(DailyBoardTest, DaysOfAYearEachHaveTheirOwnBoard) {
  const size_t pool = DailyBoard::Pool().size();
  const int first = Day("2027-01-01");
  std::set<std::string> codes;
  for (int day = first; day < first + 365; ++day) {
    const std::string code = DailyBoard::CodeOfDay(day);
    ASSERT_FALSE(code.empty()) << engine::Date::Text(day);
    if (static_cast<size_t>(day - first) < pool) {
      EXPECT_TRUE(codes.insert(code).second) << engine::Date::Text(day) << " repeats an earlier day's board";
    }
  }
  // The board of a day is named after it, whichever pool entry it is.
  const std::optional<ShareCode::Board> board = DailyBoard::BoardOfDay(Day("2027-01-04"));
  ASSERT_TRUE(board);
  EXPECT_EQ(board->Name(), "★ 2027-01-04");
  EXPECT_EQ(DailyBoard::BoardOfDay(Day("2027-01-04") + static_cast<int>(pool))->Name(),
            "★ " + engine::Date::Text(Day("2027-01-04") + static_cast<int>(pool)));
}

// The whole year is scripts/daily-pool.sh's check (sharecode --check-daily);
// here a sample of dates across it, leap day included.
TEST(DailyBoardTest, SampledDatesAreWonWithThreeStarsByTheirProof) {
  for (const char* date : {"2027-01-04", "2027-02-14", "2027-03-31", "2027-05-20", "2027-07-01", "2027-08-15",
                           "2027-10-09", "2027-12-31", "2028-02-29"}) {
    const std::optional<ShareCode::Board> board = DailyBoard::BoardOfDay(Day(date));
    ASSERT_TRUE(board) << date;
    std::vector<double> progress;
    const ShareVerdict verdict = ShareProof::Verify(*board, [&](double nDone) { progress.push_back(nDone); });
    EXPECT_TRUE(verdict.Proven) << date;
    EXPECT_EQ(verdict.Stars, 3) << date;
    // Told from the first shot to the end, never going back.
    ASSERT_GE(progress.size(), board->Proof.size() + 1) << date;
    EXPECT_EQ(progress.front(), 0) << date;
    EXPECT_EQ(progress.back(), 1) << date;
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << date;
  }
}

}  // namespace
