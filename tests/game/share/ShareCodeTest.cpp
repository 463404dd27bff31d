// Share codes: every shipped board with its winning script's shots comes
// back as the same board and replays to a win; a hostile code is refused
// with its one message and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/share/ShareTestSupport.h"
#include "game/scene/ShareProof.h"
#include "game/share/ShareCode.h"

namespace {

using Fault = ShareCode::Fault;
using nlohmann::json;

// The board as the loader reads it: every number a float.
json AsFloats(json rValue) {
  // Narrowing to float and widening again gives numbers the loader would read alike the same value
  // here: 0.1 and its nearest float both become about 0.100000001.
  if (rValue.is_number()) return static_cast<double>(rValue.get<float>());
  if (rValue.is_structured()) {
    // Iterating an object visits its values, so the keys stay as they are and a missing or extra
    // key still makes two boards differ.
    for (json& item : rValue) item = AsFloats(item);
  }
  return rValue;
}

std::string Code(const json& rLevel, const std::vector<ShareCode::Shot>& rProof = {}) {
  std::string why;
  std::string code = ShareCode::Encode(rLevel, rProof, why);
  // A failed encoding is reported with its reason, but the empty string is still returned, so the
  // calling test carries on with it.
  EXPECT_FALSE(code.empty()) << why;
  return code;
}

// A small board the loader takes.
json SmallBoard() {
  // The pin's x of 0.1234567 has more decimals than the other numbers, which makes it the one
  // value that returns as a float and not as written.
  return json::parse(R"({"name": "Tiny", "BallCount": 1,
    "Target": {"position": [0, -8], "size": [5.6, 1.2], "TargetNumber": 1},
    "pieces": [{"kind": "pin", "position": [0.1234567, -1.5]},
               {"kind": "wall", "shape": "edge", "points": [[-5, 0], [-4, -1], [-3, -1.5]]},
               {"kind": "multiplier", "ID": 3, "Multiple": 2, "position": [0, 3], "size": [2, 0.6], "rotation": -12.5}]})");
}

TEST(ShareCodeTest, EveryShippedLevelTravelsWithItsProofAndReplaysToAWin) {
  for (int level = 1; level <= 40; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::vector<ShareCode::Shot> proof = ShippedProof(level);
    // A script that could not be read would otherwise surface later as a lost replay, which is
    // harder to trace.
    ASSERT_FALSE(proof.empty());
    const std::string code = Code(ShippedLevel(level), proof);
    EXPECT_LE(code.size(), 1000u);
    const ShareCode::Decoded decoded = ShareCode::Decode(code);
    ASSERT_EQ(decoded.Why, Fault::None) << decoded.Detail;
    // Both sides go through AsFloats because a decoded number may be the nearest float of the one
    // in the level file.
    EXPECT_EQ(AsFloats(decoded.Value.Level), AsFloats(ShippedLevel(level)));
    EXPECT_EQ(decoded.Value.Proof, proof);
    EXPECT_TRUE(ShareProof::Verify(decoded.Value).Proven);
    // The aims alone, at levelsolve's timing (the editor's proof), win too.
    ShareCode::Board aimsOnly = decoded.Value;
    // Starts at 1, so the first shot keeps its recorded wait and only the later ones are set to 0.
    // This works on a copy, which leaves the decoded proof as it was.
    for (size_t i = 1; i < aimsOnly.Proof.size(); ++i) aimsOnly.Proof[i].WaitFrames = 0;
    EXPECT_TRUE(ShareProof::Verify(aimsOnly).Proven);
  }
}

TEST(ShareCodeTest, AProofThatDoesNotWinIsNotProven) {
  ShareCode::Board board;
  board.Level = ShippedLevel(7);
  EXPECT_FALSE(ShareProof::Verify(board).Proven);  // no proof at all
  board.Proof = {{-80, 0}, {-80, 200}};            // both balls into the wall
  const ShareVerdict verdict = ShareProof::Verify(board);
  EXPECT_FALSE(verdict.Proven);
  EXPECT_EQ(verdict.Stars, 0);
  board.Proof = ShippedProof(7);
  // The full script is shown to win by the test over all shipped levels, so the missing shot is
  // the only reason for this one to fail.
  board.Proof.pop_back();  // one ball never shot
  EXPECT_FALSE(ShareProof::Verify(board).Proven);
}

