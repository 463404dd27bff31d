// levelsolve's figures: the best line's tolerance narrows with the target and
// is the same whether the trials are forked or played from fresh starts,
// levels played side by side print what each prints alone, in order, and a
// board file's win replays as a share code's proof to the very stars.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/editor/LevelDocument.h"
#include "game/editor/SolverJob.h"
#include "game/scene/ShareProof.h"
#include "game/share/ShareCode.h"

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
// target straight below is nWidth wide.
std::pair<double, double> Tolerance(double nWidth, const std::string& rMode) {
  LevelDocument board = LevelDocument::Empty();
  board.Root()["BallCount"] = 1;
  board.Root()["Target"]["TargetNumber"] = 1;
  board.Root()["Target"]["size"][0] = nWidth;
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

// A generated board whose win, found as level 1, once replayed to fewer
// stars as a proof: the solver played it as the first board the physics
// held, the proof after the first level's.
TEST(LevelsolveTest, ABoardFilesWinReplaysAsItsProofToTheSameStars) {
  const std::string board = DROPGAME_TEST_DATA "/generated-board.json";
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
