#pragma once
// One run of the game, from the reset of the per-run state to its teardown:
// every program, rig and fixture that plays the whole game starts it here,
// and says only how (the settings). Made, it has reset the state a previous
// run left, installed the device, audio, store and compliance services;
// Build makes the scene, Start runs its first frame (start-up) and reads
// whether it stopped; the destructor tears it all down again, so that the
// next run in the process starts as a launch does.
//
// The state of a run is still the process's (the engine's services and
// input, the game's singletons, the scene singletons' Instance pointers), so
// runs come one after another, never two at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/services/IAudio.h"
#include "engine/services/IDevice.h"
#include "game/core/ScriptCalls.h"

namespace engine {
class Scene;
}
class DropGame;
class HeadlessComplianceService;
class Level;

class GameRun {
 public:
  // The outside services: none ready and a compliance service answered by
  // Comply (scripts, tests, rigs); the window's simulated ad videos and a
  // compliance service that lets the player play at once; or those videos
  // with the compliance answered by Comply (a recording, as its replay is).
  enum class Outside { Headless, Desktop, DesktopAnswered };

  struct Settings {
    int ScreenWidth = 0, ScreenHeight = 0;  // 0: the front-end has set the screen
    engine::Rect SafeArea{};                // pixels from the bottom left; empty: the whole screen
    std::string Language;                   // the device's language; empty: its own
    uint64_t Seed = 1;
    // The store's file (":memory:" for one in memory); empty: a fresh one in a
    // temporary folder, or in memory where no temporary folder can be made.
    std::string StorePath;
    bool PlayerStore = false;                 // the player's own store (StorePath is not read)
    std::unique_ptr<engine::IDevice> Device;  // none: a headless one with a fixed identifier
    std::unique_ptr<engine::IAudio> Audio;    // none: the headless audio
    Outside Services = Outside::Headless;
    // False: no one sees the frames (a headless trial), which then skip the
    // work that only shows; what they play is the same either way.
    bool Watched = true;
  };

  // What an attempt at the board has come to.
  struct Outcome {
    bool Over = false;  // every ball shot and played out
    bool Won = false;
    int Coins = 0;
    int Stars = 0;
    int TargetLeft = -1;  // balls the target still wants; -1 with no level
  };

  explicit GameRun(Settings rSettings);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Forgets what a run leaves in the process: the game's singletons, input,
  // the interface's press routing and the engine's services. The one list;
  // fixtures that build a part of the game call it too.
  static void ResetRunState();

  // Builds the game's scene, then rExtend (the editor's view, a level source,
  // a drawing hook) on it, then the outside services that need the scene.
  // Start-up runs at its first frame.
  engine::Scene& Build(const std::function<void(engine::Scene&)>& rExtend = {});
  engine::Scene& Scene() const;
  // Tears the scene down ahead of the rest (a listener that should hear its
  // last words is removed after); the destructor does it otherwise.
  void CloseScene();

  // The first frame, start-up; false when start-up stopped.
  bool Start();
  // Why start-up stopped; empty while it ran, and before the first frame.
  std::string StartFailure() const;

  // One frame, then the after-frame hook; nCount frames.
  void Frame(bool bDraw = false);
  void Step(uint64_t nCount);
  // Frames until rDone holds, at most nMost of them; whether it came to hold.
  bool StepUntil(const std::function<bool()>& rDone, uint64_t nMost);
  // Frames until a level has been built, at most nMost.
  bool StepUntilLevel(uint64_t nMost);
  // Runs after each Frame (a script's recording and its polled events); or none.
  void SetAfterFrame(std::function<void()> rAfterFrame) { mAfterFrame = std::move(rAfterFrame); }

  // The compliance service's answer (500: the player may play); only with a
  // service answered by Comply.
  void Comply(int nCode);
  // The named operations of scripted play, the scene's own added on first use.
  static std::map<std::string, ScriptCalls::Call>& Calls();

  // The board, typed. Each is what the player's or the menu's action does.
  DropGame& Board() const;
  void OpenLevel(int nLevel);  // a level picked in the level list
  void StartGame();            // the board takes aims (the panel's cover gone)
  void PressPlay();            // the in-game panel's play button
  // Press at the spawn point, drag kAimDragPixels towards nDegrees from
  // straight down (positive towards +x), release: one frame each.
  // bWholePixels: both points on whole pixels, as a finger's are.
  void Aim(double nDegrees, bool bWholePixels = false);
  static constexpr float kAimDragPixels = 200;
  bool BallInHand() const;   // waiting for an aim with a ball to shoot
  bool AttemptOver() const;  // every ball shot and gone
  // Frames until the shot in flight is over (a ball in hand again, or the
  // attempt over), at most nMost; false when it did not end in time.
  bool StepUntilSettled(uint64_t nMost);
  Outcome Result() const;
  // Levels built since the run began (a restart builds none).
  int LevelsLoaded() const { return mLevelsLoaded; }

 private:
  void OnStartLevel();

  Settings mSettings;
  std::unique_ptr<engine::Scene> mScene;
  HeadlessComplianceService* mCompliance = nullptr;  // when answered by Comply
  std::string mTempFolder;
  std::function<void()> mAfterFrame;
  int mLevelsLoaded = 0;
  engine::Ref<Level> mLastLevel;
};
