// The physics benchmarks' bare board on Box2D as it ships: this program
// links Box2D alone, so its own pair search and step timers run, where
// physics_bench's bare board runs with the engine's (they replace Box2D's in
// every program that links the engine). Prints, for each ball count,
// microseconds per frame over turns of 30 frames: min / median / max.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BareBox2dBoard.h"

int main() {
  using Clock = std::chrono::steady_clock;
  for (int balls : {50, 200, 501}) {
    bench::BareBoard board(balls);
    for (int i = 0; i < 240; ++i) board.Frame();  // past the first fall, pools warm
    std::vector<double> turns;
    for (int turn = 0; turn < 41; ++turn) {
      const auto start = Clock::now();
      for (int i = 0; i < 30; ++i) board.Frame();
      turns.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 30);
    }
    std::sort(turns.begin(), turns.end());
    std::printf("%d balls: stock Box2D %.0f us (min %.0f, max %.0f) over %zu turns; awake %d/%d\n", balls,
                turns[turns.size() / 2], turns.front(), turns.back(), turns.size(), board.AwakeBalls(), balls);
  }
  return 0;
}