// The page replays a proof a slice of frames at a time between its frames:
// however it is sliced, the verdict is the one replay's.
TEST(ShareCodeTest, AReplayInSlicesComesToTheSameVerdict) {
  ShareCode::Board lost;
  lost.Level = ShippedLevel(7);
  lost.Proof = {{-80, 0}, {-80, 200}};
  // The copy is only a starting point: both the level and the proof are replaced in the next two
  // lines.
  ShareCode::Board won = lost;
  won.Level = ShippedLevel(17);
  won.Proof = ShippedProof(17);
  for (const ShareCode::Board* board : {&won, &lost}) {
    const ShareVerdict whole = ShareProof::Verify(*board);
    // One frame is the smallest slice, 7 gives steps that need not line up with the shots' waits,
    // and 500 lets a single slice span many frames.
    for (const uint64_t slice : {1u, 7u, 500u}) {
      ShareProof::Replay replay(*board);
      double last = 0;
      // Step returns true once the replay is over, and only then is the verdict read. Until then
      // progress may stand still but must not fall.
      while (!replay.Step(slice)) {
        EXPECT_GE(replay.Progress(), last);
        last = replay.Progress();
      }
      EXPECT_EQ(replay.Progress(), 1);
      EXPECT_EQ(replay.Verdict().Proven, whole.Proven) << slice;
      EXPECT_EQ(replay.Verdict().Stars, whole.Stars) << slice;
    }
  }
  // Makes sure the pair really holds a win. If both boards lost, the comparisons above would pass
  // without testing a proven verdict.
  EXPECT_TRUE(ShareProof::Verify(won).Proven);
}

// A player's recorded run says so: its shots fly at their aims exactly,
// which a replay of dragged aims would not match.
TEST(ShareCodeTest, ExactAimsTravelWithTheirProofOnly) {
  std::string why;
  // The angles carry hundredths and a small negative value, so lost precision or a lost sign would
  // break the equality below.
  const std::vector<ShareCode::Shot> proof = {{12.34, 40}, {-0.01, 300}};
  // The last argument marks the aims as exact. Code leaves it out, which is why the same proof
  // encoded through Code comes back unmarked further down.
  const ShareCode::Decoded exact = ShareCode::Decode(ShareCode::Encode(SmallBoard(), proof, why, true));
  ASSERT_EQ(exact.Why, Fault::None) << exact.Detail;
  EXPECT_TRUE(exact.Value.ExactAims);
  EXPECT_EQ(exact.Value.Proof, proof);
  EXPECT_FALSE(ShareCode::Decode(Code(SmallBoard(), proof)).Value.ExactAims);
  // With no shots there is nothing for the mark to describe, so it is dropped even though it was
  // asked for.
  EXPECT_FALSE(ShareCode::Decode(ShareCode::Encode(SmallBoard(), {}, why, true)).Value.ExactAims) << "no proof";
}

TEST(ShareCodeTest, NumbersOffTheGridComeBackAsTheFloatTheLoaderReads) {
  const ShareCode::Decoded decoded = ShareCode::Decode(Code(SmallBoard(), {{-12.25, 0}, {3, 95}}));
  ASSERT_EQ(decoded.Why, Fault::None) << decoded.Detail;
  const json& pin = decoded.Value.Level["pieces"][0]["position"];
  EXPECT_EQ(pin[0].get<float>(), 0.1234567f);
  json expected = SmallBoard();
  // The decoded x is the float nearest to 0.1234567 and differs from the parsed double. It was
  // checked as a float above and is copied in here, so the rest of the board can be compared
  // exactly, without AsFloats.
  expected["pieces"][0]["position"][0] = pin[0];
  EXPECT_EQ(decoded.Value.Level, expected);
  EXPECT_EQ(decoded.Value.Name(), "Tiny");
  EXPECT_EQ(decoded.Value.Proof, (std::vector<ShareCode::Shot>{{-12.25, 0}, {3, 95}}));
}

TEST(ShareCodeTest, NoCodeIsMadeOfABoardTheLoaderRefuses) {
  const auto refused = [](const std::function<void(json&)>& rChange) {
    json level = SmallBoard();
    rChange(level);
    std::string why;
    // Both halves are required: no code, and a reason for the caller to show.
    return ShareCode::Encode(level, {}, why).empty() && !why.empty();
  };
  EXPECT_TRUE(refused([](json& l) { l["BallCount"] = 0; }));
  EXPECT_TRUE(refused([](json& l) { l["pieces"][0]["position"] = {500, 0}; }));
  EXPECT_TRUE(refused([](json& l) { l["pieces"][0]["colour"] = "red"; }));
  EXPECT_TRUE(refused([](json& l) { l["pieces"][0]["kind"] = "cannon"; }));
  EXPECT_TRUE(refused([](json& l) {
    l["pieces"] = json::array({l["pieces"][0]});
    // One pin plus 1001 copies makes 1002 pieces, each valid by itself, so only their number can
    // be the ground for refusal.
    l["pieces"].insert(l["pieces"].end(), 1001, l["pieces"][0]);
  }));
  // The unchanged board is accepted, which shows that the refusals above come from the single
  // change each one makes.
  EXPECT_FALSE(refused([](json&) {}));
  std::string why;
  // The board is fine here and the shot's angle is not, so the proof is checked at encoding too.
  EXPECT_TRUE(ShareCode::Encode(SmallBoard(), {{1e9, 0}}, why).empty());
}

