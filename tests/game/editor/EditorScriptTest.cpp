// The editor driven by script lines, as a test or a bug report drives it:
// a board built from nothing is played, saved and read back; the edits undo
// through the same lines; a bad line is refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "game/script/ScriptRunner.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What a finished script left behind: its status, its error text, and every output line as parsed
// JSON, in the order written.
struct ScriptRun {
  int Status = 0;
  std::string Errors;
  std::vector<json> Events;

  // Keeps the order of the output, so with "edit" the index in the result is the place of that
  // line among the script's edit lines. The tests below count on this: a line added in the middle
  // of a script shifts every index after it.
  std::vector<json> Of(const std::string& rEvent) const {
    std::vector<json> found;
    for (const json& e : Events) {
      if (e["event"] == rEvent) found.push_back(e);
    }
    return found;
  }
};

// Runs the script in a fresh runner and reads the output only once the inner block has destroyed
// it, so whatever the runner writes while it closes is included. A line of output that is not JSON
// makes json::parse throw, which fails the test.
ScriptRun Play(const std::string& rScript) {
  std::ostringstream out, err;
  ScriptRun run;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream script(rScript);
    run.Status = runner.Run(script, "test");
  }
  run.Errors = err.str();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) run.Events.push_back(json::parse(line));
  return run;
}

// Opened as binary, so the text compared is what is on disk, line ends included. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a folder of its own and removes it with all it holds, so the boards saved by one
// test are not seen by another.
class EditorScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { mFolder = engine::Paths::TempFolder("dropgame-editor-script-"); }
  void TearDown() override { fs::remove_all(mFolder); }
  std::string mFolder;
};

}  // namespace

TEST_F(EditorScriptTest, ABoardBuiltFromNothingIsPlayedSavedAndReadBack) {
  // The space in the name is deliberate: the save and open lines must take the rest of the line as
  // one path.
  const std::string file = mFolder + "/board one.json";
  ScriptRun run = Play(R"(start
comply 500
until level 5
edit new
edit level name "Straight Down"
edit level BallCount 2
edit select target
edit set TargetNumber 2
edit place star 0 3
edit place pin 2.5 3
edit place pin -2.5 3
edit check
edit playtest
aim 0
wait 3
aim 0
until outcome 15
edit back
edit save )" + file + R"(
edit open )" + file + R"(
edit state
)");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  for (const json& e : run.Of("log")) EXPECT_NE(e["level"], "error") << e.dump();
  std::vector<json> edits = run.Of("edit");
  // From "edit new" at 0 to "edit state" at 13. The ones read below are the check at 8, the return
  // from the play-test at 10, the reopened file at 12 and the final state at 13.
  ASSERT_EQ(edits.size(), 14u);
  for (const json& e : edits) EXPECT_EQ(e["ok"], true) << e.dump();
  EXPECT_EQ(edits[8]["warnings"], json::array());
  std::vector<json> outcomes = run.Of("outcome");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["won"], true);
  EXPECT_EQ(outcomes[0]["stars"], 1);
  EXPECT_EQ(edits[10]["dirty"], true) << "the play-test left the board as it was, unsaved";
  EXPECT_EQ(edits[12]["dirty"], false);
  // A new board starts with five pieces; the star and the two pins make eight.
  EXPECT_EQ(edits[13]["pieces"], 8);
  EXPECT_EQ(edits[13]["BallCount"], 2);
  EXPECT_EQ(edits[13]["Target"]["TargetNumber"], 2);
  const std::string saved = ReadFile(file);
  // A piece is written on a line of its own with whole numbers kept short, so this also pins down
  // the layout of the saved text.
  EXPECT_NE(saved.find(R"(    {"kind": "star", "position": [0, 3]},)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"("name": "Straight Down")"), std::string::npos) << saved;
}

// A board with pieces of every wrong type opens in the window's view with
// its fault drawn, and the lines on it go on, each refusal saying why.
TEST_F(EditorScriptTest, AMalformedBoardOpensInTheViewAndTheLinesOnItGoOn) {
  // Six entries, of which three are objects (kinds 7, ["pin"] and "pin") and three are not (5,
  // null and [1, 2]). Only the last entry is a proper piece.
  const std::string file = mFolder + "/bad.json";
  std::ofstream(file) << R"({"BallCount": 3, "Target": {"position": [0, -8], "size": [2, 1], "TargetNumber": 3},
  "pieces": [{"kind": 7, "position": [0, 0]}, 5, null, {"kind": ["pin"]}, [1, 2], {"kind": "pin", "position": [1, 1]}]})";
  ScriptRun run = Play("start\ncomply 500\nuntil level 5\nedit open " + file +
                       "\nedit view\nedit select all\nedit duplicate\nedit check\nedit state\nedit open 1 force\n"
                       "edit level name [1,2,3]\nedit open 2147483648\nedit open 99999999999999999999\n");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  std::vector<json> edits = run.Of("edit");
  ASSERT_EQ(edits.size(), 10u);
  EXPECT_EQ(edits[0]["ok"], true);
  // The fault named is the first in the list, the entry whose kind is a number.
  EXPECT_EQ(edits[0]["faultPiece"], 0);
  EXPECT_EQ(edits[3]["ok"], true) << edits[3].dump();
  // Select all and duplicate add one copy for each of the three objects: 6 + 3 = 9.
  EXPECT_EQ(edits[3]["pieces"], 9) << "the three objects copied, the entries that are none left";
  EXPECT_EQ(edits[7]["ok"], false);
  EXPECT_NE(edits[7].value("error", "").find("/name: expected a string"), std::string::npos) << edits[7].dump();
  // 2147483648 is one more than a 32-bit int holds, and the next number is too big for 64 bits as
  // well. Both must come back as typed, not wrapped round to some other level.
  EXPECT_EQ(edits[8]["error"], "no level 2147483648");
  EXPECT_EQ(edits[9]["error"], "no level 99999999999999999999");
}

