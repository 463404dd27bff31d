#include "game/scene/ShareProof.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/scene/GameRun.h"

namespace {

// As a script's "until level 5" and "until outcome 15" wait.
constexpr uint64_t kLevelWaitFrames = 5 * engine::Time::kFrameRate;
constexpr uint64_t kOutcomeWaitFrames = 15 * engine::Time::kFrameRate;
// As levelsolve gives up on a shot whose balls never leave.
constexpr uint64_t kShotFrames = 600;

}  // namespace

// The run, and the screen that is the caller's again afterwards (the
// window's or the page's run is next).
struct ShareProof::Replay::Run {
  int Width = engine::Screen::Width(), Height = engine::Screen::Height();
  engine::Rect Safe = engine::Screen::SafeArea();
  std::optional<GameRun> Game;
  ~Run() {
    Game.reset();
    engine::Screen::SetSize(Width, Height);
    engine::Screen::SetSafeArea(Safe);
  }
};

ShareProof::Replay::Replay(const ShareCode::Board& rBoard) : mBoard(rBoard) {
  if (mBoard.Proof.empty()) return;
  const std::string path = LevelLoader::LevelPath(kSlot);
  std::optional<engine::Template> board;
  try {
    board = LevelLoader::FromJson(mBoard.Level, path);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("a shared board the loader refuses: ") + e.what());
    return;
  }
  // A script's screen and a fresh player in memory, as levelsolve plays.
  mRun = std::make_unique<Run>();
  GameRun::Settings settings;
  settings.ScreenWidth = 1080;
  settings.ScreenHeight = 1920;
  settings.StorePath = ":memory:";
  GameRun& run = mRun->Game.emplace(std::move(settings));
  run.Build();
  run.Board().ExactAims = mBoard.ExactAims;
  run.Board().LevelSource = [board, path](const std::string& rPath) -> std::optional<engine::Template> {
    return rPath == path ? board : LevelLoader::Load(rPath);
  };
  // A run that cannot start or open the board proves nothing.
  if (!run.Start()) {
    mRun.reset();
    return;
  }
  run.Comply(500);
  run.StepUntilLevel(kLevelWaitFrames);
  run.OpenLevel(kSlot);
  if (!run.StepUntilLevel(kLevelWaitFrames)) {
    mRun.reset();
    return;
  }
  run.StartGame();
  mShot = 0;
  NextShot();
}

ShareProof::Replay::~Replay() = default;

void ShareProof::Replay::NextShot() {
  mFrames = 0;
  if (mShot >= mBoard.Proof.size()) {
    mPhase = Phase::Outcome;
    return;
  }
  const ShareCode::Shot& shot = mBoard.Proof[mShot];
  // A later shot's wait of 0 is levelsolve's timing: the next ball in hand,
  // and a moment more.
  if (mShot > 0 && shot.WaitFrames == 0) {
    mPhase = Phase::Settle;
    mWait = ShareCode::kSettleFrames;
  } else {
    mPhase = Phase::Wait;
    mWait = shot.WaitFrames;
  }
}

bool ShareProof::Replay::Step(uint64_t nFrames) {
  GameRun* run = mRun ? &*mRun->Game : nullptr;
  for (uint64_t played = 0; run && mPhase != Phase::Done && played < nFrames;) {
    switch (mPhase) {
      case Phase::Settle:
        if (run->BallInHand() || run->AttemptOver()) {
          mPhase = Phase::Wait;
          mFrames = 0;
        } else if (mFrames == kShotFrames) {
          mPhase = Phase::Outcome;  // a shot that never ends
          mFrames = 0;
        } else {
          run->Frame();
          ++mFrames, ++played;
        }
        break;
      case Phase::Wait:
        if (mFrames < mWait) {
          run->Frame();
          ++mFrames, ++played;
        } else {
          mPhase = run->AttemptOver() ? Phase::Outcome : Phase::Aim;
          mFrames = 0;
        }
        break;
      case Phase::Aim:
        run->Aim(mBoard.Proof[mShot].Angle);  // three frames
        played += 3;
        ++mShot;
        NextShot();
        break;
      case Phase::Outcome:
        if (run->AttemptOver() || mFrames == kOutcomeWaitFrames) {
          Finish();
        } else {
          run->Frame();
          ++mFrames, ++played;
        }
        break;
      case Phase::Done:
        break;
    }
  }
  if (!run) mPhase = Phase::Done;
  return Done();
}

double ShareProof::Replay::Progress() const {
  if (Done()) return 1;
  return static_cast<double>(mShot) / static_cast<double>(mBoard.Proof.size() + 1);
}

void ShareProof::Replay::Finish() {
  if (mRun && mRun->Game) {
    const GameRun::Outcome outcome = mRun->Game->Result();
    mVerdict.Proven = outcome.Won;
    mVerdict.Stars = mVerdict.Proven ? outcome.Stars : 0;
  }
  mRun.reset();
  mPhase = Phase::Done;
}

ShareVerdict ShareProof::Verify(const ShareCode::Board& rBoard, const std::function<void(double)>& rProgress) {
  Replay replay(rBoard);
  double told = -1;
  const auto tell = [&] {
    if (rProgress && replay.Progress() != told) rProgress(told = replay.Progress());
  };
  if (!replay.Done()) tell();
  while (!replay.Step(1)) tell();
  tell();
  return replay.Verdict();
}
