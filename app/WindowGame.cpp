#include "app/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <SDL2/SDL.h>

#include "app/SoundBank.h"
#include "app/StartClock.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlDevice.h"
#include "engine/sdl/SdlTextureCache.h"
#include "engine/services/Services.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/scene/GameRun.h"
#include "game/scene/MainScene.h"
#include "game/model/Model.h"
#include "game/share/SharedPlay.h"
#include "game/script/ScriptRecorder.h"
#include "game/util/SpriteManager.h"

namespace {

// The window's icon: the first ball skin, cut from its atlas.
void SetWindowIcon(SDL_Window* pWindow) {
  if (!pWindow) return;
  const engine::Sprite* ball = SpriteManager::Instance().GetSprite("BallSprite", "ball_0");
  if (!ball) return;
  std::string error;
  SDL_Surface* atlas = engine::SdlTextureCache::LoadRgba(ball->ImagePath, error);
  if (!atlas) return;  // the drawing logs it
  SDL_Rect frame{static_cast<int>(ball->Frame.x), static_cast<int>(ball->Frame.y), static_cast<int>(ball->Frame.width),
                 static_cast<int>(ball->Frame.height)};
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, frame.w, frame.h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (icon) {
    SDL_SetSurfaceBlendMode(atlas, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(atlas, &frame, icon, nullptr);
    SDL_SetWindowIcon(pWindow, icon);
    SDL_FreeSurface(icon);
  }
  SDL_FreeSurface(atlas);
}

// Opens what --edit names: a level number, a file, or a new board to be
// saved as that file.
void OpenForEditing(LevelEditor& rEditor, const std::string& rWhat) {
  char* end = nullptr;
  const long level = std::strtol(rWhat.c_str(), &end, 10);
  if (*end == '\0' && level > 0) {
    if (!rEditor.OpenLevel(static_cast<int>(level))) rEditor.New();
  } else if (!std::filesystem::exists(rWhat)) {
    rEditor.New();
    rEditor.SetFile(rWhat);
  } else if (!rEditor.OpenFile(rWhat)) {
    // Not JSON at all: a new board, and the file left alone.
    const std::string why = rEditor.LastError();
    engine::Log::Error(why);
    rEditor.New();
    rEditor.Refuse(why);
  }
}

// A board with unsaved changes is not closed unasked; where nobody can be
// asked (no window, no message box), it is kept aside in the data folder
// and the editor quits, as a request to end (SIGTERM) must be met.
bool MayQuit(SDL_Window* pWindow, LevelEditor& rEditor) {
  if (!rEditor.Dirty()) return true;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
      {0, 1, "Discard"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, "Save"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,
                               pWindow,
                               "Unsaved changes",
                               "The board has changes that are not saved.",
                               3,
                               buttons,
                               nullptr};
  int choice = 0;
  if (SDL_ShowMessageBox(&box, &choice) != 0) {
    std::string kept;
    if (rEditor.KeepAside((std::filesystem::path(engine::Paths::DataFolder()) / "unsaved").string(), kept)) {
      engine::Log::Info("unsaved changes to the board kept in " + kept);
    } else {
      engine::Log::Error("unsaved changes to the board lost: " + rEditor.LastError());
    }
    return true;
  }
  if (choice == 2) return rEditor.Save();
  return choice == 1;
}

// A code pasted in the running game, or given by --play, has its proof
// replayed by this program in a child process (a run owns the process), on
// a worker thread so that the game goes on meanwhile; its progress is told
// as it comes, and the verdict is taken between frames.
class ProofJob {
 public:
  // "Checking the maker's proof… {0}%"
  static constexpr int kCheckingTextId = 146;

  ~ProofJob() {
    if (mWorker.joinable()) mWorker.join();
  }
  // The code has been decoded: it holds only base64url characters.
  // bWait: the frame waits for the verdict (a screenshot's fast-forwarded
  // game time would run ahead of the child).
  void Start(const std::string& rCode, bool bWait = false) {
    if (mWorker.joinable()) return;  // one at a time; the second press waits for the first
    mCode = rCode;
    if (bWait) {
      mDone = Replay(mCode);
      return;
    }
    mShownPercent = -1;
    mPercent = 0;
    mWorker = std::thread([this] {
      const ShareVerdict verdict = Replay(mCode);
      std::lock_guard<std::mutex> lock(mLock);
      mDone = verdict;
    });
  }
  void Poll() {
    std::optional<ShareVerdict> done;
    int percent = 0;
    {
      std::lock_guard<std::mutex> lock(mLock);
      done.swap(mDone);
      percent = mPercent;
    }
    if (!done && mWorker.joinable() && percent != mShownPercent) {
      mShownPercent = percent;
      Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kCheckingTextId, percent));
    }
    if (!done) return;
    if (mWorker.joinable()) mWorker.join();
    SharedPlay::Open(mCode, *done);
  }

