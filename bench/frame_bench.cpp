// The whole frame (logic and drawing) on SDL's software renderer at
// 1080 x 1920: the first level with 500 balls in flight and effects
// playing, against a bare SDL loop that draws the same sprites one by one
// in the same run. Prints the ratio game / bare (target 1.25 or less), then
// the time from process start to the first drawn frame of the dropgame
// executable (target 150 ms or less).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameRig.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/scene/MainScene.h"
#include "game/script/ScriptRunner.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/UnitManager.h"
#include "game/services/ComplianceManager.h"
#include "game/services/HeadlessComplianceService.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using frame_bench::GameRig;

// The reference: a hand-written SDL loop drawing those sprites.
void BareFrame(SDL_Renderer* pRenderer, const std::vector<engine::SdlRenderer::DrawnQuad>& rQuads) {
  SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(pRenderer);
  for (const auto& q : rQuads) {
    SDL_FRect dst{q.X, q.Y, q.W, q.H};
    if (!q.Texture) {
      SDL_SetRenderDrawBlendMode(pRenderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(pRenderer, q.R, q.G, q.B, q.A);
      SDL_RenderFillRectF(pRenderer, &dst);
      continue;
    }
    SDL_Rect src{q.SrcX, q.SrcY, q.SrcW, q.SrcH};
    SDL_SetTextureColorMod(q.Texture, q.R, q.G, q.B);
    SDL_SetTextureAlphaMod(q.Texture, q.A);
    if (q.Angle == 0 && q.Flip == 0) {
      SDL_RenderCopyF(pRenderer, q.Texture, &src, &dst);
    } else {
      SDL_FPoint centre{q.CenterX, q.CenterY};
      SDL_RenderCopyExF(pRenderer, q.Texture, &src, &dst, q.Angle, &centre, static_cast<SDL_RendererFlip>(q.Flip));
    }
  }
  SDL_RenderFlush(pRenderer);
}

GameRig& Rig() {
  static GameRig rig;
  return rig;
}

void BM_GameFrame(benchmark::State& rState) {
  GameRig& rig = Rig();
  for (auto _ : rState) rig.Frame();
  rState.counters["balls"] = rig.LiveBalls();
  rState.counters["quads"] = static_cast<double>(rig.LastQuads());
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareSdlFrame(benchmark::State& rState) {
  GameRig& rig = Rig();
  auto quads = rig.Capture();
  for (auto _ : rState) BareFrame(rig.Sdl(), quads);
  rState.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Game and bare frames taken in turns, so both see the same machine.
void PrintRatio() {
  GameRig& rig = Rig();
  constexpr int kRounds = 20, kFrames = 15;
  std::vector<double> game, bare;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) rig.Frame();
    auto t1 = Clock::now();
    auto quads = rig.Capture();
    auto t2 = Clock::now();
    for (int i = 0; i < kFrames; ++i) BareFrame(rig.Sdl(), quads);
    auto t3 = Clock::now();
    game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() / kFrames);
    bare.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count() / kFrames);
  }
  std::sort(game.begin(), game.end());
  std::sort(bare.begin(), bare.end());
  double g = game[kRounds / 2], b = bare[kRounds / 2];
  std::printf("frame: game %.2f ms, bare SDL %.2f ms, ratio %.2f (target <= 1.25), %d balls in flight\n", g, b, g / b,
              rig.LiveBalls());
}

// Starts dropgame's window and times the line it logs when its first frame
// is drawn, from just before the process is spawned; then closes it. On
// SDL's dummy video driver, so the window is the software renderer measured
// above (the offscreen driver would add a software OpenGL's start-up).
void PrintStartUp(const char* pSelf) {
  std::filesystem::path exe = std::filesystem::weakly_canonical(std::filesystem::path(pSelf)).parent_path().parent_path() /
                              "app" / "dropgame";
  if (!std::filesystem::exists(exe)) {
    std::printf("start-up: %s not built\n", exe.c_str());
    return;
  }
  std::string store = engine::Paths::TempFolder("frame-bench-start-") + "/store.db";
  std::vector<double> times, inside;
  for (int run = 0; run < 7; ++run) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = exe.string();
    std::vector<std::string> args = {path, "--store", store};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) return;
    close(pipeFd[1]);
    FILE* err = fdopen(pipeFd[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, err)) {
      if (const char* at = std::strstr(line, "First frame drawn ")) {
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        inside.push_back(std::atof(at + std::strlen("First frame drawn ")));
        break;
      }
    }
    kill(pid, SIGTERM);  // SDL turns it into a quit
    while (std::fgets(line, sizeof line, err)) {
    }
    std::fclose(err);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  std::filesystem::remove_all(std::filesystem::path(store).parent_path());
  if (times.empty()) {
    std::printf("start-up: dropgame logged no first frame\n");
    return;
  }
  std::sort(times.begin(), times.end());
  std::sort(inside.begin(), inside.end());
  std::printf("start-up: process start to first drawn frame %.0f ms (median of %zu; %.0f ms from main's load), target <= 150 ms\n",
              times[times.size() / 2], times.size(), inside[inside.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio();
  PrintStartUp(argv[0]);
  benchmark::Shutdown();
  return 0;
}
