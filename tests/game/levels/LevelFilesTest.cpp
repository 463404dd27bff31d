// The level files shipped in assets/Level: each fits the schema and loads,
// together they use every kind of piece, and the validator and the loader
// agree on where a broken file goes wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/levels/SchemaValidator.h"
#include "game/core/GameConst.h"
#include "game/core/Tuning.h"
#include "game/play/LevelLoader.h"
#include "game/play/PieceKind.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = DROPGAME_SOURCE_DIR;

json ReadJson(const fs::path& rFile) {
  std::ifstream in(rFile);
  return json::parse(in);
}

SchemaValidator& Validator() {
  static SchemaValidator validator(ReadJson(kSource / "docs/level.schema.json"));
  return validator;
}

std::vector<fs::path> LevelFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSource / "assets/Level")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Joined(const std::vector<std::string>& rLines) {
  std::string text;
  for (const std::string& line : rLines) text += line + "\n";
  return text;
}

// The loader takes the board when pComplaint is empty, else refuses it with
// a message that starts with pComplaint.
void ExpectLoadedOrRefused(const json& rLevel, const char* pComplaint) {
  if (!*pComplaint) {
    EXPECT_NO_THROW(LevelLoader::FromJson(rLevel, "Level/Level9"));
    return;
  }
  try {
    LevelLoader::FromJson(rLevel, "Level/Level9");
    ADD_FAILURE() << "the loader took it";
  } catch (const LevelFormatError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(std::string("Level/Level9: ") + pComplaint, 0), 0u) << e.what();
  }
}

}  // namespace

TEST(LevelFilesTest, EveryLevelFileFitsTheSchemaAndLoads) {
  std::vector<fs::path> files = LevelFiles();
  // The game plays levels 1 to MaxLevel in turn: each must be there.
  const int maxLevel = GameConst().MaxLevel;
  ASSERT_EQ(files.size(), static_cast<size_t>(maxLevel));
  for (int n = 1; n <= maxLevel; ++n) {
    EXPECT_TRUE(fs::exists(kSource / ("assets/Level/Level" + std::to_string(n) + ".json"))) << n;
  }
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(file.extension(), ".json") << "the level folder holds level files only";
    json level = ReadJson(file);
    EXPECT_EQ(Joined(Validator().Validate(level)), "");
    const std::string path = "Level/" + file.stem().string();
    EXPECT_NO_THROW(LevelLoader::FromJson(level, path));
  }
}

TEST(LevelFilesTest, TheLevelsUseEveryKindOfPiece) {
  std::set<std::string> used;
  for (int n = 1; n <= GameConst().MaxLevel; ++n) {
    json level = ReadJson(kSource / ("assets/Level/Level" + std::to_string(n) + ".json"));
    for (const json& piece : level["pieces"]) {
      const std::string kind = piece["kind"];
      used.insert(kind);
      if (kind == "pin") {
        used.insert("pin " + piece.value("behaviour", std::string("plain")) + " " +
                    piece.value("contact", std::string("plain")));
        used.insert("contact " + piece.value("contact", std::string("plain")));
      }
      if (piece.contains("shape")) {
        used.insert(kind + " shape");
        used.insert("shape " + piece["shape"].get<std::string>());
      }
    }
  }
  for (const PieceKind& kind : PieceKind::All()) EXPECT_TRUE(used.count(kind.Name)) << kind.Name;
  for (const char* wanted : {"pin plain plain", "pin destroy plain", "pin reset plain", "contact speed-up",
                             "wall shape", "slope shape", "shape box", "shape polygon", "shape edge"}) {
    EXPECT_TRUE(used.count(wanted)) << wanted;
  }
  // Each pin behaviour also comes with the speed-up contact somewhere.
  for (const char* behaviour : {"plain", "destroy", "reset"}) {
    EXPECT_TRUE(used.count(std::string("pin ") + behaviour + " speed-up")) << behaviour;
  }
}

