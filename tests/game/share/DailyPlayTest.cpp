// Playing the daily board: a win mints no coins and leaves the forty levels'
// progress alone, counts towards the streak, and gives a result code that
// replays to the very run the player made; the streak counts days in a row.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Date.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "game/share/ShareTestSupport.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/scene/GameRun.h"
#include "game/scene/ShareProof.h"
#include "game/share/DailyBoard.h"
#include "game/share/DailyPlay.h"
#include "game/share/SharedBoards.h"
#include "game/share/SharedPlay.h"

namespace {

class DailyPlayTest : public ShareRunTest {
 protected:
  void SetToday(int nDay) { dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()).SetToday(nDay); }

  // Plays the day's board with its proof's aims as a player would: a little
  // off the grid of the code, at times of the player's own.
  GameRun::Outcome PlayDaily(int nDay) {
    SetToday(nDay);
    EXPECT_TRUE(DailyPlay::Start());
    EXPECT_TRUE(mRun->StepUntilLevel(600));
    mRun->StartGame();
    const std::vector<ShareCode::Shot> proof = DailyBoard::BoardOfDay(nDay)->Proof;
    for (size_t i = 0; i < proof.size(); ++i) {
      if (!mRun->StepUntilSettled(900)) break;
      mRun->Step(20 + 7 * i);
      mRun->Aim(proof[i].Angle + 0.0031);
    }
    mRun->StepUntil([&] { return mRun->AttemptOver(); }, 1800);
    return mRun->Result();
  }
};

TEST_F(DailyPlayTest, AWonDailyTellsItsRunAsACodeThatReplaysToTheSameWin) {
  Player().SetPlayerCoin(50);
  Player().SetMaxLevel(4);
  Player().SetCurLevel(3);
  // Aims a hair off the solver's fly elsewhere: find a day this play wins.
  int day = engine::Date::FromText("2027-01-04").value();
  GameRun::Outcome outcome;
  for (int tries = 0; tries < 20 && !(outcome = PlayDaily(day)).Won; ++tries) ++day;
  ASSERT_TRUE(outcome.Won) << "no day of twenty won with the proofs' aims";
  EXPECT_EQ(mRun->Board().SharedName(), DailyBoard::NameOfDay(day));
  EXPECT_EQ(outcome.Coins, 0);
  EXPECT_EQ(Player().PlayerCoin(), 50);
  EXPECT_EQ(Player().CurLevel(), 3);
  EXPECT_EQ(Player().MaxLevel(), 4);
  for (int level = 0; level <= 2; ++level) EXPECT_EQ(Player().GetLevelStar(level), 0) << level;
  EXPECT_EQ(Player().DailyStreak(day), 1);

  const std::string code = DailyPlay::TodaysResult();
  const ShareCode::Decoded result = ShareCode::Decode(code);
  ASSERT_EQ(result.Why, ShareCode::Fault::None) << code;
  EXPECT_TRUE(result.Value.ExactAims);
  EXPECT_EQ(result.Value.Name(), DailyBoard::NameOfDay(day));
  ASSERT_EQ(result.Value.Proof.size(), mRun->Board().AttemptShots().size());
  for (size_t i = 0; i < result.Value.Proof.size(); ++i) {
    EXPECT_EQ(result.Value.Proof[i].Angle, mRun->Board().AttemptShots()[i].Angle) << i;
    EXPECT_EQ(result.Value.Proof[i].Angle * 100, std::round(result.Value.Proof[i].Angle * 100)) << "on the grid";
  }
  const std::vector<DropGame::AimedShot> played = mRun->Board().AttemptShots();
  // The replay runs on a run of its own, after this one.
  mRun.reset();
  const ShareVerdict verdict = ShareProof::Verify(result.Value);
  EXPECT_TRUE(verdict.Proven);
  EXPECT_EQ(verdict.Stars, outcome.Stars);

  // Opened on another game, the run plays itself once the board is started:
  // the same shots at the same times, the same win, none of it the watcher's.
  SetUp();
  ASSERT_TRUE(SharedPlay::Open(code, verdict));
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  mRun->Step(30);
  EXPECT_TRUE(mRun->Board().AttemptShots().empty()) << "nothing before the player starts it";
  mRun->StartGame();
  ASSERT_TRUE(mRun->StepUntil([&] { return mRun->AttemptOver(); }, 3600));
  EXPECT_TRUE(mRun->Board().Watching());
  const GameRun::Outcome watched = mRun->Result();
  EXPECT_TRUE(watched.Won);
  EXPECT_EQ(watched.Stars, outcome.Stars);
  ASSERT_EQ(mRun->Board().AttemptShots().size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(mRun->Board().AttemptShots()[i].Angle, played[i].Angle) << i;
    EXPECT_EQ(mRun->Board().AttemptShots()[i].Frame, played[i].Frame) << i;
  }
  mRun->Step(120);
  ASSERT_EQ(SharedBoards::All().size(), 1u);
  EXPECT_EQ(SharedBoards::All()[0].Best, 0) << "watching is not winning";
}

