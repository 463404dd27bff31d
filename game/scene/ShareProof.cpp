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

ShareVerdict ShareProof::Verify(const ShareCode::Board& rBoard, const std::function<void(double)>& rProgress) {
  ShareVerdict verdict;
  if (rBoard.Proof.empty()) return verdict;
  const std::string path = LevelLoader::LevelPath(kSlot);
  std::optional<engine::Template> board;
  try {
    board = LevelLoader::FromJson(rBoard.Level, path);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("a shared board the loader refuses: ") + e.what());
    return verdict;
  }
  // A script's screen and a fresh player in memory, as levelsolve plays;
  // the screen is the caller's again afterwards (the window's run is next).
  struct KeepScreen {
    int Width = engine::Screen::Width(), Height = engine::Screen::Height();
    engine::Rect Safe = engine::Screen::SafeArea();
    ~KeepScreen() {
      engine::Screen::SetSize(Width, Height);
      engine::Screen::SetSafeArea(Safe);
    }
  } keep;
  GameRun::Settings settings;
  settings.ScreenWidth = 1080;
  settings.ScreenHeight = 1920;
  settings.StorePath = ":memory:";
  GameRun run(std::move(settings));
  run.Build();
  run.Board().ExactAims = rBoard.ExactAims;
  run.Board().LevelSource = [board, path](const std::string& rPath) -> std::optional<engine::Template> {
    return rPath == path ? board : LevelLoader::Load(rPath);
  };
  if (!run.Start()) return verdict;
  run.Comply(500);
  run.StepUntilLevel(kLevelWaitFrames);
  run.OpenLevel(kSlot);
  if (!run.StepUntilLevel(kLevelWaitFrames)) return verdict;
  run.StartGame();
  // The last shot's flight is a share of its own.
  const auto told = [&](size_t nShots) {
    if (rProgress) rProgress(static_cast<double>(nShots) / static_cast<double>(rBoard.Proof.size() + 1));
  };
  for (size_t i = 0; i < rBoard.Proof.size(); ++i) {
    told(i);
    const ShareCode::Shot& shot = rBoard.Proof[i];
    if (i > 0 && shot.WaitFrames == 0) {
      if (!run.StepUntilSettled(kShotFrames)) break;
      run.Step(ShareCode::kSettleFrames);
    } else if (shot.WaitFrames > 0) {
      run.Step(shot.WaitFrames);
    }
    if (run.AttemptOver()) break;
    run.Aim(shot.Angle);
  }
  told(rBoard.Proof.size());
  run.StepUntil([&] { return run.AttemptOver(); }, kOutcomeWaitFrames);
  const GameRun::Outcome outcome = run.Result();
  verdict.Proven = outcome.Won;
  verdict.Stars = verdict.Proven ? outcome.Stars : 0;
  if (rProgress) rProgress(1);
  return verdict;
}