TEST_F(EditorScriptTest, EditLinesUndoAndRedoAndSayWhyTheyFail) {
  ScriptRun run = Play(R"(edit open 1
edit pick 0 -8
edit move 1 0
edit select 5 6
edit delete
edit undo
edit undo
edit redo
edit state
edit set Multiple 3
edit open 2
edit open 2 force
edit back
)");
  // An edit that is refused while running is reported as an event with "ok" false and the script
  // goes on, so the status is still 0 though three of these lines fail.
  ASSERT_EQ(run.Status, 0) << run.Errors;
  std::vector<json> edits = run.Of("edit");
  ASSERT_EQ(edits.size(), 13u);
  // The target is not in the list of pieces; a selection shows it as -1.
  EXPECT_EQ(edits[1]["selection"], json::array({-1}));
  const int pieces = edits[0]["pieces"];
  EXPECT_EQ(edits[4]["pieces"], pieces - 2);
  EXPECT_EQ(edits[6]["pieces"], pieces);
  // The first undo brings back the two deleted pieces, the second takes back the move, and the
  // redo moves the target again, from 0 to 1. That leaves the move to undo and the delete to redo.
  EXPECT_EQ(edits[8]["Target"]["position"], json::array({1, -8}));
  EXPECT_EQ(edits[8]["undo"], 1);
  EXPECT_EQ(edits[8]["redo"], 1);
  EXPECT_EQ(edits[9]["ok"], false);
  EXPECT_EQ(edits[10]["error"], "the board has unsaved changes");
  EXPECT_EQ(edits[11]["ok"], true);
  EXPECT_EQ(edits[11]["dirty"], false);
  EXPECT_EQ(edits[12]["error"], "no play-test to leave");

  // Unlike the refusals above, these lines are wrong as written, so they are reported as errors
  // with the script's name and line number.
  ScriptRun bad = Play("edit place pin 1\n");
  EXPECT_EQ(bad.Status, ScriptRunner::kBadScript);
  EXPECT_EQ(bad.Errors, "test:1: \"edit place\" takes the wrong number of arguments\n");
  EXPECT_EQ(Play("edit fly\n").Errors, "test:1: unknown edit operation \"fly\"\n");
  EXPECT_EQ(Play("edit zoom 0\n").Errors, "test:1: a zoom factor must be above 0\n");
  EXPECT_EQ(Play("edit handle ne 1 up\n").Errors, "test:1: bad point\n");

  // A grip the selection lacks, and the view's commands without the view.
  std::vector<json> grips = Play(
                                "edit open 1\nedit select none\nedit handle ne 1 0\nedit pick 0 -8\n"
                                "edit handle rotate 1 0\nedit handle e 1 0\nedit zoom 2\n")
                                .Of("edit");
  ASSERT_EQ(grips.size(), 7u);
  EXPECT_EQ(grips[2]["error"], "nothing selected");
  EXPECT_EQ(grips[4]["error"], "the selection has no handle \"rotate\"") << "the target does not turn";
  EXPECT_EQ(grips[5]["ok"], true);
  EXPECT_EQ(grips[6]["error"], "\"edit zoom\" needs \"edit view\"");
}

