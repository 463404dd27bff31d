// The worst boards the level loader accepts, played: how many seconds of
// play one second of the machine's time gives (the "speed" counter; below 1
// the game falls behind the clock, and the loader's limits keep every
// loadable board well above a tenth). Each board is the first level's walls,
// drain and target with hostile pieces added at the loader's limits, played
// by the whole game with a number of balls kept in flight:
//   crowd    the most pieces one spot may be within reach of, each of the
//            largest reach: long thin slopes crossing the middle at 45 degrees
//   field    the most pieces, pins as close together as the limit allows
//   zigzag   edges of the most points and the shortest segments, up to the
//            most segments a board may have
//   shipped  the first level as it ships, for comparison
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/GameRig.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/play/LevelLoader.h"
#include "game/play/LevelReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum Board { kCrowd, kField, kZigzag, kShipped };
const char* const kBoardNames[] = {"crowd", "field", "zigzag", "shipped"};

json Point(double nX, double nY) { return json::array({std::round(nX * 1000) / 1000, std::round(nY * 1000) / 1000}); }

// The first level, with only its walls, drain and target unless shipped,
// and the hostile pieces of eBoard.
json HostileLevel(Board eBoard) {
  std::ifstream in(engine::Assets::DiscoverRoot() + "/Level/Level1.json");
  json level = json::parse(in);
  if (eBoard == kShipped) return level;
  json pieces = json::array();
  for (const json& piece : level["pieces"]) {
    if (piece["kind"] == "wall" || piece["kind"] == "drain") pieces.push_back(piece);
  }
  const size_t room = LevelLoader::kMaxPieces - pieces.size();
  if (eBoard == kCrowd) {
    // At 45 degrees a slope's reach is largest for its length: the longest
    // whose reach is within the limit, crossing one another at the middle.
    const double side = std::sqrt(LevelLoader::kLargestReach) * 0.995 - 2 * LevelLoader::kReachMargin;
    const double length = side * std::sqrt(2.0) - 0.1;
    for (size_t i = 0; i + 1 < LevelLoader::kMostReachesOverOneSpot; ++i) {  // and a wall their ends reach
      pieces.push_back({{"kind", "slope"},
                        {"shape", "box"},
                        {"position", Point(0.01 * static_cast<double>(i), 0)},
                        {"size", Point(length, 0.05)},
                        {"rotation", i % 2 ? 45 : 135}});
    }
  } else if (eBoard == kField) {
    // Pins a little over a pin's reach apart over four of them: no spot is
    // within reach of more than 16.
    const double spacing = 0.3;
    const int columns = 32;
    for (size_t i = 0; i < room; ++i) {
      const double x = (static_cast<double>(i % columns) - (columns - 1) / 2.0) * spacing;
      const double y = 4.5 - static_cast<double>(i / columns) * spacing;
      pieces.push_back({{"kind", "pin"}, {"position", Point(x, y)}});
    }
  } else if (eBoard == kZigzag) {
    // Edges running left to right in zig-zags of their shortest segments,
    // two rows apart, up to the board's segments.
    const double step = LevelLoader::kShortestSegment * 0.75;  // across and up: a segment of the shortest and a bit
    size_t left = LevelLoader::kMaxSegments;
    for (int row = 0; left > 0; ++row) {
      const size_t count = std::min(left + 1, LevelLoader::kMaxEdgePoints);
      json points = json::array();
      for (size_t i = 0; i < count; ++i) {
        points.push_back(Point(-1.5 + static_cast<double>(i) * step, 2 - 4 * row + (i % 2 ? step : 0)));
      }
      pieces.push_back({{"kind", "wall"}, {"shape", "edge"}, {"points", points}});
      left -= count - 1;
    }
  }
  level["pieces"] = pieces;
  return level;
}

// The game on a board of its own: the assets are the shipped ones but for
// the first level, which is eBoard.
class HostileAssets {
 public:
  explicit HostileAssets(Board eBoard) : mFolder(engine::Paths::TempFolder("board-cost-")) {
    const fs::path shipped = engine::Assets::DiscoverRoot();
    for (const auto& entry : fs::directory_iterator(shipped)) {
      if (entry.path().filename() != "Level")
        fs::create_directory_symlink(entry.path(), mFolder / entry.path().filename());
    }
    fs::create_directories(mFolder / "Level");
    const json level = HostileLevel(eBoard);
    LevelLoader::FromJson(level, "Level/Level1");  // throws if the board is not one the game would load
    std::ofstream(mFolder / "Level/Level1.json") << level.dump();
    engine::Assets::SetRoot(mFolder.string());
  }
  ~HostileAssets() {
    engine::Assets::SetRoot("");
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

 private:
  fs::path mFolder;
};

void BM_BoardCost(benchmark::State& rState) {
  const Board board = static_cast<Board>(rState.range(0));
  const int balls = static_cast<int>(rState.range(1));
  engine::Log::SetStderrEnabled(false);
  HostileAssets assets(board);
  bench::GameRig rig(balls, false);
  int64_t frames = 0;
  for (auto _ : rState) {
    rig.Frame();
    ++frames;
  }
  rState.SetLabel(kBoardNames[board]);
  rState.counters["balls"] = rig.LiveBalls();
  // Seconds of play per second of wall time.
  rState.counters["speed"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardCost)
    ->ArgsProduct({{kCrowd, kField, kZigzag, kShipped}, {10, 100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);  // two seconds of play, after the rig's own ten

}  // namespace

BENCHMARK_MAIN();
