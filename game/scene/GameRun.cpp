/*
 * Sets up, drives and tears down one self-contained run of the game, from process-wide services to
 * pointer input. The constructor installs the services, Build creates the scene, and Start plays
 * the first frame; after that every step goes through Frame, which needs a built scene. The board
 * helpers read and drive DropGame through its Instance, so they too depend on the scene. Because
 * the singletons and services are shared by the whole process, both the constructor and the
 * destructor reset them.
 */
#include "game/scene/GameRun.h"

#include <cassert>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIEventSystem.h"
#include "game/core/GameEvent.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/scene/GameEntry.h"
#include "game/scene/GameSingletons.h"
#include "game/scene/MainScene.h"
#include "game/services/ComplianceManager.h"
#include "game/services/DesktopServices.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/ui/GameView.h"
#include "game/ui/UiFactory.h"

namespace {

// The device of a run that names none: a fixed identifier, so that nothing
// a run prints depends on the machine, and no file of the player's is made.
class RunDevice : public engine::HeadlessDevice {
 public:
  std::string UniqueIdentifier() override { return "0123456789abcdef0123456789abcdef"; }
};

}  // namespace

void GameRun::ResetRunState() {
  // The singletons first: they may still hold on to the services.
  GameSingletons::ResetAll();
  engine::Input::Reset();
  engine::UIEventSystem::Reset();
  engine::Services::Reset();
}

GameRun::GameRun(Settings rSettings) : mSettings(std::move(rSettings)) {
  // A width or height of 0 leaves the current screen size as it is; the safe area follows the same
  // rule.
  if (mSettings.ScreenWidth > 0 && mSettings.ScreenHeight > 0)
    engine::Screen::SetSize(mSettings.ScreenWidth, mSettings.ScreenHeight);
  if (mSettings.SafeArea.width > 0 && mSettings.SafeArea.height > 0) engine::Screen::SetSafeArea(mSettings.SafeArea);
  engine::Random::Shared().Seed(mSettings.Seed);
  // Must precede the Set calls below, or the reset would drop what this run has just installed.
  ResetRunState();

  // Device and Audio are moved out of mSettings, so those two members are empty from here on.
  engine::Services::SetDevice(mSettings.Device ? std::move(mSettings.Device) : std::make_unique<RunDevice>());
  engine::Services::Device().SetLanguageOverride(mSettings.Language);
  if (mSettings.Audio) engine::Services::SetAudio(std::move(mSettings.Audio));
  // With PlayerStore set, StorePath is ignored and no store is installed here.
  if (!mSettings.PlayerStore) {
    std::string store = mSettings.StorePath;
    if (store.empty()) {
      // A run that starts from a fresh player needs no file of its own to
      // play; where none can be made it plays on a store in memory.
      try {
        // If this throws, mTempFolder stays empty and the destructor has nothing to delete.
        mTempFolder = engine::Paths::TempFolder("dropgame-run-");
        store = mTempFolder + "/store.db";
      } catch (const std::exception& e) {
        engine::Log::Info(std::string("No temporary folder (") + e.what() + "): the store is kept in memory");
        store = ":memory:";
      }
    }
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(store));
  }
  if (mSettings.Services == Outside::Headless) {
    auto compliance = std::make_unique<HeadlessComplianceService>();
    // ComplianceManager takes ownership below; this plain pointer is kept so that Comply can still
    // reach the service.
    mCompliance = compliance.get();
    ComplianceManager::Instance().SetService(std::move(compliance));
  }
  GameEvent::OnStartLevel.Add(this, [this] { OnStartLevel(); });
}

// The order matters: the handler goes first so that nothing calls back into a dying run, then the
// scene closes while its services still exist. The reset comes before the folder is deleted, so
// the store is let go before its file is removed. A failed deletion is ignored and merely leaves
// the folder behind.
GameRun::~GameRun() {
  GameEvent::OnStartLevel.Remove(this);
  CloseScene();
  mCompliance = nullptr;
  ResetRunState();
  if (!mTempFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(mTempFolder, ignored);
  }
}

engine::Scene& GameRun::Build(const std::function<void(engine::Scene&)>& rExtend) {
  assert(!mScene && "a run builds its scene once");
  mScene = std::make_unique<engine::Scene>();
  mScene->SetWatched(mSettings.Watched);
  MainScene::Build(*mScene);
  // The extension sees the finished main scene and adds to it before any frame has run.
  if (rExtend) rExtend(*mScene);
  if (mSettings.Services != Outside::Headless) DesktopServices::Install();
  // Comes after Install so that this service, answered through Comply, is the one left in place.
  if (mSettings.Services == Outside::DesktopAnswered) {
    auto compliance = std::make_unique<HeadlessComplianceService>();
    mCompliance = compliance.get();
    ComplianceManager::Instance().SetService(std::move(compliance));
  }
  return *mScene;
}

engine::Scene& GameRun::Scene() const {
  assert(mScene && "Build the run's scene first");
  return *mScene;
}

void GameRun::CloseScene() { mScene.reset(); }