// The schema describes exactly the kinds the loader knows: a kind added to
// one and not the other fails here, not in a designer's hands.
// A pin of two kinds draws as both: each combination its own picture, and
// every picture in the board's atlas.
TEST(LevelFilesTest, EveryPinCombinationDrawsAsWhatItIs) {
  const json atlas = ReadJson(kSource / "assets/SpriteAtlas/Board.json");
  using Behaviour = LevelData::PinBehaviour;
  struct Case {
    Behaviour Kind;
    bool SpeedUp;
    const char* Body;   // the form a ball knocks out
    const char* Reset;  // a reset pin's form before it is hit
  } cases[] = {
      {Behaviour::Plain, false, "pin", nullptr},
      {Behaviour::Plain, true, "pin_speed", nullptr},
      {Behaviour::Destroy, false, "pin_destroy", nullptr},
      {Behaviour::Destroy, true, "pin_destroy_speed", nullptr},
      {Behaviour::Reset, false, "pin_reset_used", "pin_reset"},
      {Behaviour::Reset, true, "pin_speed", "pin_reset_speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    LevelData::Piece pin;
    pin.Behaviour = c.Kind;
    pin.SpeedUp = c.SpeedUp;
    EXPECT_STREQ(PieceKind::PinSprite(pin, false), c.Body);
    EXPECT_TRUE(atlas["frames"].contains(c.Body));
    if (c.Reset) {
      EXPECT_STREQ(PieceKind::PinSprite(pin, true), c.Reset);
      EXPECT_TRUE(atlas["frames"].contains(c.Reset));
    }
  }
}

TEST(LevelFilesTest, TheSchemaKnowsTheLoadersPieceKinds) {
  const json schema = ReadJson(kSource / "docs/level.schema.json");
  const json& defs = schema["$defs"];
  // A local "$ref" followed to its definition; anything else as it is.
  auto deref = [&](const json& rValue) -> const json& {
    return rValue.contains("$ref") ? defs[rValue["$ref"].get<std::string>().substr(std::strlen("#/$defs/"))] : rValue;
  };
  std::set<std::string> described;
  for (const json& ref : defs["piece"]["oneOf"]) {
    const json& piece = deref(ref);
    for (const json& shape : piece.contains("oneOf") ? piece["oneOf"] : json::array({piece})) {
      const json& kind = deref(deref(shape)["properties"]["kind"]);
      if (kind.contains("const")) described.insert(kind["const"].get<std::string>());
      for (const json& name : kind.value("enum", json::array())) described.insert(name.get<std::string>());
    }
  }
  std::set<std::string> known;
  for (const PieceKind& kind : PieceKind::All()) known.insert(kind.Name);
  EXPECT_EQ(described, known);
}

// The rows' descriptions and stepped numbers are the schema's: the editor's
// steppers and the reader keep to the range the schema documents.
TEST(LevelFilesTest, EachKindsRowSaysWhatTheSchemaSays) {
  const json schema = ReadJson(kSource / "docs/level.schema.json");
  const json& defs = schema["$defs"];
  auto deref = [&](const json& rValue) -> const json& {
    return rValue.contains("$ref") ? defs[rValue["$ref"].get<std::string>().substr(std::strlen("#/$defs/"))] : rValue;
  };
  for (const json& ref : defs["piece"]["oneOf"]) {
    const json& piece = deref(ref);
    const json& first = piece.contains("oneOf") ? deref(piece["oneOf"][0]) : piece;
    const json& kindValue = deref(first["properties"]["kind"]);
    for (const json& name : kindValue.contains("const") ? json::array({kindValue["const"]}) : kindValue["enum"]) {
      SCOPED_TRACE(name.get<std::string>());
      const PieceKind* kind = PieceKind::Find(name.get<std::string>());
      ASSERT_NE(kind, nullptr);
      EXPECT_EQ(piece["description"], kind->Description);
      if (!kind->Stepped.Key) continue;
      const json& range = first["properties"][kind->Stepped.Key];
      EXPECT_EQ(range["minimum"], kind->Stepped.Min);
      EXPECT_EQ(range["maximum"], kind->Stepped.Max);
    }
  }
  const json& target = defs["target"]["properties"]["TargetNumber"];
  EXPECT_EQ(target["minimum"], PieceKind::kTargetNumber.Min);
  EXPECT_EQ(target["maximum"], PieceKind::kTargetNumber.Max);
}

// A ball touching the target and a drain or subtract box in one physics step
// would be counted by one and swallowed by the other. The boards keep every
// releasing trigger (and every portal, which hides the ball) more than a
// ball's width from the others.
TEST(LevelFilesTest, ReleasingTriggersAreKeptMoreThanABallApart) {
  struct Bounds {
    std::string Name;
    float MinX, MinY, MaxX, MaxY;
  };
  auto bounds = [](const std::string& rName, const json& rBox) {
    float x = rBox["position"][0], y = rBox["position"][1];
    float w = rBox["size"][0], h = rBox["size"][1];
    float turn = rBox.value("rotation", 0.0f) * 3.14159265f / 180;
    float halfX = (std::fabs(std::cos(turn)) * w + std::fabs(std::sin(turn)) * h) / 2;
    float halfY = (std::fabs(std::sin(turn)) * w + std::fabs(std::cos(turn)) * h) / 2;
    return Bounds{rName, x - halfX, y - halfY, x + halfX, y + halfY};
  };
  for (const fs::path& file : LevelFiles()) {
    SCOPED_TRACE(file.filename().string());
    json level = ReadJson(file);
    std::vector<Bounds> triggers{bounds("target", level["Target"])};
    for (size_t i = 0; i < level["pieces"].size(); ++i) {
      const json& piece = level["pieces"][i];
      const std::string kind = piece["kind"];
      if (kind == "drain" || kind == "subtract" || kind == "portal") {
        triggers.push_back(bounds(kind + " /pieces/" + std::to_string(i), piece));
      }
    }
    for (size_t a = 0; a < triggers.size(); ++a) {
      for (size_t b = a + 1; b < triggers.size(); ++b) {
        const Bounds& p = triggers[a];
        const Bounds& q = triggers[b];
        float gap = std::max({q.MinX - p.MaxX, p.MinX - q.MaxX, q.MinY - p.MaxY, p.MinY - q.MaxY});
        EXPECT_GT(gap, 2 * Tuning::kBallRadius) << p.Name << " and " << q.Name;
      }
    }
  }
}

// A broken copy of a small board: the validator and the loader both refuse
// it and name the same place.
TEST(LevelFilesTest, TheSchemaAndTheLoaderRefuseTheSameFaultsAtTheSamePlace) {
  const json good = json::parse(R"({
    "BallCount": 2,
    "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 2},
    "pieces": [
      {"kind": "pin", "position": [0, 2]},
      {"kind": "wall", "shape": "polygon", "points": [[0, 0], [1, 0], [0, 1]]}
    ]})");
  ASSERT_EQ(Joined(Validator().Validate(good)), "");
  ASSERT_NO_THROW(LevelLoader::FromJson(good, "Level/Level9"));

  struct Case {
    const char* Patch;    // a JSON Patch applied to the good board
    const char* Pointer;  // where both must place the fault
  };
  const Case cases[] = {
      {R"([{"op": "remove", "path": "/BallCount"}])", "/"},
      {R"([{"op": "replace", "path": "/BallCount", "value": 0}])", "/BallCount"},
      {R"([{"op": "replace", "path": "/BallCount", "value": 2.5}])", "/BallCount"},
      {R"([{"op": "replace", "path": "/Target/TargetNumber", "value": -1}])", "/Target/TargetNumber"},
      {R"([{"op": "add", "path": "/colour", "value": "red"}])", "/colour"},
      {R"([{"op": "replace", "path": "/pieces/0/kind", "value": "spring"}])", "/pieces/0"},
      {R"([{"op": "add", "path": "/pieces/0/behaviour", "value": "sticky"}])", "/pieces/0/behaviour"},
      {R"([{"op": "replace", "path": "/pieces/0/position", "value": [1]}])", "/pieces/0/position"},
      {R"([{"op": "add", "path": "/pieces/0/radius", "value": 3}])", "/pieces/0/radius"},
      {R"([{"op": "remove", "path": "/pieces/1/points/2"}])", "/pieces/1/points"},
      {R"([{"op": "add", "path": "/pieces/1/size", "value": [1, 1]}])", "/pieces/1/size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Patch);
    json broken = good.patch(json::parse(c.Patch));
    std::vector<std::string> problems = Validator().Validate(broken);
    bool placed = false;
    for (const std::string& problem : problems) {
      const size_t length = std::strlen(c.Pointer);
      placed = placed || (problem.rfind(c.Pointer, 0) == 0 && problem.size() > length &&
                          (problem[length] == ':' || problem[length] == '/'));
    }
    EXPECT_TRUE(placed) << Joined(problems);
    try {
      LevelLoader::FromJson(broken, "Level/Level9");
      ADD_FAILURE() << "the loader took it";
    } catch (const LevelFormatError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string("Level/Level9: ") + c.Pointer, 0), 0u) << e.what();
    }
  }
}