 private:
  ShareVerdict Replay(const std::string& rCode) {
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    ShareVerdict verdict;
    if (error) return verdict;
    FILE* child = popen(("'" + self + "' --verify " + rCode + " 2>/dev/null").c_str(), "r");
    if (!child) return verdict;
    char line[64] = {};
    int stars = 0;
    double done = 0;
    while (std::fgets(line, sizeof line, child)) {
      if (std::sscanf(line, "progress %lf", &done) == 1) {
        std::lock_guard<std::mutex> lock(mLock);
        mPercent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100);
      } else if (std::sscanf(line, "proven %d", &stars) == 1) {
        verdict = {true, std::clamp(stars, 0, 3)};
      }
    }
    pclose(child);
    return verdict;
  }

  std::thread mWorker;
  std::mutex mLock;
  std::string mCode;
  std::optional<ShareVerdict> mDone;
  int mPercent = 0;  // under mLock
  int mShownPercent = -1;
};

}  // namespace

int RunWindowGame(const WindowGameSettings& rSettings) {
  bool shareOpened = rSettings.Play.empty();
  const bool screenshot = !rSettings.ScreenshotPath.empty();
  engine::SdlApplication::Options options = rSettings.App;
  options.FastForward = options.FastForward || screenshot;
  options.OpeningColor = MainScene::kOpeningColor;
  engine::Log::SetTimeSource([] { return engine::Time::Seconds(); });

  engine::SdlApplication app(options);
  // A screenshot is drawn offscreen whatever the window shows, so on a
  // video driver that shows nothing the run does without one.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if ((screenshot && unseen) || !app.Open()) {
    if (!screenshot) {
      std::cerr << "dropgame: no window could be opened; try --headless --script FILE\n";
      return 1;
    }
    engine::SdlApplication::ApplyScreen(options);
  }

  // A recording is written as a script that replays the run headless. The
  // simulated ad videos are not part of it: a replay's videos stay unready.
  std::unique_ptr<ScriptRecorder> recorder;
  if (!rSettings.RecordPath.empty()) {
    recorder = std::make_unique<ScriptRecorder>(rSettings.RecordPath);
    if (!recorder->IsOpen()) {
      std::cerr << "dropgame: cannot write the recording " << rSettings.RecordPath << "\n";
      return 2;
    }
  }

  GameRun::Settings run;
  run.Language = rSettings.Language;
  run.Seed = rSettings.HasSeed ? rSettings.Seed
                               : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  run.Device = std::make_unique<engine::SdlDevice>();
  auto audioOwner = std::make_unique<engine::SdlAudio>();
  engine::SdlAudio& audio = *audioOwner;
  SoundBank::Register(audio);
  run.Audio = std::move(audioOwner);
  // A screenshot or a recording starts from a fresh player unless told
  // otherwise (a replay starts from nothing too), and neither touches the
  // player's own progress; nor do play-tests in the editor.
  const bool editing = !rSettings.Edit.empty();
  run.StorePath = rSettings.StorePath;
  run.PlayerStore = rSettings.StorePath.empty() && !screenshot && !recorder && !editing;
  // A recorded run lets the player play right after start-up, as a replay's
  // "comply 500" does.
  run.Services = recorder ? GameRun::Outside::DesktopAnswered : GameRun::Outside::Desktop;
  const uint64_t seed = run.Seed;

  int status = 0;
  ProofJob proofJob;  // outlives the scene, which it opens boards on
  SharedPlay::Opener = [&proofJob](const std::string& rCode) { proofJob.Start(rCode); };
  struct ForgetOpener {
    ~ForgetOpener() { SharedPlay::Opener = nullptr; }
  } forgetOpener;
  LevelEditor editor;  // outlives the scene, whose view edits it
  GameRun game(std::move(run));
  std::unique_ptr<SolverJob> solver;  // goes first: it stops a run under way before the scene goes
  // Hints search with levelsolve in the background, as the editor's solver
  // does; the editor's play-tests take none.
  std::unique_ptr<SolverJob> hintSolver;
  struct StopHints {
    ~StopHints() { SolverJob::StopServingHints(); }
  } stopHints;
  // A shared board new to this device is measured beside them, by a job of
  // its own so that neither cancels the other.
  std::unique_ptr<SolverJob> shareSolver;
  struct StopWinShare {
    ~StopWinShare() { SolverJob::StopServingWinShare(); }
  } stopWinShare;
  if (!editing) {
    hintSolver = std::make_unique<SolverJob>(SolverJob::FindTool());
    SolverJob::ServeHints(*hintSolver);
    shareSolver = std::make_unique<SolverJob>(SolverJob::FindTool(), SolverJob::WinShareOptions());
    SolverJob::ServeWinShare(*shareSolver);
  }
  if (recorder) {
    recorder->Command("screen " + std::to_string(options.ScreenWidth) + " " + std::to_string(options.ScreenHeight));
    recorder->Command("lang " + engine::Services::Device().SystemLanguage());
    recorder->Command("seed " + std::to_string(seed));
    if (!rSettings.StorePath.empty()) recorder->Command("store " + rSettings.StorePath);
    recorder->Command("start");
  }
  {
    engine::Scene& scene = game.Build([&](engine::Scene& rScene) {
      if (!editing) return;
      OpenForEditing(editor, rSettings.Edit);
      solver = std::make_unique<SolverJob>(SolverJob::FindTool());
      EditorView::Build(rScene, editor, solver.get());
      app.SetQuitGuard([&] { return MayQuit(app.Window(), editor); });
    });
    bool firstFrameLogged = false;
    app.SetAfterFrame([&] {
      // Start-up ran in the first frame. A game that cannot start says so on
      // screen and in the log, and exits with a failure, rather than leaving
      // a blank backdrop.
      if (engine::Time::Frame() == 1 && status == 0) {
        const std::string failure = game.StartFailure();
        if (!failure.empty()) {
          const std::string message = "The game cannot start: " + failure;
          engine::Log::Error(message);
          if (app.HasWindow())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Drop game", message.c_str(), app.Window());
          status = 1;
          app.Quit();
          return;
        }
      }
      // The first frame runs start-up and belongs to "start"; every later
      // one is written with the pointer input it applied.
      if (recorder && engine::Time::Frame() == 1) {
        recorder->Command("comply 500");
        game.Comply(500);
        // An editing session replays on the board it opened; a new board
        // keeps the file it saves to, so the replay's saves go there too.
        if (editing) {
          std::string open = "edit new";
          if (editor.LevelNumber() > 0) {
            open = "edit open " + std::to_string(editor.LevelNumber());
          } else if (!editor.File().empty()) {
            const std::string file = std::filesystem::absolute(editor.File()).string();
            open = (std::filesystem::exists(file) ? "edit open " : "edit new ") + file;
          }
          recorder->Command(open);
          recorder->Command("edit view");
        }
      } else if (recorder) {
        recorder->Frame(ScriptRecorder::FrameInput::Current());
      }
      // The shared board's proof is replayed in the background once the
      // first level is in, and the board offered when it is done; a bad
      // code is told then, over the player's own level.
      if (!shareOpened && game.LevelsLoaded() > 0) {
        shareOpened = true;
        if (ShareCode::Decode(rSettings.Play).Why == ShareCode::Fault::None) {
          proofJob.Start(rSettings.Play, screenshot);
        } else {
          SharedPlay::Open(rSettings.Play, {});
        }
      }
      // The first game frame is drawn into the window (fast-forwarding draws
      // every fourth, starting with it).
      if (!firstFrameLogged && app.HasWindow()) {
        firstFrameLogged = true;
        engine::Log::Info("First frame drawn " + std::to_string(StartClock::MillisecondsSinceStart()) +
                          " ms after start");
      }
      if (screenshot && engine::Time::Seconds() + 1e-9 >= rSettings.ScreenshotAfter) {
        if (!engine::SdlApplication::SaveScreenshot(scene, rSettings.ScreenshotPath)) status = 1;
        app.Quit();
      }
    });
    bool iconSet = false;
    app.SetBetweenFrames([&] {
      // The atlases are in once start-up has run, at the first frame.
      if (!iconSet && engine::Time::Frame() > 0) {
        iconSet = true;
        SetWindowIcon(app.Window());
      }
      audio.LoadNext();
      proofJob.Poll();
    });
    app.SetPauseListener([&](bool bPaused) { audio.SetPaused(bPaused); });
    app.Run(scene);
  }
  return status;
}
