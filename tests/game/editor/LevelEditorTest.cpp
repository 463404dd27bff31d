// The editor's model: every shipped level opens and saves byte for byte,
// what it writes fits the schema and reads back the same, the edits undo and
// redo exactly, a broken file opens with its fault at its piece, and saving
// guards the file and the unsaved changes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "game/core/GameConst.h"
#include "game/editor/LevelChecks.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/PieceShape.h"
#include "game/levels/SchemaValidator.h"
#include "game/play/PieceKind.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using Json = LevelEditor::Json;
using engine::Vector2;

namespace {

const fs::path kSource = DROPGAME_SOURCE_DIR;

std::string ReadFile(const fs::path& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Joined(const std::vector<std::string>& rLines) {
  std::string text;
  for (const std::string& line : rLines) text += line + "\n";
  return text;
}

SchemaValidator& Validator() {
  static SchemaValidator validator(nlohmann::json::parse(ReadFile(kSource / "docs/level.schema.json")));
  return validator;
}

class LevelEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { mFolder = engine::Paths::TempFolder("dropgame-editor-"); }
  void TearDown() override { fs::remove_all(mFolder); }
  std::string File(const std::string& rName) const { return (fs::path(mFolder) / rName).string(); }

  std::string mFolder;
  LevelEditor mEditor;
};

}  // namespace

TEST_F(LevelEditorTest, EveryShippedLevelOpensAndSavesByteIdentical) {
  for (int n = 1; n <= GameConst().MaxLevel; ++n) {
    SCOPED_TRACE(n);
    const fs::path shipped = kSource / ("assets/Level/Level" + std::to_string(n) + ".json");
    ASSERT_TRUE(mEditor.OpenFile(shipped.string())) << mEditor.LastError();
    EXPECT_EQ(mEditor.Fault(), "");
    EXPECT_FALSE(mEditor.Dirty());
    ASSERT_TRUE(mEditor.Save(File("copy.json"))) << mEditor.LastError();
    EXPECT_EQ(ReadFile(File("copy.json")), ReadFile(shipped));
  }
}

TEST_F(LevelEditorTest, ABoardOfEveryPaletteKindSavesToTheSchemaAndReadsBackTheSame) {
  ASSERT_TRUE(mEditor.New());
  float y = 7;
  for (const std::string& kind : LevelEditor::PaletteKinds()) {
    ASSERT_TRUE(mEditor.Place(kind, {kind == "portal" ? 2.0f : -1.0f, y})) << kind << ": " << mEditor.LastError();
    y -= 1.1f;
  }
  EXPECT_FALSE(mEditor.Save()) << "a new board has no file yet";
  ASSERT_TRUE(mEditor.Save(File("board.json"))) << mEditor.LastError();
  EXPECT_FALSE(mEditor.Dirty());
  const std::string text = ReadFile(File("board.json"));
  EXPECT_EQ(Joined(Validator().Validate(nlohmann::json::parse(text))), "");

  LevelEditor other;
  ASSERT_TRUE(other.OpenFile(File("board.json")));
  EXPECT_TRUE(other.Document() == mEditor.Document());
  ASSERT_TRUE(other.Save(File("again.json")));
  EXPECT_EQ(ReadFile(File("again.json")), text);
}

// The palette is the kinds' table: a kind without a cell, a cell placing
// another kind, or a sprite the atlas lacks fails here.
TEST(LevelEditorPaletteTest, EveryPieceKindHasCellsThatPlaceItWithTheirOwnSprite) {
  const Json frames = Json::parse(ReadFile(kSource / "assets/SpriteAtlas/Board.json"))["frames"];
  std::set<std::string> names;
  std::set<int> slots{PieceKind::kTargetSlot};
  for (const PieceKind& kind : PieceKind::All()) {
    SCOPED_TRACE(kind.Name);
    EXPECT_FALSE(kind.Palette.empty()) << "no palette cell";
    for (const PieceKind::PaletteCell& cell : kind.Palette) {
      EXPECT_TRUE(names.insert(cell.Name).second) << cell.Name << " twice";
      EXPECT_TRUE(slots.insert(cell.Slot).second) << cell.Name << "'s slot is taken";
      EXPECT_EQ(Json::parse(cell.Piece)["kind"], kind.Name) << cell.Name;
      EXPECT_TRUE(frames.contains(cell.Sprite)) << cell.Sprite;
    }
  }
  EXPECT_EQ(LevelEditor::PaletteKinds().size(), names.size() + 1) << "the cells and the target";
  EXPECT_EQ(LevelEditor::PaletteKinds()[PieceKind::kTargetSlot], "target");
}

