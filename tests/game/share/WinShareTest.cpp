// A shared board new to this device is measured by the solver in the
// background: the share of random aims that win reaches the board's badge
// beside the proof's verdict and the list of shared boards, a second
// opening shows it without measuring again, and a solver that fails or is
// missing leaves the verdict alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/share/ShareTestSupport.h"
#include "engine/render/Text.h"
#include "game/editor/SolverJob.h"
#include "game/play/DropGame.h"
#include "game/scene/GameRun.h"
#include "game/share/ShareCode.h"
#include "game/share/SharedBoards.h"
#include "game/share/SharedPlay.h"
#include "game/share/WinShare.h"
#include "game/ui/SharedBoardsView.h"

namespace {

class WinShareTest : public ShareRunTest {
 protected:
  void TearDown() override {
    WinShare::StartSearch = nullptr;
    WinShare::PollSearch = nullptr;
  }

  // A solver whose state the test sets, counting its starts.
  void FakeSolver() {
    WinShare::StartSearch = [this](const std::string& rText) {
      mStarted.push_back(rText);
      mSearch = {};
      mSearch.Running = true;
    };
    WinShare::PollSearch = [this] { return mSearch; };
  }
  // Opens the board and waits until it is in and the view has looked.
  void OpenAndSettle(const std::string& rCode, ShareVerdict rVerdict) {
    ASSERT_TRUE(SharedPlay::Open(rCode, rVerdict));
    ASSERT_TRUE(mRun->StepUntilLevel(600));
    mRun->Step(30);
  }
  std::optional<double> Kept(const std::string& rCode) {
    const std::optional<SharedBoards::Entry> entry = SharedBoards::Find(rCode);
    return entry ? entry->WinShare : std::nullopt;
  }

  std::vector<std::string> mStarted;
  WinShare::Search mSearch;
};

TEST_F(WinShareTest, TheFigureReachesTheBadgeAndTheListAndASecondOpeningKeepsIt) {
  FakeSolver();
  const std::string code = ShippedLevelCode(1);
  OpenAndSettle(code, {true, 3});
  ASSERT_EQ(mStarted.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(mStarted[0]), ShareCode::Decode(code).Value.Level) << "the board itself is judged";
  EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★★  ·  Trying random aims... 0%");
  mSearch.Progress = 0.42;
  mRun->Step(30);
  EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★★  ·  Trying random aims... 42%");
  EXPECT_FALSE(Kept(code));
  // The board is played meanwhile.
  mRun->StartGame();
  mRun->Aim(0);
  EXPECT_TRUE(mRun->Board().PlayingShared());

  mSearch = {};
  mSearch.Done = true;
  mSearch.Share = 0.235;
  mRun->Step(30);
  EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★★  ·  Random aims win: 24%");
  EXPECT_EQ(Kept(code), 0.235);

  // Opened again (from the list, or another link to it): shown at once, not measured.
  mRun->Board().LoadNextLevel();
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  OpenAndSettle(code, {true, 3});
  EXPECT_EQ(mStarted.size(), 1u);
  EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★★  ·  Random aims win: 24%");
  EXPECT_EQ(Kept(code), 0.235) << "kept as the board moves to the front";

  // And the level select's list of shared boards says it below the verdict.
  for (const char* call :
       {"GameView.OnBtnSet_Clicked", "SetView.OnBtnLevel_Clicked", "SharedBoardsView.OnBtnShared_Clicked"}) {
    GameRun::Calls().at(call).Run(0);
    mRun->Step(1);
  }
  const SharedBoardsView* list = SharedBoardsView::Instance;
  ASSERT_TRUE(list && !list->TxRows.empty());
  const std::string row = list->TxRows[0]->GetText();
  EXPECT_NE(row.find("\nWon by its maker: ★★★\nRandom aims win: 24%"), std::string::npos) << row;
}

// The player may leave the board before the figure comes: it goes to the
// list, and the next level's badge stays its own.
TEST_F(WinShareTest, AFigureFoundAfterTheBoardIsLeftGoesOnlyToTheList) {
  FakeSolver();
  const std::string code = ShippedLevelCode(2);
  OpenAndSettle(code, {});
  mRun->Board().LoadNextLevel();
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  ASSERT_FALSE(mRun->Board().PlayingShared());
  mSearch = {};
  mSearch.Done = true;
  mSearch.Share = 0.5;
  mRun->Step(30);
  EXPECT_EQ(mRun->Board().SharedBadge(), "");
  EXPECT_EQ(Kept(code), 0.5);
}

TEST_F(WinShareTest, ASolverThatFailsOrIsMissingLeavesTheVerdictAlone) {
  struct Case {
    const char* Name;
    bool Served;
    WinShare::Search End;
  };
  WinShare::Search failed, noSamples;
  failed.Error = "cannot run levelsolve";
  noSamples.Done = true;
  const Case cases[] = {{"no solver", false, {}}, {"failed", true, failed}, {"no aims sampled", true, noSamples}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    mStarted.clear();
    if (c.Served) {
      FakeSolver();
    } else {
      TearDown();
    }
    const std::string code = ShippedLevelCode(3);
    OpenAndSettle(code, {true, 2});
    mSearch = c.End;
    mRun->Step(30);
    EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★☆");
    EXPECT_FALSE(Kept(code));
    EXPECT_EQ(SharedBoards::Find(code)->Maker.Stars, 2);
    mRun->Board().LoadNextLevel();
    ASSERT_TRUE(mRun->StepUntilLevel(600));
  }
}

// The program's own channel: levelsolve in a child process, as the hints'.
TEST_F(WinShareTest, LevelsolveMeasuresTheBoardAsItJudgesItsFile) {
  const std::vector<std::string> coarse{"--step", "10", "--samples", "20"};
  SolverJob job(SolverJob::FindTool(), coarse);
  SolverJob::ServeWinShare(job);
  const std::string code = ShippedLevelCode(1);
  OpenAndSettle(code, {true, 3});
  job.Wait();
  mRun->Step(30);
  const SolverJob::Verdict verdict = job.Current();
  ASSERT_TRUE(verdict.Done) << verdict.Error;
  EXPECT_EQ(verdict.Samples, 20);
  ASSERT_TRUE(Kept(code));
  EXPECT_EQ(*Kept(code), verdict.WinShare);
  EXPECT_GT(*Kept(code), 0) << "level 1 is won by many random aims";

  SolverJob missing("/nonexistent/levelsolve");
  SolverJob::ServeWinShare(missing);
  const std::string other = ShippedLevelCode(2);
  OpenAndSettle(other, {});
  missing.Wait();
  mRun->Step(30);
  EXPECT_EQ(mRun->Board().SharedBadge(), "Not proven");
  EXPECT_FALSE(Kept(other));
  SolverJob::StopServingWinShare();
}

}  // namespace
