// levelsolve's figures: the best line's tolerance narrows with the target, is
// the line's own wherever the grid's aim falls in its window, and is the same
// whether the trials are forked or played from fresh starts; levels played
// side by side print what each prints alone, in order; a script's line given
// beside the search's is taken when it is the more tolerant; and a board
// file's win replays as a share code's proof to the very stars.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/editor/LevelDocument.h"
#include "game/scene/ShareProof.h"
#include "game/share/ShareCode.h"
#include "game/editor/SolverJob.h"

namespace {

struct Solved {
  std::string Out;
  int Status = -1;
};

Solved Solve(const std::string& rArgs) {
  Solved run;
  FILE* pipe = popen((SolverJob::FindTool() + " " + rArgs + " 2>/dev/null").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Out.append(buffer, n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The verdict's tolerance, {won, three stars}, for a one-ball board whose
// target, nX aside from straight below, is nWidth wide.
std::pair<double, double> Tolerance(double nWidth, const std::string& rMode, double nX = 0) {
  LevelDocument board = LevelDocument::Empty();
  board.Root()["BallCount"] = 1;
  board.Root()["Target"]["TargetNumber"] = 1;
  board.Root()["Target"]["size"][0] = nWidth;
  board.Root()["Target"]["position"][0] = nX;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("levelsolve-test-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << board.Text();
  const Solved run = Solve("--step 10 --samples 4 --json " + rMode + " --file " + file.string());
  std::filesystem::remove(file);
  EXPECT_EQ(run.Status, 0) << run.Out;
  const std::string last = run.Out.substr(run.Out.rfind("{\"verdict\""));
  const nlohmann::json tolerance = nlohmann::json::parse(last)["verdict"]["tolerance"];
  return {tolerance["won"].get<double>(), tolerance["threeStars"].get<double>()};
}

}  // namespace

TEST(LevelsolveTest, ToleranceNarrowsWithTheTargetAlikeForkedOrNot) {
  const auto wide = Tolerance(2.2, "");
  const auto narrow = Tolerance(0.3, "");
  EXPECT_EQ(wide.first, 4) << "every aim tried wins";
  EXPECT_GT(narrow.first, 0);
  EXPECT_LT(narrow.first, wide.first);
  EXPECT_EQ(narrow.second, 0) << "a board without stars has no three-star window";
  EXPECT_EQ(Tolerance(0.3, "--sequential"), narrow);
}

TEST(LevelsolveTest, TheLineIsMovedToTheMiddleOfItsWindow) {
  // The grid (10 degrees apart) finds aim 0, ever nearer one edge of the
  // window as the target moves aside; the line written is moved back to the
  // middle, so its window stays as wide, to within the quarter degree the
  // aims are tried at.
  struct Case {
    double X;
    const char* Mode;
  };
  const double middle = Tolerance(0.3, "", 0.1).first;
  for (const Case& c : {Case{0.2, ""}, Case{0.3, ""}, Case{0.3, "--sequential"}}) {
    EXPECT_NEAR(Tolerance(0.3, c.Mode, c.X).first, middle, 0.25) << "target at " << c.X << " " << c.Mode;
  }
}

TEST(LevelsolveTest, ForkedTrialsGiveWhatFreshStartsGiveOnShippedLevels) {
  // Forked from a part-played board, side by side, every trial must come out
  // as the browser's fresh start of its own plays it: the search, the
  // samples, the steadied line, its tolerance and the other seeds, line for
  // line. Levels with multipliers' copies, portals, subtract boxes and stars.
  const std::string coarse = "--step 10 --range 30 --samples 4 --beam 1 7 17 34 35";
  const Solved forked = Solve(coarse);
  const Solved fresh = Solve("--sequential " + coarse);
  // A coarse grid may miss a board's win; what matters is that both agree.
  ASSERT_NE(forked.Out.find("won by"), std::string::npos) << forked.Out;
  EXPECT_EQ(forked.Status, fresh.Status);
  const std::regex seconds("; [0-9.]+ s\n");
  EXPECT_EQ(std::regex_replace(forked.Out, seconds, "\n"), std::regex_replace(fresh.Out, seconds, "\n"));
}

TEST(LevelsolveTest, LevelsSideBySidePrintWhatEachPrintsAloneInOrder) {
  const std::string coarse = "--step 20 --range 20 --samples 3 --beam 1 ";
  const Solved together = Solve(coarse + "2-4");
  ASSERT_EQ(together.Status, 0) << together.Out;
  // The seconds a level took are the only difference.
  const std::regex seconds("; [0-9.]+ s\n");
  std::string alone;
  for (int level = 2; level <= 4; ++level) alone += Solve(coarse + std::to_string(level)).Out;
  EXPECT_EQ(std::regex_replace(together.Out, seconds, "\n"), std::regex_replace(alone, seconds, "\n"));
  EXPECT_EQ(std::count(together.Out.begin(), together.Out.end(), '\n'), 3);
}

TEST(LevelsolveTest, AGivenLineMoreTolerantThanTheSearchsIsReportedAndWritten) {
  // Two drains above the target split its window: one narrow round
  // straight down, the only one the grid (10 degrees apart) finds, and a
  // wide one from 5 to 9 degrees, which a hand line holds.
  LevelDocument board = LevelDocument::Empty();
  board.Root()["BallCount"] = 1;
  board.Root()["Target"]["TargetNumber"] = 1;
  for (const auto& [x, size] : {std::pair{-0.6, 0.3}, std::pair{0.3, 0.1}})
    board.Root()["pieces"].push_back({{"kind", "drain"}, {"position", {x, -4}}, {"size", {size, size}}});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("levelsolve-line-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path level = folder / "board.json", script = folder / "given.win";
  std::ofstream(level) << board.Text();
  const std::string solve = "--step 10 --samples 4 --json --write " + folder.string() + " --file " + level.string();
  auto verdict = [](const Solved& rRun) {
    return nlohmann::json::parse(rRun.Out.substr(rRun.Out.rfind("{\"verdict\"")))["verdict"];
  };
  const Solved searched = Solve(solve);
  ASSERT_EQ(searched.Status, 0) << searched.Out;
  const double searchWon = verdict(searched)["tolerance"]["won"].get<double>();
  const double searchAim = verdict(searched)["aims"][0].get<double>();
  ASSERT_LT(std::abs(searchAim), 2) << "the search's line is the one round straight down";

  struct Case {
    const char* Play;  // after the start
    int Status;
    bool Taken;
  };
  for (const Case& c : {Case{"aim 7\n", 0, true},                           // the wide window
                        Case{"aim 3\n", 0, false},                          // into a drain: no win
                        Case{"wait 1\ntap 540 960\naim 7\n", 2, false}}) {  // not a line of aims and waits
    const std::string text = "start\nedit open " + level.string() + "\nedit source 1\ncomply 500\nuntil level 5\n" +
                             "call DropGame.StartGame\n" + c.Play + "until outcome 15\nstate\n";
    std::ofstream(script) << text;
    const Solved run = Solve(solve + " --line " + script.string());
    ASSERT_EQ(run.Status, c.Status) << c.Play << run.Out;
    if (c.Status != 0) continue;
    std::ifstream in(folder / "Level1.win");
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json given = verdict(run);
    if (c.Taken) {
      EXPECT_EQ(given["aims"][0].get<double>(), 7) << c.Play;
      EXPECT_GT(given["tolerance"]["won"].get<double>(), searchWon + 0.5) << c.Play;
      EXPECT_EQ(written, text) << "the given script is written as it is";
      const Solved fresh = Solve("--sequential " + solve + " --line " + script.string());
      EXPECT_EQ(verdict(fresh), given) << "played from fresh starts, as the browser's build does";
    } else {
      EXPECT_EQ(given["aims"][0].get<double>(), searchAim) << c.Play;
      EXPECT_EQ(given["tolerance"]["won"].get<double>(), searchWon) << c.Play;
      EXPECT_NE(written, text) << c.Play;
    }
  }
  std::filesystem::remove_all(folder);
}

// A generated board whose win, found as level 1, once replayed to fewer
// stars as a proof: the solver played it as the first board the physics
// held, the proof after the first level's.
TEST(LevelsolveTest, ABoardFilesWinReplaysAsItsProofToTheSameStars) {
  const std::string board = DROPGAME_SOURCE_DIR + "/tests/data/generated-board.json";
  std::ifstream in(board);
  const nlohmann::json level = nlohmann::json::parse(in);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("levelsolve-proof-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (int number : {1, 2}) {
    SCOPED_TRACE("as level " + std::to_string(number));
    const Solved run =
        Solve("--samples 0 --json --file " + board + " " + std::to_string(number) + " --write " + folder.string());
    ASSERT_EQ(run.Status, 0) << run.Out;
    const nlohmann::json verdict = nlohmann::json::parse(run.Out.substr(run.Out.rfind("{\"verdict\"")))["verdict"];
    ASSERT_TRUE(verdict["won"].get<bool>()) << run.Out;
    std::ifstream win(folder / ("Level" + std::to_string(number) + ".win"));
    const std::string script((std::istreambuf_iterator<char>(win)), std::istreambuf_iterator<char>());
    std::string why;
    const std::string code = ShareCode::Encode(level, ShareCode::ProofFromScript(script), why);
    ASSERT_FALSE(code.empty()) << why;
    const ShareVerdict proof = ShareProof::Verify(ShareCode::Decode(code).Value);
    EXPECT_TRUE(proof.Proven) << script;
    EXPECT_EQ(proof.Stars, verdict["stars"].get<int>()) << script;
  }
  std::filesystem::remove_all(folder);
}