TEST_F(LevelEditorTest, UndoAndRedoRetraceAMixedSequenceOfEdits) {
  ASSERT_TRUE(mEditor.New());
  std::vector<std::string> texts{mEditor.Document().Text()};
  auto step = [&](bool bDone) {
    ASSERT_TRUE(bDone) << mEditor.LastError();
    texts.push_back(mEditor.Document().Text());
  };
  step(mEditor.Place("pin", {-1.23f, 4.04f}));
  step(mEditor.Place("multiplier", {1, 2}));
  step(mEditor.Move({0.5f, -1}));
  step(mEditor.Rotate(30));
  step(mEditor.Resize(1.5f));
  step(mEditor.SetProperty("Multiple", 4));
  step(mEditor.Duplicate());
  mEditor.SelectBox({-3, 3}, {0, 5});  // the pin alone
  step(mEditor.Delete());
  mEditor.SelectItems({LevelEditor::kTarget});
  step(mEditor.SetProperty("TargetNumber", 7));
  step(mEditor.SetLevel("BallCount", 5));
  const size_t steps = texts.size() - 1;
  ASSERT_EQ(mEditor.UndoCount(), steps);
  for (size_t i = steps; i-- > 0;) {
    ASSERT_TRUE(mEditor.Undo());
    EXPECT_EQ(mEditor.Document().Text(), texts[i]) << "undo to step " << i;
  }
  EXPECT_FALSE(mEditor.Undo());
  for (size_t i = 1; i <= steps; ++i) {
    ASSERT_TRUE(mEditor.Redo());
    EXPECT_EQ(mEditor.Document().Text(), texts[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(mEditor.Redo());

  // A long session: the history holds well over a hundred steps, and a new
  // edit after an undo drops what could have been redone.
  mEditor.SelectAll();
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(mEditor.Move({0.1f, 0}));
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(mEditor.Undo());
  EXPECT_EQ(mEditor.Document().Text(), texts.back());
  ASSERT_TRUE(mEditor.Move({0.1f, 0}));
  EXPECT_EQ(mEditor.RedoCount(), 0u);
}

TEST_F(LevelEditorTest, EditsLandOnTheGridAndKeepTheFileTidy) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("slope", {1.234f, -2.26f}));
  const int slope = mEditor.Selection().front();
  auto piece = [&](int n) { return mEditor.Document().Pieces()[static_cast<size_t>(n)]; };
  EXPECT_EQ(piece(slope)["position"].dump(), "[1.2,-2.3]");
  // A turn back to level drops the key, as the hand-written files have it.
  ASSERT_TRUE(mEditor.Rotate(30));
  EXPECT_FALSE(piece(slope).contains("rotation"));
  ASSERT_TRUE(mEditor.Move({0.04f, 0.26f}));
  EXPECT_EQ(piece(slope)["position"].dump(), "[1.2,-2]");
  mEditor.SetSnap(false);
  ASSERT_TRUE(mEditor.Move({0.04f, 0.26f}));
  EXPECT_EQ(piece(slope)["position"].dump(), "[1.24,-1.74]");

  // A portal's exit goes with it; a multiplier gets an ID of its own.
  mEditor.SetSnap(true);
  ASSERT_TRUE(mEditor.Place("portal", {3, 3}));
  ASSERT_TRUE(mEditor.Move({-1, 0}));
  EXPECT_EQ(piece(mEditor.Selection().front())["exit"].dump(), "[2,0]");
  ASSERT_TRUE(mEditor.Place("multiplier", {0, 0}));
  ASSERT_TRUE(mEditor.Place("multiplier", {0, 2}));
  EXPECT_EQ(piece(mEditor.Selection().front())["ID"], 2);

  // Properties: taken by the pieces that have them, refused where the
  // loader would refuse the board, a default value leaves the key out.
  ASSERT_TRUE(mEditor.Place("pin", {-2, 2}));
  const int pin = mEditor.Selection().front();
  ASSERT_TRUE(mEditor.SetProperty("behaviour", "destroy"));
  EXPECT_EQ(piece(pin)["behaviour"], "destroy");
  ASSERT_TRUE(mEditor.SetProperty("behaviour", "plain"));
  EXPECT_FALSE(piece(pin).contains("behaviour"));
  EXPECT_FALSE(mEditor.SetProperty("behaviour", "sticky"));
  EXPECT_NE(mEditor.LastError().find("expected one of"), std::string::npos) << mEditor.LastError();
  EXPECT_FALSE(mEditor.SetProperty("Multiple", 3)) << "a pin has no Multiple";
  mEditor.SelectItems({pin, pin - 1});
  EXPECT_TRUE(mEditor.SetProperty("Multiple", 3)) << "the multiplier of the two takes it";
  EXPECT_EQ(piece(pin - 1)["Multiple"], 3);
  EXPECT_FALSE(piece(pin).contains("Multiple"));
  EXPECT_FALSE(mEditor.SetProperty("Multiple", 11));
  EXPECT_FALSE(mEditor.SetLevel("BallCount", 0));
  EXPECT_EQ(mEditor.Fault(), "");

  // The target stays; everything else can go.
  mEditor.SelectItems({LevelEditor::kTarget});
  EXPECT_FALSE(mEditor.Delete());
  ASSERT_TRUE(mEditor.Place("target", {1, -7}));
  EXPECT_EQ(mEditor.Document().Root()["Target"]["position"].dump(), "[1,-7]");
}

TEST_F(LevelEditorTest, PickingAndBoxSelection) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("pin", {0, 5}));
  ASSERT_TRUE(mEditor.Place("pin", {1, 5}));
  ASSERT_TRUE(mEditor.Place("wall", {0, 0}));
  const int first = 5, second = 6, wall = 7;
  mEditor.SelectAt({0.05f, 5.1f});
  EXPECT_EQ(mEditor.Selection(), std::vector<int>{first});
  mEditor.SelectAt({0.9f, 5}, true);
  EXPECT_EQ(mEditor.Selection(), (std::vector<int>{first, second}));
  mEditor.SelectAt({0.9f, 5}, true);  // toggled off again
  EXPECT_EQ(mEditor.Selection(), std::vector<int>{first});
  mEditor.SelectAt({0.9f, 0.2f});  // the thin wall, within reach
  EXPECT_EQ(mEditor.Selection(), std::vector<int>{wall});
  mEditor.SelectAt({3, 3});
  EXPECT_TRUE(mEditor.Selection().empty());
  mEditor.SelectBox({2, 6}, {-0.5f, -0.5f});
  EXPECT_EQ(mEditor.Selection(), (std::vector<int>{first, second, wall}));
  mEditor.SelectAt({0, -8.2f});
  EXPECT_EQ(mEditor.Selection(), std::vector<int>{LevelEditor::kTarget});

  // A drag is one step however many times the pointer moved.
  mEditor.SelectItems({first, second});
  const size_t undo = mEditor.UndoCount();
  mEditor.BeginDrag();
  for (float x = 0.1f; x < 2; x += 0.1f) mEditor.DragBy({x, -1});
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.UndoCount(), undo + 1);
  EXPECT_EQ(mEditor.Document().Pieces()[first]["position"].dump(), "[1.9,4]");
  EXPECT_EQ(mEditor.Document().Pieces()[second]["position"].dump(), "[2.9,4]");
}