// A board past the piece limit is refused before anything is built: one of
// 20,000 pins used to build for over a minute.
TEST(LevelFilesTest, ALevelPastThePieceLimitIsRefused) {
  json level = json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 1},
                               "pieces": []})");
  // Small stars, spread out so that they do not crowd (below).
  auto star = [](size_t nIndex) {
    const double x = -4.8 + 0.3 * static_cast<double>(nIndex % 33), y = -9 + 0.6 * static_cast<double>(nIndex / 33);
    return json{{"kind", "star"}, {"position", {x, y}}, {"radius", 0.1}};
  };
  for (size_t i = 0; i < LevelLoader::kMaxPieces; ++i) level["pieces"].push_back(star(i));
  EXPECT_EQ(Joined(Validator().Validate(level)), "");
  EXPECT_NO_THROW(LevelLoader::FromJson(level, "Level/Level9"));
  level["pieces"].push_back(star(0));
  EXPECT_NE(Joined(Validator().Validate(level)).find("/pieces: more than 1000 items"), std::string::npos);
  try {
    LevelLoader::FromJson(level, "Level/Level9");
    ADD_FAILURE() << "the loader took it";
  } catch (const LevelFormatError& e) {
    EXPECT_STREQ(e.what(), "Level/Level9: /pieces: 1001 pieces; a level may have at most 1000");
  }
}

