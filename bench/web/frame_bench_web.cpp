// The frame benchmark's game frame in the browser: the same scene as
// bench/frame_bench.cpp (bench/GameRig.h, 500 balls drawn), on the same software renderer,
// timed the same way (median of 20 rounds of 15 frames). Loaded by
// web/bench.html; the result goes to the console and to Module.benchResult.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/GameRig.h"

EM_JS(void, report, (double rFrameMs, int nBalls), { Module.benchResult = {frameMs : rFrameMs, balls : nBalls}; });

int main() {
  bench::GameRig rig(500, true);
  constexpr int kRounds = 20, kFrames = 15;
  std::vector<double> game;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = emscripten_get_now();
    for (int i = 0; i < kFrames; ++i) rig.Frame();
    game.push_back((emscripten_get_now() - t0) / kFrames);
  }
  std::sort(game.begin(), game.end());
  const double median = game[kRounds / 2];
  std::printf("frame (web): game %.2f ms, %d balls in flight\n", median, rig.LiveBalls());
  report(median, rig.LiveBalls());
  return 0;
}