// Grips: where one is now, by name.
engine::Vector2 Grip(const LevelEditor& rEditor, const std::string& rName) {
  for (const LevelEditor::Handle& h : rEditor.Handles()) {
    if (h.Name == rName) return h.At;
  }
  ADD_FAILURE() << "no grip " << rName;
  return {};
}

// The grip across the box from another: "ne" from "sw", "w" from "e".
std::string Opposite(const std::string& rName) {
  std::string name = rName;
  for (char& c : name) c = c == 'n' ? 's' : c == 's' ? 'n' : c == 'e' ? 'w' : 'e';
  return name;
}

TEST_F(LevelEditorTest, BoxGripsResizeAlongTheBoxsOwnTurnedAxes) {
  // Grid off: the grip goes where it is dragged (an edge grip only along its
  // axis) and the opposite one stays put, at any turn of the box.
  struct Case {
    float Degrees;
    const char* Grip;
    engine::Vector2 By;
  };
  const Case cases[] = {{0, "e", {1, 0.4f}},        {0, "ne", {0.5f, 0.5f}},   {90, "n", {-0.7f, 0.2f}},
                        {30, "sw", {-0.3f, -0.6f}}, {-135, "w", {0.4f, 0.4f}}, {60, "se", {1.2f, -0.3f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Degrees) + " " + c.Grip);
    ASSERT_TRUE(mEditor.New(true));
    mEditor.SetSnap(false);
    ASSERT_TRUE(mEditor.Place("wall", {1, 2}));
    ASSERT_TRUE(mEditor.SetProperty("size", Json::array({2, 0.6})));
    if (c.Degrees != 0) {
      ASSERT_TRUE(mEditor.SetProperty("rotation", c.Degrees));
    }
    const engine::Vector2 grip = Grip(mEditor, c.Grip), fixed = Grip(mEditor, Opposite(c.Grip));
    const engine::Vector2 axis = grip - fixed;
    mEditor.BeginDrag();
    ASSERT_TRUE(mEditor.DragHandle(c.Grip, c.By)) << mEditor.LastError();
    mEditor.EndDrag();
    const engine::Vector2 still = Grip(mEditor, Opposite(c.Grip)), moved = Grip(mEditor, c.Grip);
    EXPECT_NEAR(still.x, fixed.x, 2e-3f);
    EXPECT_NEAR(still.y, fixed.y, 2e-3f);
    // Corners follow the pointer; an edge follows its part along the axis.
    const engine::Vector2 wanted =
        std::string(c.Grip).size() == 2
            ? grip + c.By
            : grip + axis * ((c.By.x * axis.x + c.By.y * axis.y) / (axis.x * axis.x + axis.y * axis.y));
    EXPECT_NEAR(moved.x, wanted.x, 2e-3f);
    EXPECT_NEAR(moved.y, wanted.y, 2e-3f);
    EXPECT_EQ(mEditor.Document().Pieces()[5].value("rotation", 0.0), c.Degrees) << "a resize never turns";
  }

  // Grid on: the size lands on it and never below one step, however far
  // past the other side the grip goes; the target resizes too.
  ASSERT_TRUE(mEditor.New(true));
  mEditor.SetSnap(true);
  ASSERT_TRUE(mEditor.Place("wall", {0, 0}));  // 2 x 0.3
  ASSERT_TRUE(mEditor.Rotate(30));
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("e", {1, 0}));  // 0.87 along the turned axis
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.Document().Pieces()[5]["size"].dump(), "[2.9,0.3]");
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("n", {0, -5}));
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.Document().Pieces()[5]["size"].dump(), "[2.9,0.1]");
  mEditor.SelectItems({LevelEditor::kTarget});
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("w", {-0.5f, 0}));
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.Document().Root()["Target"]["size"].dump(), "[2.7,1.2]");
  EXPECT_EQ(mEditor.Document().Root()["Target"]["position"].dump(), "[-0.25,-8]");
  EXPECT_EQ(mEditor.UndoCount(), 5u) << "each drag one step";
}

TEST_F(LevelEditorTest, TheRotateGripTurnsInFifteenDegreeStepsOnTheGrid) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("wall", {0, 0}));
  auto dragTo = [&](engine::Vector2 rTo) {
    const engine::Vector2 grip = Grip(mEditor, "rotate");
    mEditor.BeginDrag();
    EXPECT_TRUE(mEditor.DragHandle("rotate", rTo - grip)) << mEditor.LastError();
    mEditor.EndDrag();
    return mEditor.Document().Pieces()[static_cast<size_t>(mEditor.Selection().front())];
  };
  // The grip stands above the box; pulled towards 40 degrees to the left of up.
  const float radians = 40 * 3.14159265f / 180;
  const engine::Vector2 at40{-std::sin(radians) * 2, std::cos(radians) * 2};
  EXPECT_EQ(dragTo(at40)["rotation"], 45);
  mEditor.SetSnap(false);
  EXPECT_EQ(dragTo(at40)["rotation"], 40);
  EXPECT_FALSE(dragTo({0, 2}).contains("rotation")) << "straight again drops the key";
  EXPECT_EQ(dragTo({0, -2})["rotation"], 180);

  // A polygon turns its points about their middle.
  mEditor.SetSnap(true);
  ASSERT_TRUE(mEditor.Place("polygon", {2, 3}));
  const engine::Vector2 centre = mEditor.ItemCentre(mEditor.Selection().front());
  const Json turned = dragTo(centre + engine::Vector2{-3, 0.2f});  // a quarter turn, snapped
  EXPECT_EQ(turned["points"].dump(), "[[2.4,2.1],[2.4,3.7],[1.2,2.9]]");
}