// Shapes the schema cannot judge: Box2D would collide with the hull of a
// polygon that is not convex, and a zero-length edge has no normal.
TEST(LevelFilesTest, TheLoaderRefusesSolidsThatWouldNotCollideWhereTheyAreDrawn) {
  struct Case {
    const char* Shape;
    const char* Points;
    const char* Complaint;  // empty: accepted
  };
  const Case cases[] = {
      {"polygon", "[[0, 0], [2, 0], [1, 1]]", ""},
      {"polygon", "[[1, 1], [2, 0], [0, 0]]", ""},  // clockwise is fine
      {"polygon", "[[0, 0], [2, 0], [2, 2], [1, 0.5], [0, 2]]", "/pieces/0/points: the points must go round"},
      {"polygon", "[[0, 0], [2, 2], [2, 0], [0, 2]]", "/pieces/0/points: the points must go round"},
      {"polygon", "[[0, 0], [1, 0], [2, 0], [1, 1]]", "/pieces/0/points: the points must go round"},
      {"polygon", "[[0, 0], [2, 0], [2, 0.001], [1, 1]]", "/pieces/0/points/2: lies on the point before it"},
      {"polygon", "[[0, 0], [2, 0], [1, 1], [0, 0]]", "/pieces/0/points/3: lies on the first point"},
      {"polygon", "[[0, 1], [0.588, -0.809], [-0.951, 0.309], [0.951, 0.309], [-0.588, -0.809]]",
       "/pieces/0/points: the points go round more than once"},
      {"edge", "[[0, 0], [1, 1], [1, 3]]", ""},
      {"edge", "[[0, 0], [1, 1], [1, 1], [1, 3]]", "/pieces/0/points/2: lies on the point before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Shape) + " " + c.Points);
    json level = json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 1},
                                 "pieces": [{"kind": "wall", "shape": ")" +
                             std::string(c.Shape) + R"(", "points": )" + c.Points + "}]}");
    ExpectLoadedOrRefused(level, c.Complaint);
  }
}