// The home screen (start-up's cover) and the level select's page both play
// the day's board, and copy the day's result once it is won.
TEST_F(DailyPlayTest, BothEntriesPlayTheDayAndCopyItsResult) {
  const int day = engine::Date::FromText("2027-03-01").value();
  struct Entry {
    std::vector<const char*> Open;
    const char* Play;
    const char* Copy;
  };
  for (const Entry& e : {Entry{{}, "MainframeView.OnBtnDaily_Clicked", "MainframeView.OnBtnResult_Clicked"},
                         Entry{{"MainframeView.OnBtnLevel_Clicked", "SharedBoardsView.OnBtnShared_Clicked"},
                               "SharedBoardsView.OnBtnDaily_Clicked",
                               "SharedBoardsView.OnBtnDailyResult_Clicked"}}) {
    SCOPED_TRACE(e.Play);
    mRun.reset();
    SetUp();
    SetToday(day);
    engine::Services::Device().SetClipboardText("before");
    for (const char* call : e.Open) GameRun::Calls().at(call).Run(0);
    GameRun::Calls().at(e.Copy).Run(0);
    EXPECT_EQ(engine::Services::Device().ClipboardText(), "before") << "nothing won today to copy";
    GameRun::Calls().at(e.Play).Run(0);
    ASSERT_TRUE(mRun->StepUntilLevel(600));
    EXPECT_EQ(mRun->Board().SharedName(), DailyBoard::NameOfDay(day));
    EXPECT_TRUE(mRun->Board().ExactAims);
    Player().RecordDailyWin(day - 1, 3, "yesterday's");
    GameRun::Calls().at(e.Copy).Run(0);
    EXPECT_EQ(engine::Services::Device().ClipboardText(), "before") << "yesterday's is not today's";
    Player().RecordDailyWin(day, 2, "today's");
    GameRun::Calls().at(e.Copy).Run(0);
    EXPECT_EQ(engine::Services::Device().ClipboardText(), "today's");
    EXPECT_EQ(Player().DailyStreak(day), 2);
  }
}

TEST_F(DailyPlayTest, TheStreakCountsDaysWonInARow) {
  struct Case {
    std::vector<int> Wins;
    int Today;
    int Streak;
  };
  for (const Case& c :
       {Case{{}, 10, 0}, Case{{10}, 10, 1}, Case{{10}, 11, 1}, Case{{10}, 12, 0}, Case{{10, 11, 12}, 12, 3},
        Case{{10, 11, 11, 12}, 12, 3}, Case{{10, 11, 13}, 13, 1}, Case{{10, 11, 12}, 14, 0}}) {
    mRun.reset();
    SetUp();
    for (const int day : c.Wins) Player().RecordDailyWin(day, 3, "code" + std::to_string(day));
    EXPECT_EQ(Player().DailyStreak(c.Today), c.Streak) << "today " << c.Today << ", wins " << c.Wins.size();
  }
  // Another win the same day keeps the better result.
  Player().RecordDailyWin(20, 2, "two");
  Player().RecordDailyWin(20, 1, "one");
  EXPECT_EQ(Player().DailyResult(), "two");
  Player().RecordDailyWin(20, 3, "three");
  EXPECT_EQ(Player().DailyResult(), "three");
  EXPECT_EQ(Player().DailyStreak(20), 1);
}

TEST(DailyResultTest, ShotsBecomeTheWaitsTheReplayKeeps) {
  // Each replayed aim takes three frames, the release last.
  const std::vector<ShareCode::Shot> proof = DailyPlay::ProofOf({{1.5, 40}, {-3.25, 400}, {0, 401}, {2, 999999}});
  ASSERT_EQ(proof.size(), 4u);
  EXPECT_EQ(proof[0], (ShareCode::Shot{1.5, 37}));
  EXPECT_EQ(proof[1], (ShareCode::Shot{-3.25, 357}));
  EXPECT_EQ(proof[2].WaitFrames, 1u) << "never 0, which is the solver's timing";
  EXPECT_EQ(proof[3].WaitFrames, ShareCode::kMaxWaitFrames);
}

}  // namespace