TEST_F(LevelEditorTest, APinsRadiusGripSizesItsDiameterOnTheGrid) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("pin", {0, 0}));    // radius 0.18
  const engine::Vector2 out{0.1414f, 0.1414f};  // 0.2 further out along the grip's diagonal
  auto drag = [&](engine::Vector2 rBy) {
    mEditor.BeginDrag();
    EXPECT_TRUE(mEditor.DragHandle("radius", rBy)) << mEditor.LastError();
    mEditor.EndDrag();
    return mEditor.Document().Pieces()[5]["radius"];
  };
  EXPECT_EQ(drag(out), 0.4);
  mEditor.SetSnap(false);
  EXPECT_EQ(drag(out), 0.6);
  EXPECT_EQ(drag(out * -20), 0.05) << "never below the loader's least";
}

TEST_F(LevelEditorTest, APointDragTheLoaderRefusesLeavesTheBoardAsItWas) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("polygon", {0, 3}));
  ASSERT_TRUE(mEditor.SetProperty("points", Json::parse("[[-1, 2], [1, 2], [1, 4], [-1, 4]]")));
  const std::string before = mEditor.Document().Text();
  const size_t undo = mEditor.UndoCount();
  // A corner pulled inside the square: no longer convex.
  mEditor.BeginDrag();
  EXPECT_FALSE(mEditor.DragHandle("p2", {-1.5f, -1.5f}));
  mEditor.EndDrag();
  EXPECT_NE(mEditor.LastError().find("convex"), std::string::npos) << mEditor.LastError();
  EXPECT_EQ(mEditor.Document().Text(), before);
  EXPECT_EQ(mEditor.Fault(), "");
  EXPECT_EQ(mEditor.UndoCount(), undo) << "nothing changed, no step";

  // Within one drag: good steps, then a refused one, which leaves the last
  // good shape; the drag is one step that undoes to where it began.
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("p2", {0.2f, 0.2f}));
  ASSERT_TRUE(mEditor.DragHandle("p2", {0.5f, 0.5f}));
  EXPECT_FALSE(mEditor.DragHandle("p2", {-1.5f, -1.5f}));
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.Document().Pieces()[5]["points"][2].dump(), "[1.5,4.5]");
  EXPECT_EQ(mEditor.UndoCount(), undo + 1);
  ASSERT_TRUE(mEditor.Undo());
  EXPECT_EQ(mEditor.Document().Text(), before);

  // A drag given up (a pinch began) leaves no trace.
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("p0", {-1, 0}));
  mEditor.CancelDrag();
  mEditor.EndDrag();
  EXPECT_EQ(mEditor.Document().Text(), before);
  EXPECT_EQ(mEditor.UndoCount(), undo);
}

TEST_F(LevelEditorTest, AMultiSelectionScalesFromItsBoxsOppositeCorner) {
  ASSERT_TRUE(mEditor.New());
  mEditor.SetSnap(false);
  ASSERT_TRUE(mEditor.Place("wall", {0, 0}));        // 2 x 0.3: from -1 to 1
  ASSERT_TRUE(mEditor.Place("portal", {3, 1.65f}));  // 1.4 x 0.7: up to 3.7, 2
  mEditor.SelectItems({5, 6});
  ASSERT_EQ(mEditor.Handles().size(), 9u) << "the box's corners, edges and rotate grip";
  const engine::Vector2 sw = Grip(mEditor, "sw");
  Vector2 low, high;
  ASSERT_TRUE(mEditor.SelectionBounds(low, high));
  // The grips stand clear of the box, the same way out from each corner.
  EXPECT_NEAR((Grip(mEditor, "ne") - high).x, (low - sw).x, 1e-3f);
  EXPECT_GT((Grip(mEditor, "ne") - high).x, 0);
  mEditor.BeginDrag();
  ASSERT_TRUE(mEditor.DragHandle("ne", high - low));  // twice as far from the corner
  mEditor.EndDrag();
  const Json& pieces = mEditor.Document().Pieces();
  EXPECT_EQ(pieces[5]["size"].dump(), "[4,0.6]");
  EXPECT_EQ(pieces[5]["position"].dump(), "[1,0.15]");
  EXPECT_EQ(pieces[6]["size"].dump(), "[2.8,1.4]");
  EXPECT_EQ(pieces[6]["position"].dump(), "[7,3.45]");
  EXPECT_EQ(pieces[6]["exit"].dump(), "[7,-2.55]") << "the exit keeps its place in the lot";
  EXPECT_NEAR(Grip(mEditor, "sw").x, sw.x, 1e-3f);
  EXPECT_NEAR(Grip(mEditor, "sw").y, sw.y, 1e-3f);
}

// An edge grip stretches the lot along its axis alone (pins spread, not
// grow; a quarter-turned box takes the stretch on its own other axis).
TEST_F(LevelEditorTest, AMultiSelectionsEdgeGripStretchesAlongOneAxis) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("wall", {-1, 0}));  // 2 x 0.3, turned upright: x from -1.15
  ASSERT_TRUE(mEditor.Rotate(90));
  ASSERT_TRUE(mEditor.Place("pin", {1, 1}));
  ASSERT_TRUE(mEditor.Place("wall", {2, 2}));  // up to x 3
  mEditor.SelectItems({5, 6, 7});
  auto bounds = [&] {
    Vector2 low, high;
    EXPECT_TRUE(mEditor.SelectionBounds(low, high));
    return std::pair{low, high};
  };
  EXPECT_NEAR(bounds().first.x, -1.15f, 1e-3f);
  EXPECT_NEAR(bounds().second.x, 3, 1e-3f);
  const Vector2 west = Grip(mEditor, "w");
  mEditor.BeginDrag();
  // Twice as wide; the pull upwards is no stretch.
  ASSERT_TRUE(mEditor.DragHandle("e", {4.15f, 3})) << mEditor.LastError();
  mEditor.EndDrag();
  const Json& pieces = mEditor.Document().Pieces();
  EXPECT_EQ(pieces[5]["position"].dump(), "[-0.85,0]");
  EXPECT_EQ(pieces[5]["size"].dump(), "[2,0.6]") << "turned: its height lies along x";
  EXPECT_EQ(pieces[6].dump(), R"({"kind":"pin","position":[3.15,1]})");
  EXPECT_EQ(pieces[7]["position"].dump(), "[5.15,2]");
  EXPECT_EQ(pieces[7]["size"].dump(), "[4,0.3]");
  EXPECT_NEAR(Grip(mEditor, "w").x, west.x, 1e-3f);
  EXPECT_NEAR(bounds().second.x, 7.15f, 1e-3f) << "the box's edge went where it was pulled";
  EXPECT_EQ(mEditor.UndoCount(), 5u) << "one step";
}