// Edges cost what their segments cost to play: 100 zig-zag edges of 1,000
// points once made a second of play take minutes. The loader refuses a
// board past the limits (bench/board_cost_bench plays the worst it takes),
// and the schema says the same of what it can count.
TEST(LevelFilesTest, TheLoaderRefusesEdgesPastWhatTheyCostToPlay) {
  // nEdges edges of nPoints points, each segment nLength long, zig-zagging.
  auto edges = [](size_t nEdges, size_t nPoints, double nLength) {
    json pieces = json::array();
    for (size_t e = 0; e < nEdges; ++e) {
      json points = json::array();
      for (size_t i = 0; i < nPoints; ++i) {
        const double x = -4 + static_cast<double>(i) * nLength * 0.6, y = (i % 2 ? nLength * 0.8 : 0);
        points.push_back({std::round(x * 1e4) / 1e4, std::round((y + 0.05 * e) * 1e4) / 1e4});
      }
      pieces.push_back({{"kind", "wall"}, {"shape", "edge"}, {"points", points}});
    }
    return pieces;
  };
  struct Case {
    const char* Name;
    json Pieces;
    const char* Complaint;  // empty: accepted
    const char* Schema;     // what the schema says; empty: nothing
  };
  json mixed = edges(1, LevelLoader::kMaxEdgePoints, 0.1);          // 63 segments
  mixed.push_back(edges(1, LevelLoader::kMaxSegments - 62, 1)[0]);  // and 37: at the limit
  json over = mixed;
  over.push_back(edges(1, 2, 1)[0]);
  const Case cases[] = {
      {"the most points, the shortest segments", edges(1, LevelLoader::kMaxEdgePoints, 0.051), "", ""},
      {"the longest segment", json::array({{{"kind", "slope"}, {"shape", "edge"}, {"points", {{0, 0}, {6.3, 4.8}}}}}),
       "", ""},
      {"one point too many", edges(1, LevelLoader::kMaxEdgePoints + 1, 0.1),
       "/pieces/0/points: expected 2 to 64 points", "/pieces/0/points: more than 64 items"},
      {"a segment too short", edges(1, 3, 0.04), "/pieces/0/points/1: a segment must be 0.05 to 8 long", ""},
      {"a segment too long", json::array({{{"kind", "wall"}, {"shape", "edge"}, {"points", {{0, 0}, {6.4, 5}}}}}),
       "/pieces/0/points/1: a segment must be 0.05 to 8 long; this one is 8.12", ""},
      {"the most segments in all", mixed, "", ""},
      {"one segment too many in all", over, "/pieces/2: the board's edges have more than 100 segments in all", ""},
      {"edges of a thousand points", edges(3, 1000, 0.1), "/pieces/0/points: expected 2 to 64 points",
       "/pieces/0/points: more than 64 items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    json level = json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 1}})");
    level["pieces"] = c.Pieces;
    const std::string problems = Joined(Validator().Validate(level));
    if (*c.Schema) {
      EXPECT_NE(problems.find(c.Schema), std::string::npos) << problems;
    } else {
      EXPECT_EQ(problems, "");
    }
    ExpectLoadedOrRefused(level, c.Complaint);
  }
}