// One frame is enough for GameEntry to run its start-up steps and record a failure. A scene
// without a GameEntry also reports success, as StartFailure is then empty.
bool GameRun::Start() {
  Frame();
  return StartFailure().empty();
}

std::string GameRun::StartFailure() const {
  const GameEntry* entry = mScene ? GameEntry::Of(*mScene) : nullptr;
  return entry ? entry->StartFailure() : std::string();
}

void GameRun::Frame(bool bDraw) {
  engine::RunFrame(Scene(), bDraw);
  if (mAfterFrame) mAfterFrame();
}

void GameRun::Step(uint64_t nCount) {
  for (uint64_t i = 0; i < nCount; ++i) Frame();
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more at the end, so one met by the last allowed frame still counts. With nMost 3 and a condition
// that stays false, 3 frames run and rDone is called 4 times; it should therefore have no side
// effects.
bool GameRun::StepUntil(const std::function<bool()>& rDone, uint64_t nMost) {
  for (uint64_t i = 0; i < nMost && !rDone(); ++i) Frame();
  return rDone();
}

bool GameRun::StepUntilLevel(uint64_t nMost) {
  const int before = mLevelsLoaded;
  return StepUntil([this, before] { return mLevelsLoaded != before; }, nMost);
}

void GameRun::Comply(int nCode) {
  assert(mCompliance && "the compliance service answers by itself");
  if (mCompliance) mCompliance->Answer(nCode);
}

std::map<std::string, ScriptCalls::Call>& GameRun::Calls() {
  // The static makes registration happen once per process, on the first call, before the table is
  // handed out.
  static const bool registered = (MainScene::RegisterCalls(), true);
  (void)registered;
  return ScriptCalls::All();
}

DropGame& GameRun::Board() const {
  if (!DropGame::Instance) throw std::logic_error("the scene has no DropGame");
  return *DropGame::Instance;
}

void GameRun::OpenLevel(int nLevel) { Board().OnLevel_Clicked(nLevel); }

void GameRun::StartGame() { Board().StartGame(); }

void GameRun::PressPlay() {
  GameView* view = UiFactory::FindView<GameView>();
  if (!view) throw std::logic_error("no in-game panel");
  view->OnBtnPlay_Clicked();
}

// The angle is measured from straight down the screen: 0 drags along (0, -1) and 90 along (1, 0).
// Press, move and release each get a frame of their own, so the game sees them as separate steps
// and one call advances the run by three frames. Rounding to whole pixels can turn the drag
// slightly away from the angle asked for.
void GameRun::Aim(double nDegrees, bool bWholePixels) {
  engine::Camera* camera = engine::Camera::Main();
  const engine::Vector3 spawn = Board().SpawnPoint->Position();
  engine::Vector2 from = camera ? camera->WorldToScreenPoint(spawn).XY() : engine::Vector2{};
  if (bWholePixels) from = {std::round(from.x), std::round(from.y)};
  const double radians = nDegrees * 3.14159265358979323846 / 180.0;
  engine::Vector2 to =
      from +
      engine::Vector2{static_cast<float>(std::sin(radians)), static_cast<float>(-std::cos(radians))} * kAimDragPixels;
  if (bWholePixels) to = {std::round(to.x), std::round(to.y)};
  engine::Input::PushDown(from);
  Frame();
  engine::Input::PushMove(to);
  Frame();
  engine::Input::PushUp(to);
  Frame();
}

bool GameRun::BallInHand() const {
  const DropGame& game = Board();
  return game.DropState == EDropState::Wait && game.LiveBallCount() >= 1 && game.RemainBallCount() >= 1;
}

bool GameRun::AttemptOver() const {
  const DropGame& game = Board();
  return game.RemainBallCount() == 0 && game.LiveBallCount() == 0;
}

// While balls are still falling neither condition holds, so this waits out a shot; false means
// nMost frames were not enough.
bool GameRun::StepUntilSettled(uint64_t nMost) {
  return StepUntil([this] { return BallInHand() || AttemptOver(); }, nMost);
}

GameRun::Outcome GameRun::Result() const {
  DropGame& game = Board();
  Outcome outcome;
  outcome.Over = AttemptOver();
  // GameResult counts as a win only once the attempt is over; coins and stars are reported as they
  // stand, even in mid-attempt.
  outcome.Won = outcome.Over && game.GameResult;
  outcome.Coins = game.CollectCoinCount();
  outcome.Stars = game.CollectStarCount();
  outcome.TargetLeft = game.CurLevel ? game.CurLevel->GetTargetNumber() : -1;
  return outcome;
}

void GameRun::OnStartLevel() {
  // A load makes a new level; a restart raises the same event on the old one.
  Level* level = DropGame::Instance ? DropGame::Instance->CurLevel.Get() : nullptr;
  // Levels are told apart by object, not by number: a load, a restart and another load count as 2.
  if (level && level != mLastLevel.Get()) {
    mLastLevel = level;
    ++mLevelsLoaded;
  }
}