// The rotate grip turns the lot about its box's middle, on 15° steps with
// the grid on, as one step; a turn the loader refuses for any piece is
// refused whole.
TEST_F(LevelEditorTest, AMultiSelectionsRotateGripTurnsTheLotAboutItsMiddle) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("wall", {-2, 0}));
  ASSERT_TRUE(mEditor.Place("portal", {2, 0}));
  ASSERT_TRUE(mEditor.Place("pin", {0, 1}));
  mEditor.SelectItems({5, 6, 7, LevelEditor::kTarget});
  const std::string before = mEditor.Document().Text();
  const size_t undo = mEditor.UndoCount();
  auto turn = [&](float rDegrees) {
    // Pulled from the grip round the box's middle, on the grip's own circle.
    Vector2 low, high;
    EXPECT_TRUE(mEditor.SelectionBounds(low, high));
    const Vector2 middle = (low + high) * 0.5f, grip = Grip(mEditor, "rotate");
    const float radius = (grip - middle).Magnitude(), radians = (90 + rDegrees) * 3.14159265f / 180;
    mEditor.BeginDrag();
    const bool ok =
        mEditor.DragHandle("rotate", middle + Vector2{std::cos(radians), std::sin(radians)} * radius - grip);
    mEditor.EndDrag();
    return ok;
  };
  Vector2 low, high;
  ASSERT_TRUE(mEditor.SelectionBounds(low, high));
  const Vector2 middle = (low + high) * 0.5f;
  const Vector2 exit = PieceShape::ReadPoint(mEditor.Document().Pieces()[6]["exit"]);
  ASSERT_TRUE(turn(-86)) << mEditor.LastError();  // a quarter turn clockwise on the grid
  const Json& pieces = mEditor.Document().Pieces();
  auto at = [](const Json& rPoint) { return Vector2{rPoint[0].get<float>(), rPoint[1].get<float>()}; };
  auto expectAt = [&](const Json& rPoint, Vector2 rFrom) {
    // A quarter turn clockwise about the middle.
    const Vector2 offset = rFrom - middle, wanted = middle + Vector2{offset.y, -offset.x};
    EXPECT_NEAR(at(rPoint).x, wanted.x, 2e-3f) << rPoint;
    EXPECT_NEAR(at(rPoint).y, wanted.y, 2e-3f) << rPoint;
  };
  expectAt(pieces[5]["position"], {-2, 0});
  expectAt(pieces[6]["position"], {2, 0});
  expectAt(pieces[6]["exit"], exit);
  expectAt(pieces[7]["position"], {0, 1});
  expectAt(mEditor.Document().Root()["Target"]["position"], {0, -8});
  EXPECT_EQ(pieces[5]["rotation"], -90);
  EXPECT_EQ(pieces[6]["rotation"], -90);
  EXPECT_FALSE(mEditor.Document().Root()["Target"].contains("rotation")) << "the target moves, upright";
  EXPECT_EQ(mEditor.UndoCount(), undo + 1);
  ASSERT_TRUE(mEditor.Undo());
  EXPECT_EQ(mEditor.Document().Text(), before);

  // Two walls at the corners of the board's reach: an eighth of a turn
  // takes one beyond it, so neither moves.
  ASSERT_TRUE(mEditor.New(true));
  ASSERT_TRUE(mEditor.Place("pin", {90, 90}));
  ASSERT_TRUE(mEditor.Place("pin", {-90, -90}));
  mEditor.SelectItems({5, 6});
  const std::string corners = mEditor.Document().Text();
  EXPECT_FALSE(turn(45));
  EXPECT_NE(mEditor.LastError().find("/pieces/"), std::string::npos) << mEditor.LastError();
  EXPECT_EQ(mEditor.Document().Text(), corners);
  EXPECT_EQ(mEditor.UndoCount(), 2u) << "the two pins placed, no turn";
}

TEST_F(LevelEditorTest, ABrokenFileOpensWithItsFaultAtItsPiece) {
  std::string text = ReadFile(kSource / "assets/Level/Level5.json");
  const std::string good = R"({"kind": "pin", "position": [-0.9, 4.6]})";
  ASSERT_NE(text.find(good), std::string::npos);
  text.replace(text.find(good), good.size(), R"({"kind": "pin", "position": [-0.9, 500]})");
  ASSERT_TRUE(mEditor.OpenText(text, "Level5.json"));
  EXPECT_EQ(mEditor.Fault(), "Level5.json: /pieces/9/position/1: must lie between -100 and 100");
  EXPECT_EQ(mEditor.FaultPiece(), 9);
  EXPECT_FALSE(mEditor.Save(File("out.json"))) << "a board the game refuses is not saved";
  EXPECT_FALSE(fs::exists(File("out.json")));
  // Mended in place, it saves.
  mEditor.SelectItems({9});
  ASSERT_TRUE(mEditor.SetProperty("position", Json::parse("[-0.9, 4.6]")));
  EXPECT_EQ(mEditor.Fault(), "");
  ASSERT_TRUE(mEditor.Save(File("out.json")));
  EXPECT_EQ(ReadFile(File("out.json")), ReadFile(kSource / "assets/Level/Level5.json"));

  // Not JSON at all: refused with the place, and the board open stays.
  EXPECT_FALSE(mEditor.OpenText("{\n  \"BallCount\": 3,,\n}", "bad.json"));
  EXPECT_EQ(mEditor.LastError(), "bad.json: line 2, column 18: not JSON");
  EXPECT_EQ(mEditor.File(), File("out.json"));
}

