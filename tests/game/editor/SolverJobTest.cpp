// The background solver: a run is cancelled and forgotten when the board
// changes, the next run judges the new board, and a missing tool says so.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/editor/LevelDocument.h"
#include "game/editor/SolverJob.h"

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