// The bytes of a code, changed by rChange, with a checksum made good again
// when bFixCrc: what a hostile maker could send.
std::string Forged(const std::function<void(std::vector<uint8_t>&)>& rChange, bool bFixCrc = true) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ShareCode::FromText(Code(SmallBoard(), {{0, 0}}), bytes));
  // Drops the old checksum, so rChange sees only the content and may resize or replace it freely.
  bytes.resize(bytes.size() - 4);
  rChange(bytes);
  // Computed after the change. XOR with 1 flips the lowest bit, so with bFixCrc false the content
  // is intact and the checksum alone is wrong.
  const uint32_t crc = ShareCode::Crc32(bytes.data(), bytes.size()) ^ (bFixCrc ? 0 : 1);
  // The checksum goes in lowest byte first, the order the decoder expects.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return ShareCode::ToText(bytes);
}

TEST(ShareCodeTest, HostileCodesAreRefusedWithTheirMessage) {
  const std::string good = Code(SmallBoard(), {{0, 0}});
  // The first cases damage the text itself, and the forged ones carry a matching checksum, except
  // the one that tests the checksum, so they reach the checks behind it. The byte 0xff in the name
  // case can never occur in UTF-8. In the character case the replacement depends on the one
  // already there, so the code always changes.
  const struct {
    const char* Name;
    std::string Code;
    Fault Why;
  } cases[] = {
      {"empty", "", Fault::Damaged},
      {"a bad character", good.substr(0, 10) + "*" + good.substr(11), Fault::Damaged},
      {"a space", good + " ", Fault::Damaged},
      {"cut short", good.substr(0, good.size() - 3), Fault::Damaged},
      {"one character less", good.substr(0, good.size() - 1), Fault::Damaged},
      {"a character changed", good.substr(0, 5) + (good[5] == 'A' ? "B" : "A") + good.substr(6), Fault::Damaged},
      {"a wrong checksum", Forged([](auto&) {}, false), Fault::Damaged},
      {"far too long", std::string(ShareCode::kMaxCodeChars + 4, 'A'), Fault::Damaged},
      {"a newer version", Forged([](auto& b) { b[0] = ShareCode::kVersion + 1; }), Fault::Newer},
      {"version 0", Forged([](auto& b) { b[0] = 0; }), Fault::Damaged},
      {"unknown flags", Forged([](auto& b) { b[1] |= 0x80; }), Fault::Damaged},
      {"a name not in UTF-8", Forged([](auto& b) { b[3] = 0xff; }), Fault::Damaged},
      {"bytes after the board", Forged([](auto& b) { b.push_back(0); }), Fault::Damaged},
      {"a board cut off", Forged([](auto& b) { b.resize(b.size() / 2); }), Fault::Damaged},
      // A count that claims far more than the code holds: nothing is made of it.
      {"a bomb of pieces", Forged([](auto& b) {
         // The assignment throws away the whole small board and keeps just a version and flags, so
         // what follows is read as a body built by hand.
         b = {ShareCode::kVersion, 0};
         b.insert(b.end(), {2, 0, 0, 0, 0, 2, 0xff, 0xff, 0xff, 0xff, 0x0f});
       }),
       Fault::Refused},
      {"a bomb of points", Forged([](auto& b) {
         b = {ShareCode::kVersion, 0};
         b.insert(b.end(), {2, 0, 0, 0, 0, 2, 1, 2, 16, 0xff, 0xff, 0xff, 0x7f});
       }),
       Fault::Damaged},
      {"over the loader's limits", Forged([](auto& b) {
         b = {ShareCode::kVersion, 0};
         b.insert(b.end(), {40, 0, 0, 0, 0, 2, 0});  // 20 balls, an empty target
       }),
       Fault::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ShareCode::Decoded decoded = ShareCode::Decode(c.Code);
    EXPECT_EQ(decoded.Why, c.Why) << decoded.Detail;
    // A refused code hands out no part of a board, even when the fault lies after bytes that were
    // already read.
    EXPECT_TRUE(decoded.Value.Level.is_null());
    // Each fault needs a message of its own number to show, so 0 would leave the player without an
    // explanation.
    EXPECT_NE(ShareCode::MessageId(decoded.Why), 0);
  }
}

TEST(ShareCodeTest, MessagesAreRowsInEveryLanguage) {
  const json table = json::parse(ReadText(DROPGAME_SOURCE_DIR + "/assets/Config/Language.json"));
  // None is left out because it is not a refusal. A new fault has to be added to this list by hand
  // to be covered.
  for (Fault why : {Fault::Damaged, Fault::Newer, Fault::Refused}) {
    const int id = ShareCode::MessageId(why);
    bool found = false;
    // Only the row's ID is looked up, so this proves that the message exists and not that its text
    // is filled in for each language.
    for (const json& row : table["Value"]) found = found || row["ID"] == id;
    EXPECT_TRUE(found) << id;
  }
}

}  // namespace
