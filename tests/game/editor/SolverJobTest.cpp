// The background solver: a run is cancelled and forgotten when the board
// changes, the next run judges the new board, and a missing tool says so;
// levelsolve judges alike whether it forks its trials or plays each from a
// fresh start of its own (as it must in the browser).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/editor/LevelDocument.h"
#include "game/editor/SolverJob.h"
#include "TestPaths.h"

namespace {

std::string ReadFile(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(SolverJobTest, ARunIsCancelledWhenTheBoardChangesAndTheNextJudgesTheNewBoard) {
  SolverJob job(SolverJob::FindTool());
  // A long judgement (a shipped level with four balls), stopped part-way.
  job.Start(ReadFile(std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level5.json"), 5);
  EXPECT_TRUE(job.Current().Running);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  job.Cancel();
  EXPECT_FALSE(job.Current().Running);
  EXPECT_FALSE(job.Current().Done) << "a cancelled run leaves no verdict";

  // A new empty board with a one-ball target straight below: won by aiming down.
  LevelDocument board = LevelDocument::Empty();
  board.Root()["BallCount"] = 1;
  board.Root()["Target"]["TargetNumber"] = 1;
  job.Start(board.Text());
  job.Wait();
  const SolverJob::Verdict verdict = job.Current();
  ASSERT_EQ(verdict.Error, "");
  EXPECT_TRUE(verdict.Done);
  EXPECT_TRUE(verdict.Won);
  EXPECT_EQ(verdict.Aims.size(), 1u);
  EXPECT_EQ(verdict.Progress, 1);

  SolverJob missing("/nonexistent/levelsolve");
  missing.Start(board.Text());
  missing.Wait();
  EXPECT_EQ(missing.Current().Error, "cannot run /nonexistent/levelsolve");
}

TEST(SolverJobTest, TrialsFromFreshStartsJudgeAsTheForkedOnesDo) {
  // A coarse grid and few samples: the search, the samples, the replay and
  // the other seeds all run, in a debug build's time.
  const std::vector<std::string> coarse{"--step", "10", "--samples", "20"};
  std::vector<std::string> fresh = coarse;
  fresh.push_back("--sequential");
  // Level 10 (multipliers, whose copies the seed scatters) and a board whose
  // missed ball rolls for ever (a stuck shot, and where its ball is).
  LevelDocument rolling = LevelDocument::Empty();
  rolling.Root()["BallCount"] = 1;
  rolling.Root()["Target"]["TargetNumber"] = 1;
  rolling.Pieces().erase(rolling.Pieces().size() - 1);  // the drain
  const std::pair<std::string, int> boards[] = {
      {ReadFile(std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level10.json"), 10}, {rolling.Text(), 1}};
  for (const auto& [text, level] : boards) {
    SCOPED_TRACE(level);
    SolverJob forked(SolverJob::FindTool(), coarse), sequential(SolverJob::FindTool(), fresh);
    forked.Start(text, level);
    sequential.Start(text, level);
    forked.Wait();
    sequential.Wait();
    const SolverJob::Verdict a = forked.Current(), b = sequential.Current();
    ASSERT_TRUE(a.Done && b.Done) << a.Error << b.Error;
    EXPECT_EQ(a.Won, b.Won);
    EXPECT_EQ(a.Aims, b.Aims);
    EXPECT_EQ(a.Stars, b.Stars);
    EXPECT_EQ(a.WinShare, b.WinShare);
    ASSERT_EQ(a.Findings.size(), b.Findings.size());
    for (size_t i = 0; i < a.Findings.size(); ++i) {
      EXPECT_EQ(a.Findings[i].Text, b.Findings[i].Text);
      EXPECT_EQ(a.Findings[i].At, b.Findings[i].At);
    }
    if (level == 1) {
      EXPECT_FALSE(a.Findings.empty()) << "the rolling ball is found";
    }
  }
}
