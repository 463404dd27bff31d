// A board plays the same whatever was played before it: the same board and
// the same shots leave every ball at the same place, bit for bit, whether
// the board is the first the game loads, comes after another level, or is
// tried again after an attempt of other shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Task.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/scene/GameRun.h"

namespace {

// A busy board, played as level 1 (the first the game opens), and another
// level whose shots leave the pooled balls turned and spinning.
constexpr int kBoard = 12;
constexpr int kOther = 7;
constexpr std::array<double, 3> kAims{-61.25, 82.75, 73.5};
constexpr uint64_t kFramesPerShot = 90;

using Trace = std::vector<uint32_t>;

class BoardReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 1920;
    settings.StorePath = ":memory:";
    mRun = std::make_unique<GameRun>(std::move(settings));
    mRun->Build();
    const std::string first = LevelLoader::LevelPath(1);
    const std::string board = LevelLoader::LevelPath(kBoard);
    mRun->Board().LevelSource = [first, board](const std::string& rPath) {
      return LevelLoader::Load(rPath == first ? board : rPath);
    };
    ASSERT_TRUE(mRun->Start());
    mRun->Comply(500);
    ASSERT_TRUE(mRun->StepUntilLevel(600));
    ASSERT_TRUE(mRun->StepUntil([this] { return mRun->BallInHand(); }, 600));
    mRun->StartGame();
  }

  void Open(int nLevel) {
    const int loaded = mRun->LevelsLoaded();
    mRun->OpenLevel(nLevel);
    ASSERT_TRUE(mRun->StepUntil([&] { return mRun->LevelsLoaded() > loaded && mRun->BallInHand(); }, 600));
    mRun->StartGame();
  }

  void Retry() {
    engine::StartTask(mRun->Board().RestartLevel());
    ASSERT_TRUE(mRun->StepUntil([this] { return mRun->BallInHand() && mRun->Board().GameEnable; }, 600));
  }

  // Shots played out to their end, with balls left turning and spinning.
  void PlayOther(double nAim) {
    while (mRun->BallInHand()) {
      mRun->Aim(nAim);
      mRun->StepUntilSettled(900);
    }
  }

  // The board's shots, every live ball's pose and motion taken each frame.
  Trace Play() {
    // The same draws for the multiplied balls' scatter: only the physics is compared.
    engine::Random::Shared().Seed(7);
    Trace trace;
    auto add = [&trace](float rValue) {
      uint32_t bits;
      std::memcpy(&bits, &rValue, sizeof bits);
      trace.push_back(bits);
    };
    std::vector<Ball*> balls;
    for (double aim : kAims) {
      if (!mRun->BallInHand()) break;
      mRun->Aim(aim);
      for (uint64_t frame = 0; frame < kFramesPerShot; ++frame) {
        mRun->Frame();
        balls.clear();
        mRun->Board().GetGameObject().GetComponentsInChildren(balls);
        std::vector<std::array<float, 4>> poses;
        for (Ball* ball : balls) {
          if (!mRun->Board().IsBallInPlay(*ball)) continue;
          const engine::Vector3 p = ball->GetTransform().Position();
          poses.push_back({p.x, p.y, ball->GetTransform().Rotation(), ball->Rb->AngularVelocity()});
        }
        // Which object carries which ball is the pool's business, not the board's.
        std::sort(poses.begin(), poses.end());
        add(static_cast<float>(poses.size()));
        for (const auto& pose : poses) std::for_each(pose.begin(), pose.end(), add);
      }
    }
    return trace;
  }

  std::unique_ptr<GameRun> mRun;
};

TEST_F(BoardReplayTest, TheSameShotsPlayAlikeFirstAfterAnotherLevelAndAfterARetry) {
  const Trace first = Play();
  ASSERT_GT(first.size(), kFramesPerShot);

  struct Case {
    const char* Name;
    std::function<void()> Before;
  };
  const Case cases[] = {
      {"after another level",
       [&] {
         Open(kOther);
         PlayOther(30);
         Open(1);
       }},
      {"after a retry", [&] { Retry(); }},
      {"after a retry of other shots",
       [&] {
         PlayOther(-45);
         Retry();
       }},
      {"after a retry cut short",
       [&] {
         mRun->Aim(20);
         mRun->Step(40);
         Retry();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous attempt played out, then the case's own history.
    PlayOther(0);
    Retry();
    c.Before();
    EXPECT_TRUE(Play() == first);
  }
}

}  // namespace