// A piece of any JSON type, or a kind of any type, opens with its fault at
// it, and every edit and check on the board goes on without throwing.
TEST_F(LevelEditorTest, APieceOfAnyTypeOpensWithItsFaultAtItAndTheEditsGoOn) {
  const std::string level = ReadFile(kSource / "assets/Level/Level5.json");
  const std::string good = R"({"kind": "pin", "position": [-0.9, 4.6]})";
  ASSERT_NE(level.find(good), std::string::npos);
  const char* const pieces[] = {
      R"({"kind": 7, "position": [-0.9, 4.6]})",
      R"({"kind": null, "position": [-0.9, 4.6]})",
      R"({"kind": true, "position": [-0.9, 4.6]})",
      R"({"kind": [1], "position": [-0.9, 4.6]})",
      R"({"kind": {"a": 1}, "position": [-0.9, 4.6]})",
      R"({"kind": "multiplier", "ID": "one", "Multiple": [2], "position": [0, 4], "size": [2, 0.7]})",
      R"({"kind": "pin", "position": [-0.9, 4.6], "behaviour": 3})",
      R"({"kind": "wall", "shape": 5, "points": [[0, 0], [1, 1], 7]})",
      "7",
      R"("pin")",
      "null",
      "[]",
      "[1, 2]",
  };
  for (const char* piece : pieces) {
    SCOPED_TRACE(piece);
    std::string text = level;
    text.replace(text.find(good), good.size(), piece);
    LevelEditor editor;
    ASSERT_TRUE(editor.OpenText(text, "Level5.json", true)) << editor.LastError();
    EXPECT_EQ(editor.FaultPiece(), 9) << editor.Fault();
    EXPECT_NO_THROW(LevelChecks::Warnings(editor.Document()));
    editor.SelectAt({-0.9f, 4.6f});
    editor.SelectAll();
    EXPECT_NO_THROW({
      editor.Handles();
      editor.Duplicate();
      editor.SelectItems({9});
      editor.Handles();
      editor.DragHandle("p1", {0.5f, 0});
      editor.Move({0.2f, 0});
      editor.Rotate(15);
      editor.Resize(1.5f);
      editor.SetProperty("ID", 3);
      editor.Place("multiplier", {1, 1});
      editor.SelectAll();
      editor.Delete();
      while (editor.Undo()) {
      }
      editor.Document().Text();
    });
    EXPECT_EQ(editor.FaultPiece(), 9) << "undone back to the file as it was";
  }
}

// A board the loader refuses gets no pass on the limits: the piece count
// holds, and the undo history keeps to its bytes however large each step.
TEST_F(LevelEditorTest, OnABoardThatDoesNotLoadThePieceAndUndoLimitsHold) {
  Json root = LevelDocument::Empty().Root();
  root["pieces"].push_back(Json::parse(R"({"kind": "pin", "position": [0, 500]})"));
  ASSERT_TRUE(mEditor.OpenText(root.dump(), "broken.json"));
  ASSERT_NE(mEditor.Fault(), "");
  bool refused = false;
  for (int step = 0; step < 14; ++step) {
    mEditor.SelectAll();
    if (!mEditor.Duplicate()) {
      refused = true;
      EXPECT_EQ(mEditor.LastError(), "a level may have at most 1000 pieces");
    }
    ASSERT_LE(mEditor.Document().PieceCount(), 1000u);
  }
  EXPECT_TRUE(refused);

  // Edges of a thousand points each: twenty moves of the lot are more
  // text than the history keeps (a megabyte here), so the oldest go.
  mEditor.SetUndoLimit(1u << 20);
  Json edges = LevelDocument::Empty().Root();
  edges["pieces"] = Json::array({7});
  Json points = Json::array();
  for (int i = 0; i < 1000; ++i) points.push_back({-5 + i * 0.01, (i % 2) * 0.5});
  for (int i = 0; i < 10; ++i) edges["pieces"].push_back({{"kind", "slope"}, {"shape", "edge"}, {"points", points}});
  ASSERT_TRUE(mEditor.OpenText(edges.dump(), "edges.json", true));
  mEditor.SelectAll();
  for (int step = 0; step < 20; ++step) ASSERT_TRUE(mEditor.Move({0.1f, 0})) << mEditor.LastError();
  EXPECT_LE(mEditor.UndoBytes(), 1u << 20);
  EXPECT_LT(mEditor.UndoCount(), 20u);
  EXPECT_GT(mEditor.UndoCount(), 0u);
}