// The solver's verdicts on small crafted boards, through the editor's own
// path: the board is handed to levelsolve as a file and judged as a level.
TEST_F(EditorScriptTest, TheSolverJudgesCraftedBoards) {
  // Positions are centres and sizes are full widths, so the side walls' inner faces are at 5.25 -
  // 0.15 = 5.1 either way, and the floor's top is at -9.9. The drain below is 10.2 wide and 0.6
  // high about -9.6: it fills the floor from wall to wall, leaving no gap for a missed ball.
  const std::string frame = R"(
    {"kind": "wall", "shape": "box", "position": [-5.25, 0], "size": [0.3, 20.4]},
    {"kind": "wall", "shape": "box", "position": [5.25, 0], "size": [0.3, 20.4]},
    {"kind": "wall", "shape": "box", "position": [0, 10.05], "size": [10.8, 0.3]},
    {"kind": "wall", "shape": "box", "position": [0, -10.05], "size": [10.8, 0.3]})";
  const std::string drain = R"(, {"kind": "drain", "position": [0, -9.6], "size": [10.2, 0.6]})";
  // Stars is what the solver's best result collects, StarPieces how many the board holds. Findings
  // are compared whole and in order, so an extra one fails the case too.
  struct Case {
    const char* Name;
    std::string Pieces;
    bool Won;
    int Stars, StarPieces;
    std::vector<std::string> Findings;
  };
  // The target's top is at -8 + 0.6 = -7.4. The second drain spans the full width above it, and
  // the lid, 3 wide against the target's 2.2, hangs just over it with its underside at -7.15. The
  // board without a drain can still be won, yet gets a finding, while the one with stars in the
  // top corners gets none.
  const Case cases[] = {
      {"a drain over the target: unwinnable",
       frame + drain + R"(, {"kind": "drain", "position": [0, -6], "size": [10.2, 0.6]})",
       false,
       0,
       0,
       {"no shot reaches the target"}},
      {"a lid on the target: the ball rests on it",
       frame + drain + R"(, {"kind": "wall", "shape": "box", "position": [0, -7], "size": [3, 0.3]})",
       false,
       0,
       0,
       {"a ball comes to rest outside every box", "no shot reaches the target"}},
      {"no drain: a missed ball rolls for ever", frame, true, 0, 0, {"a shot never ends: this ball keeps going"}},
      {"two stars out of reach: three stars impossible",
       frame + drain + R"(, {"kind": "star", "position": [0, 2]}, {"kind": "star", "position": [-4.6, 9.3]},
                         {"kind": "star", "position": [4.6, 9.3]})",
       true,
       1,
       3,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = mFolder + "/crafted.json";
    std::ofstream(file) << R"({"BallCount": 1, "Target": {"position": [0, -8], "size": [2.2, 1.2], "TargetNumber": 1},
                              "pieces": [)"
                        << c.Pieces << "]}";
    ScriptRun run = Play("edit open " + file + " force\nedit solve\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<json> edits = run.Of("edit");
    ASSERT_EQ(edits.size(), 2u);
    const json& verdict = edits[1];
    // "ok" says that the solver ran and gave a verdict; a board that cannot be won is still "ok".
    ASSERT_EQ(verdict["ok"], true) << verdict.dump();
    EXPECT_EQ(verdict["won"], c.Won);
    EXPECT_EQ(verdict["stars"], c.Stars);
    EXPECT_EQ(verdict["starPieces"], c.StarPieces);
    // Winning aims are given exactly when there is a win.
    EXPECT_EQ(verdict["aims"].empty(), !c.Won);
    std::vector<std::string> findings;
    for (const json& f : verdict["findings"]) findings.push_back(f["text"]);
    EXPECT_EQ(findings, c.Findings);
  }
}
