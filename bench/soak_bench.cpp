// A long run of the whole game in one process: the main scene with every
// screen, headless services and a real store, on a level whose three
// multipliers (x10, x10, x6) ask for more balls than the cap allows, so every
// shot plays at the ball cap. Shots are played out one after another; every
// tenth is cut short by a restart while its balls are in flight.
//
// Reported, for the second tenth of the shots (after the warm-up) against
// the last: resident memory and the mean frame cost in processor time; and
// how often the controller's live-ball count differed from the ball objects
// switched on (it must never); each tenth's figures go to the error stream
// as they come. Shots: $DROPGAME_SOAK_SHOTS, 2000 by default.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/HeadlessAudio.h"
#include "game/core/Tuning.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/scene/GameRun.h"

using namespace engine;

namespace {

constexpr const char* kLevel = R"({
  "BallCount": 10,
  "Target": {"position": [0, -8.5], "size": [12, 1], "TargetNumber": 999},
  "pieces": [
    {"kind": "multiplier", "ID": 1, "Multiple": 10, "position": [0, 4.5], "size": [11, 0.6]},
    {"kind": "multiplier", "ID": 2, "Multiple": 10, "position": [0, 1], "size": [11, 0.6]},
    {"kind": "multiplier", "ID": 3, "Multiple": 6, "position": [0, -2.5], "size": [11, 0.6]},
    {"kind": "pin", "position": [-3, -5]}, {"kind": "pin", "behaviour": "destroy", "position": [0, -5]},
    {"kind": "pin", "behaviour": "reset", "position": [3, -5]}, {"kind": "star", "position": [1.5, 6]},
    {"kind": "drain", "position": [0, -11], "size": [60, 1]}
  ]})";

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// This thread's processor time: on a shared machine the wall clock also
// counts the time other programs ran.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

class Soak {
 public:
  Soak() : mRun(Settings()) {
    Log::SetStderrEnabled(false);
    mLogSink = Log::AddSink([this](const LogLine& rLine) { mErrors += rLine.Level == LogLevel::Error; });
    mRun.Build([](Scene&) {
      Template level = LevelLoader::FromJson(nlohmann::json::parse(kLevel), "Level/Level1");
      DropGame::Instance->LevelSource = [level](const std::string&) -> std::optional<Template> { return level; };
    });
    mRun.Start();  // the start-up sequence
    mRun.Comply(500);
    Frames(static_cast<int>(2 * DropGame::kLoadWaitSeconds * 60) + 10);
    mRun.StartGame();
    Frames(2);
  }
  ~Soak() {
    Log::RemoveSink(mLogSink);
    Log::SetStderrEnabled(true);
  }

  // One frame, timed; every few frames the live-ball count is checked
  // against the ball objects switched on.
  void Frame() {
    const double begin = ThreadSeconds();
    mRun.Frame();
    mFrameSeconds += ThreadSeconds() - begin;
    ++mFrames;
    if (mFrames % 8 == 0) {
      std::vector<Ball*> shown;
      DropGame::Instance->GetGameObject().GetComponentsInChildren(shown, false);
      if (static_cast<int>(shown.size()) != DropGame::Instance->LiveBallCount()) ++mMismatches;
      ++mChecks;
    }
  }
  void Frames(int nCount) {
    for (int i = 0; i < nCount; ++i) Frame();
  }

  // A shot straight down; the ball is granted first so that the attempt
  // never runs out. Cut short by a restart after a second when bRestart.
  void Shot(bool bRestart) {
    DropGame& game = *DropGame::Instance;
    game.AddBall();
    Vector2 at = Camera::Main()->WorldToScreenPoint(Tuning::kSpawnPoint + Vector3{0.05f, -1, 0}).XY();
    Input::PushDown(at);
    Frame();
    Input::PushUp(at);
    Frame();
    int frames = 0;
    while (game.DropState == EDropState::Drop && frames < 1200 && !(bRestart && frames == 60)) {
      Frame();
      ++frames;
    }
    if (bRestart) {
      StartTask(game.RestartLevel());
      for (int i = 0; i < 10 && !game.GameEnable; ++i) Frame();
    }
  }

  // Headless services, a real store, the screen of a phone.
  GameRun::Settings Settings() {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 1920;
    auto audio = std::make_unique<HeadlessAudio>();
    Audio = audio.get();
    settings.Audio = std::move(audio);
    return settings;
  }

  HeadlessAudio* Audio = nullptr;  // the run's
  GameRun mRun;
  int mLogSink = 0;
  long mErrors = 0;
  long mFrames = 0;
  double mFrameSeconds = 0;
  long mChecks = 0;
  long mMismatches = 0;
};

void BM_Soak(benchmark::State& rState) {
  const char* env = std::getenv("DROPGAME_SOAK_SHOTS");
  const int shots = env ? std::max(100, std::atoi(env)) : 2000;
  const int block = shots / 10;
  for (auto _ : rState) {
    Soak soak;
    std::vector<double> rss, frameMicros;
    for (int i = 0; i < shots; ++i) {
      soak.Shot(i % 10 == 9);
      if ((i + 1) % block == 0) {
        rss.push_back(ResidentMegabytes());
        frameMicros.push_back(1e6 * soak.mFrameSeconds / static_cast<double>(soak.mFrames));
        std::fprintf(stderr, "soak: %d shots, %.2f MB resident, %.0f us a frame\n", i + 1, rss.back(),
                     frameMicros.back());
        soak.mFrameSeconds = 0;
        soak.mFrames = 0;
      }
    }
    // The first block is the warm-up: the ball pool and the caches fill.
    rState.counters["shots"] = shots;
    rState.counters["rss_mb_warm"] = rss[1];
    rState.counters["rss_mb_end"] = rss.back();
    rState.counters["rss_mb_growth"] = rss.back() - rss[1];
    rState.counters["frame_us_warm"] = frameMicros[1];
    rState.counters["frame_us_end"] = frameMicros.back();
    rState.counters["balls_made"] = DropGame::Instance->CreatedBallCount();
    rState.counters["ball_cap"] = DropGame::kMaxBallObjects;
    rState.counters["count_checks"] = static_cast<double>(soak.mChecks);
    rState.counters["count_mismatches"] = static_cast<double>(soak.mMismatches);
    rState.counters["log_errors"] = static_cast<double>(soak.mErrors);
    rState.counters["sounds_played"] = static_cast<double>(soak.Audio->PlayedCount());
    rState.counters["sounds_kept"] = static_cast<double>(soak.Audio->Played().size());
  }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