// The small refusals: each says why, and looking is not editing.
TEST_F(LevelEditorTest, TheBoardIsUnsavedOnlyWhenEditedAndEveryRefusalSaysWhy) {
  ASSERT_TRUE(mEditor.New());
  EXPECT_FALSE(mEditor.Dirty()) << "an untouched new board holds nothing to lose";
  ASSERT_TRUE(mEditor.Place("star", {0, 0}));
  EXPECT_TRUE(mEditor.Dirty());
  ASSERT_TRUE(mEditor.Undo());
  EXPECT_FALSE(mEditor.Dirty());

  // A board without pieces stays without them through refused edits.
  ASSERT_TRUE(mEditor.OpenText(R"({"BallCount": 3, "Target": {"position": [0, 0], "size": [1, 1], "TargetNumber": 1}})",
                               "bare.json", true));
  mEditor.SelectItems({0});
  EXPECT_FALSE(mEditor.Move({1, 0}));
  EXPECT_FALSE(mEditor.Delete());
  EXPECT_FALSE(mEditor.Undo());
  EXPECT_FALSE(mEditor.Dirty());
  EXPECT_FALSE(mEditor.Document().Root().contains("pieces"));

  ASSERT_TRUE(mEditor.OpenLevel(1, true));
  EXPECT_FALSE(mEditor.SetLevel("name", Json::parse("[1, 2, 3]")));
  EXPECT_EQ(mEditor.LastError(), mEditor.File() + ": /name: expected a string");
  EXPECT_FALSE(mEditor.SetLevel("name", Json("\xff\xfe")));
  EXPECT_EQ(mEditor.LastError(), "not UTF-8 text") << "a script's bytes the file could not hold";
  EXPECT_NO_THROW(mEditor.Document().Text());
  EXPECT_FALSE(mEditor.SetGridSize(0));
  EXPECT_EQ(mEditor.LastError(), "a grid size must lie between 0.01 and 5");
  EXPECT_FALSE(mEditor.OpenFile("/dev/zero"));
  EXPECT_EQ(mEditor.LastError(), "cannot read /dev/zero: not a plain file");
  EXPECT_FALSE(mEditor.OpenFile(mFolder));
  EXPECT_EQ(mEditor.LastError(), "cannot read " + mFolder + ": not a plain file");

  // A save names the file and the system's reason, never its hidden
  // temporary; one left by a killed save goes at the next.
  EXPECT_FALSE(mEditor.Save(File("missing/a.json")));
  EXPECT_EQ(mEditor.LastError(), "cannot save " + File("missing/a.json") + ": No such file or directory");
  std::ofstream(File(".a.json.saving")) << "half";
  ASSERT_TRUE(mEditor.Save(File("a.json"))) << mEditor.LastError();
  EXPECT_FALSE(fs::exists(File(".a.json.saving")));
  EXPECT_EQ(ReadFile(File("a.json")), mEditor.Document().Text());

  // With nobody to ask, the unsaved board is kept aside, not lost.
  ASSERT_TRUE(mEditor.Place("star", {0, 0}));
  std::string kept;
  ASSERT_TRUE(mEditor.KeepAside(File("unsaved"), kept)) << mEditor.LastError();
  EXPECT_EQ(fs::path(kept).parent_path(), fs::path(File("unsaved")));
  EXPECT_EQ(fs::path(kept).filename().string().rfind("a-", 0), 0u) << kept;
  EXPECT_EQ(ReadFile(kept), mEditor.Document().Text());
  EXPECT_TRUE(mEditor.Dirty());
}