// Any piece costs what its reach costs: a ball within reach of it is tested
// against it. 980 board-wide thin slopes crossing the middle once played at
// a twentieth of real time with ten balls. A board where too many pieces
// crowd round one spot, or a piece reaches too far, is refused at the piece
// the editor draws the fault on.
TEST(LevelFilesTest, TheLoaderRefusesPiecesThatCrowdOrReachTooFar) {
  // nCount pieces of kind rKind (a pin, or a slope nLength long turned
  // nDegrees) at x = nStep apart from the middle.
  auto pieces = [](size_t nCount, const std::string& rKind, double nStep, double nLength, double nDegrees) {
    json out = json::array();
    for (size_t i = 0; i < nCount; ++i) {
      const json at = {std::round(nStep * static_cast<double>(i) * 1000) / 1000, 0};
      out.push_back(rKind == "pin" ? json{{"kind", "pin"}, {"position", at}}
                                   : json{{"kind", "slope"},
                                          {"shape", "box"},
                                          {"position", at},
                                          {"size", {nLength, 0.1}},
                                          {"rotation", nDegrees}});
    }
    return out;
  };
  const size_t most = LevelLoader::kMostReachesOverOneSpot;
  struct Case {
    const char* Name;
    json Pieces;
    const char* Complaint;  // empty: accepted
  };
  const Case cases[] = {
      {"as many pins as may crowd one spot", pieces(most, "pin", 0.01, 0, 0), ""},
      {"one pin more", pieces(most + 1, "pin", 0.01, 0, 0), "/pieces/24: 25 pieces crowd round ("},
      {"a thousand pins on one spot", pieces(1000, "pin", 0, 0, 0), "/pieces/999: 1000 pieces crowd round ("},
      {"pins in a row, each clear of the fourth", pieces(40, "pin", 0.27, 0, 0), ""},
      {"a long slope lying flat", pieces(1, "slope", 0, 14, 0), ""},
      {"a shorter one at 45 degrees", pieces(1, "slope", 0, 13, 45), ""},
      {"a longer one at 45 degrees", pieces(1, "slope", 0, 14, 45),
       "/pieces/0: reaches over 114 square units; at most 100"},
      {"slopes crossing in the middle", pieces(most + 1, "slope", 0.01, 4, 45), "/pieces/24: 25 pieces crowd round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    json level = json::parse(R"({"BallCount": 1, "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 1}})");
    level["pieces"] = c.Pieces;
    ExpectLoadedOrRefused(level, c.Complaint);
  }
}

class MalformedLevelTest : public testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("level-files-");
    fs::create_directories(mFolder + "/Level");
    engine::Assets::SetRoot(mFolder);
  }
  void TearDown() override {
    engine::Assets::SetRoot("");
    fs::remove_all(mFolder);
  }
  void Write(const std::string& rName, const std::string& rText) {
    std::ofstream(mFolder + "/Level/" + rName) << rText;
  }
  std::string mFolder;
};

TEST_F(MalformedLevelTest, AFileThatDoesNotParseOrDoesNotFitIsReportedWithItsPositionAndNotLoaded) {
  Write("Level1.json", "{\n  \"BallCount\": 3,\n  \"Target\": ]\n}\n");
  Write("Level2.json", R"({"BallCount": 3, "Target": {"position": [0, -8], "size": [3, 1], "TargetNumber": 2},
    "pieces": [{"kind": "pin", "position": [0, "high"]}]})");
  struct Case {
    const char* Path;
    const char* Logged;
  };
  for (Case c : {Case{"Level/Level1", "Level/Level1: line 3, column 13"},
                 Case{"Level/Level2", "Level/Level2: /pieces/0/position/1: expected a number"}}) {
    engine::LogCapture log;
    EXPECT_FALSE(LevelLoader::Load(c.Path).has_value()) << c.Path;
    ASSERT_EQ(log.Lines().size(), 1u) << c.Path;
    EXPECT_EQ(log.Lines()[0].Level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].Text.rfind(c.Logged, 0), 0u) << log.Lines()[0].Text;
  }
  // A file that is not there is left for the caller to report.
  engine::LogCapture log;
  EXPECT_FALSE(LevelLoader::Load("Level/Level7").has_value());
  EXPECT_TRUE(log.Lines().empty());
}
