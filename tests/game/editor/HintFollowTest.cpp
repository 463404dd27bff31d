// Hints followed exactly win, on every shipped level: the level is failed
// twice the way a player fails it, the solver finds the line in the
// background (levelsolve through SolverJob, as the window runs it), and
// each shot is bought and then aimed by a finger: on whole pixels of a
// screen other than the solver's, a little off the hinted aim, released
// at a moment of the player's own, on a game seeded otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "game/editor/SolverJob.h"
#include "game/play/DropGame.h"
#include "game/play/HintLine.h"
#include "game/scene/GameRun.h"
#include "game/ui/GameView.h"

namespace {

constexpr uint64_t kShotFrames = 900;

class HintFollowTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    GameRun::Settings settings;
    settings.ScreenWidth = 720;
    settings.ScreenHeight = 1280;
    settings.StorePath = ":memory:";
    settings.Seed = 12345;
    mRun = std::make_unique<GameRun>(std::move(settings));
    mRun->Build();
    ASSERT_TRUE(mRun->Start());
    mRun->Comply(500);
    ASSERT_TRUE(mRun->StepUntilLevel(600));
    const int loaded = mRun->LevelsLoaded();
    if (GetParam() != mRun->Board().LevelID()) mRun->OpenLevel(GetParam());
    ASSERT_TRUE(
        mRun->StepUntil([&] { return (mRun->LevelsLoaded() > loaded || GetParam() == 1) && mRun->BallInHand(); }, 600));
    mRun->StartGame();
    SolverJob::ServeHints(mSolver);
  }
  void TearDown() override { SolverJob::StopServingHints(); }

  // A finger's aim: pressed on the spawn point and released nDegrees from
  // straight down, both on whole pixels.
  void TouchAim(double nDegrees) {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vector2 spawn = camera->WorldToScreenPoint(mRun->Board().SpawnPoint->Position()).XY();
    const engine::Vector2 from{std::round(spawn.x), std::round(spawn.y)};
    const double radians = nDegrees * 3.14159265358979323846 / 180.0;
    const engine::Vector2 to{static_cast<float>(std::round(from.x + 150 * std::sin(radians))),
                             static_cast<float>(std::round(from.y - 150 * std::cos(radians)))};
    engine::Input::PushDown(from);
    mRun->Frame();
    engine::Input::PushMove(to);
    mRun->Frame();
    engine::Input::PushUp(to);
    mRun->Frame();
  }

  // Every ball of an attempt shot wide, to its end.
  bool FailAttempt(double nDegrees) {
    while (mRun->BallInHand()) {
      TouchAim(nDegrees);
      if (!mRun->StepUntilSettled(kShotFrames)) return false;
    }
    return mRun->StepUntil([this] { return mRun->Result().Over; }, kShotFrames) && !mRun->Result().Won;
  }

  // The retry button's restart.
  void Retry() {
    engine::StartTask(mRun->Board().RestartLevel());
    ASSERT_TRUE(mRun->StepUntil([this] { return mRun->BallInHand() && mRun->Board().GameEnable; }, 600));
  }

  SolverJob mSolver{SolverJob::FindTool()};
  std::unique_ptr<GameRun> mRun;
};

TEST_P(HintFollowTest, AHintFollowedExactlyWins) {
  const int level = GetParam();
  HintLine& hints = HintLine::Instance();
  int fails = 0;
  for (double aim : {80.0, -80.0, 60.0, -60.0, 89.0, -89.0, 40.0, -40.0, 20.0, -20.0}) {
    if (fails == HintLine::kFailsBeforeHint) break;
    if (FailAttempt(aim)) ++fails;
    Retry();
  }
  ASSERT_EQ(fails, HintLine::kFailsBeforeHint) << "level " << level << " is won by a wide aim";
  ASSERT_TRUE(hints.Offered());
  mSolver.Wait();
  ASSERT_TRUE(hints.Offered());
  ASSERT_FALSE(hints.Searching());
  ASSERT_TRUE(hints.CanReveal()) << "the solver found no winning line: " << mSolver.Current().Error;

  const int shots = static_cast<int>(hints.Line().size());
  for (int i = 0; i < shots; ++i) {
    SCOPED_TRACE("shot " + std::to_string(i + 1) + " of " + std::to_string(shots));
    ASSERT_TRUE(mRun->BallInHand());
    hints.Reveal();
    // The first hint starts the attempt again, as a fresh start would play it.
    if (i == 0) {
      ASSERT_TRUE(hints.NeedsRestart());
      Retry();
    }
    ASSERT_FALSE(hints.NeedsRestart());
    ASSERT_TRUE(hints.Shown());
    // The player's own moment: at once, or a while after the ball came.
    mRun->Step(static_cast<uint64_t>((level * 7 + i * 13) % 3 == 0 ? 0 : (level * 11 + i * 17) % 70));
    // Within the snap, but never on the hinted aim.
    const double off = ((level + i) % 2 == 0 ? 1 : -1) * (0.4 + 0.3 * ((level + i) % 7));
    TouchAim(hints.Line()[static_cast<size_t>(i)].Aim + off);
    ASSERT_TRUE(hints.Following());
    ASSERT_TRUE(mRun->StepUntilSettled(kShotFrames));
  }
  ASSERT_TRUE(mRun->StepUntil([this] { return mRun->Result().Over; }, kShotFrames));
  EXPECT_TRUE(mRun->Result().Won) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HintFollowTest, testing::Range(1, 41));

// Off the line: an aim past the snap is the player's own, the line is no
// longer shown, and the next hint bought (the panel's reward) starts the
// attempt again on the line. None is offered before the second failure.
class HintOffLineTest : public HintFollowTest {};

TEST_P(HintOffLineTest, AShotOffTheLineEndsTheFollowingUntilARestart) {
  HintLine& hints = HintLine::Instance();
  ASSERT_TRUE(FailAttempt(80));
  Retry();
  EXPECT_FALSE(hints.Offered());
  ASSERT_TRUE(FailAttempt(80));
  Retry();
  ASSERT_TRUE(hints.Offered());
  mSolver.Wait();
  ASSERT_TRUE(hints.Offered() && hints.CanReveal());
  GameView::GiveHint();  // the first: a restart on the line
  ASSERT_TRUE(mRun->StepUntil([this] { return mRun->BallInHand() && mRun->Board().GameEnable; }, 600));
  ASSERT_TRUE(hints.Shown());
  TouchAim(hints.Line()[0].Aim + HintLine::kSnapDegrees + 0.5);
  EXPECT_FALSE(hints.Following());
  ASSERT_TRUE(mRun->StepUntilSettled(kShotFrames));
  EXPECT_FALSE(hints.Shown());
  if (!hints.CanReveal()) return;  // a one-shot line: nothing more to buy
  GameView::GiveHint();
  ASSERT_TRUE(mRun->StepUntil([this] { return mRun->BallInHand() && mRun->Board().GameEnable; }, 600));
  EXPECT_EQ(hints.ShotIndex(), 0);
  EXPECT_TRUE(hints.Following());
  EXPECT_TRUE(hints.Shown());
}

INSTANTIATE_TEST_SUITE_P(SomeLevels, HintOffLineTest, testing::Values(7, 10));

}  // namespace