TEST_F(LevelEditorTest, SavingGuardsTheFileAndTheUnsavedChanges) {
  ASSERT_TRUE(mEditor.New());
  ASSERT_TRUE(mEditor.Place("star", {0, 0}));
  EXPECT_FALSE(mEditor.OpenLevel(1)) << "unsaved changes are not dropped unasked";
  EXPECT_EQ(mEditor.LastError(), "the board has unsaved changes");
  ASSERT_TRUE(mEditor.Save(File("a.json")));
  ASSERT_TRUE(mEditor.Place("star", {0, 2}));
  EXPECT_TRUE(mEditor.Dirty());
  ASSERT_TRUE(mEditor.Undo());
  EXPECT_FALSE(mEditor.Dirty()) << "back where it was saved";
  ASSERT_TRUE(mEditor.Redo());
  ASSERT_TRUE(mEditor.OpenLevel(1, true));
  EXPECT_EQ(mEditor.LevelNumber(), 1);

  // A save that cannot be written leaves the old file whole and no
  // half-written one beside it.
  const std::string before = ReadFile(File("a.json"));
  fs::create_directory(File("locked"));
  fs::permissions(File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::access(File("locked").c_str(), W_OK) == 0;
  if (!root) {
    EXPECT_FALSE(mEditor.Save(File("locked/b.json")));
    EXPECT_TRUE(fs::is_empty(File("locked")));
  }
  fs::permissions(File("locked"), fs::perms::owner_all);
  ASSERT_TRUE(mEditor.Save(File("a.json")));
  EXPECT_NE(ReadFile(File("a.json")), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(mFolder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.json", "locked"}));
}

// The browser keeps a draft (the board and what was last saved of it) over
// a reload and saves through a writer of its own, a download.
TEST_F(LevelEditorTest, ADraftComesBackAsItWasLeft) {
  std::vector<std::string> written;
  auto writeTo = [&written](LevelEditor& rEditor) {
    rEditor.SetWriter([&written](const std::string& rFile, const std::string& rText, std::string&) {
      written.push_back(rFile + "\n" + rText);
      return true;
    });
  };
  ASSERT_TRUE(mEditor.OpenLevel(3));
  writeTo(mEditor);
  const std::string shipped = mEditor.Document().Text();
  ASSERT_TRUE(mEditor.Place("star", {1, 1}));
  ASSERT_TRUE(mEditor.Save());
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], mEditor.File() + "\n" + mEditor.Document().Text()) << "the bytes a file save writes";
  ASSERT_TRUE(mEditor.Place("star", {-1, 1}));
  const std::string board = mEditor.Document().Text(), saved = mEditor.Saved().Text();

  for (const bool bSavedLast : {false, true}) {
    SCOPED_TRACE(bSavedLast);
    LevelEditor reloaded;
    ASSERT_TRUE(reloaded.OpenLevel(3));
    ASSERT_TRUE(reloaded.Restore(bSavedLast ? saved : board, saved));
    EXPECT_EQ(reloaded.Document().Text(), bSavedLast ? saved : board);
    EXPECT_EQ(reloaded.Dirty(), !bSavedLast);
    EXPECT_EQ(reloaded.LevelNumber(), 3);
    EXPECT_EQ(reloaded.File(), mEditor.File());
    if (!bSavedLast) {
      ASSERT_TRUE(reloaded.Undo());
      EXPECT_EQ(reloaded.Document().Text(), saved) << "undo goes back to what was saved";
      EXPECT_FALSE(reloaded.Undo()) << "not to the shipped level";
      EXPECT_NE(reloaded.Document().Text(), shipped);
    }
  }
  // A new board never saved stays unsaved; a draft that is not JSON is refused.
  LevelEditor fresh;
  ASSERT_TRUE(fresh.New());
  ASSERT_TRUE(fresh.Restore(board, ""));
  EXPECT_TRUE(fresh.Dirty());
  EXPECT_EQ(fresh.Document().Text(), board);
  EXPECT_FALSE(fresh.Restore("{\"BallCount\": ", ""));
  EXPECT_EQ(fresh.Document().Text(), board);
}

// A draft of a shipped level that a new build has changed: one with nothing
// unsaved gives way to the new level, one with unsaved work is kept and says so.
TEST_F(LevelEditorTest, ADraftOfAShippedLevelANewBuildChangedKeepsOnlyUnsavedWork) {
  ASSERT_TRUE(mEditor.OpenLevel(3));
  const std::string shipped = mEditor.Document().Text();
  ASSERT_TRUE(mEditor.SetLevel("BallCount", 9));
  const std::string old = mEditor.Document().Text();  // the level as an older build shipped it
  ASSERT_TRUE(mEditor.Place("star", {1, 1}));
  const std::string edited = mEditor.Document().Text();

  struct Case {
    const char* Name;
    std::string Board, Saved, Base;
    std::string Shown;
    bool Dirty, Noted;
  };
  const Case cases[] = {
      {"unchanged level, unsaved work", edited, shipped, shipped, edited, true, false},
      {"unchanged level, a download saved last", edited, edited, shipped, edited, false, false},
      {"changed level, nothing unsaved", old, old, old, shipped, false, false},
      {"changed level, a draft from before bases were kept", old, old, "", shipped, false, false},
      {"changed level, unsaved work", edited, old, old, edited, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LevelEditor reloaded;
    ASSERT_TRUE(reloaded.OpenLevel(3));
    ASSERT_TRUE(reloaded.RestoreDraft(c.Board, c.Saved, c.Base));
    EXPECT_EQ(reloaded.Document().Text(), c.Shown);
    EXPECT_EQ(reloaded.Dirty(), c.Dirty);
    EXPECT_EQ(reloaded.LastError().find("shipped level changed") != std::string::npos, c.Noted) << reloaded.LastError();
    EXPECT_EQ(reloaded.LevelNumber(), 3);
    if (c.Noted) {
      ASSERT_TRUE(reloaded.SetLevel("BallCount", 4));
      EXPECT_EQ(reloaded.LastError(), "") << "said once";
    }
  }
  LevelEditor reloaded;
  ASSERT_TRUE(reloaded.OpenLevel(3));
  EXPECT_FALSE(reloaded.RestoreDraft("{\"BallCount\": ", old, old));
  EXPECT_EQ(reloaded.Document().Text(), shipped);
}

TEST(LevelChecksTest, WarnsOfPiecesInOneAnotherAndPortalsThatLeadNowhere) {
  struct Case {
    const char* Pieces;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {R"([{"kind": "pin", "position": [0, 0]}, {"kind": "pin", "position": [2, 0]}])", {}},
      {R"([{"kind": "wall", "shape": "box", "position": [0, 0], "size": [2, 0.3]},
           {"kind": "pin", "position": [0.5, 0.1]}])",
       {"the pin overlaps the wall (piece 0)"}},
      {R"([{"kind": "wall", "shape": "box", "position": [0, 0], "size": [2, 0.3]},
           {"kind": "slope", "shape": "box", "position": [1, 0], "size": [2, 0.3], "rotation": 30}])",
       {}},
      {R"([{"kind": "star", "position": [0, -8]}])", {"the star overlaps the target"}},
      {R"([{"kind": "portal", "position": [0, 0], "size": [1.4, 0.7], "exit": [3, 0]},
           {"kind": "wall", "shape": "polygon", "points": [[2, -1], [4, -1], [3, 1]]}])",
       {"the portal's exit is inside a wall"}},
      {R"([{"kind": "portal", "position": [0, 0], "size": [1.4, 0.7], "exit": [0.2, 0]}])",
       {"the portal's exit is inside its own entry, so the ball comes straight back"}},
      {R"([{"kind": "portal", "position": [0, 0], "size": [1.4, 0.7], "exit": [0, 12]}])",
       {"the portal's exit is off the board"}},
      {R"([{"kind": "multiplier", "ID": 1, "Multiple": 2, "position": [7, 0], "size": [2, 0.7]}])",
       {"the multiplier lies off the board"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pieces);
    LevelDocument document = LevelDocument::Empty();
    document.Pieces() = Json::parse(c.Pieces);
    std::vector<std::string> texts;
    for (const LevelWarning& w : LevelChecks::Warnings(document)) texts.push_back(w.Text);
    EXPECT_EQ(texts, c.Expected);
  }
}

TEST(LevelChecksTest, TheShippedLevelsShowNoWarnings) {
  for (int n = 1; n <= GameConst().MaxLevel; ++n) {
    LevelEditor editor;
    ASSERT_TRUE(editor.OpenFile((kSource / ("assets/Level/Level" + std::to_string(n) + ".json")).string()));
    std::string texts;
    for (const LevelWarning& w : LevelChecks::Warnings(editor.Document())) {
      texts += w.Text + " (piece " + std::to_string(w.Piece) + ")\n";
    }
    EXPECT_EQ(texts, "") << "level " << n;
  }
}
