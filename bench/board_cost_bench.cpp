// The worst boards the level loader accepts, played: how many seconds of
// play one second of the machine's time gives (the "speed" counter; below 1
// the game falls behind the clock, and the loader's limits on edges keep
// every loadable board above a tenth). Each board is the first level's with
// hostile pieces added at the loader's limits, played by the whole game with
// a number of balls kept in flight:
//   zigzag   edges of the most points, the shortest segments, piled over one
//            another across the middle of the board, up to the most segments
//            a level may have
//   long     the most segments, each as long as allowed, criss-crossing the board
//   pins     the most pieces, every one a pin, piled in a few clusters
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

enum Board { kZigzag, kLong, kPins, kShipped };
const char* const kBoardNames[] = {"zigzag", "long", "pins", "shipped"};

json Point(double nX, double nY) { return json::array({std::round(nX * 1000) / 1000, std::round(nY * 1000) / 1000}); }

// The first level with the hostile pieces of eBoard added.
json HostileLevel(Board eBoard) {
  std::ifstream in(engine::Assets::DiscoverRoot() + "/Level/Level1.json");
  json level = json::parse(in);
  json& pieces = level["pieces"];
  const size_t room = LevelLoader::kMaxPieces - pieces.size();
  if (eBoard == kZigzag) {
    // Each edge runs left to right in a zig-zag of its shortest segments;
    // the edges lie a hair apart, so a ball meets all of them at once.
    const size_t edges = std::min(room, LevelLoader::kMaxSegments / (LevelLoader::kMaxEdgePoints - 1));
    // Across and up by the same: a segment of the shortest length and a bit.
    const double step = LevelLoader::kShortestSegment * 0.75;
    for (size_t e = 0; e < edges; ++e) {
      json points = json::array();
      for (size_t i = 0; i < LevelLoader::kMaxEdgePoints; ++i) {
        const double x = -1.5 + static_cast<double>(i) * step;
        const double y = -1 + 0.01 * static_cast<double>(e) + (i % 2 ? step : 0);
        points.push_back(Point(x, y));
      }
      pieces.push_back({{"kind", "wall"}, {"shape", "edge"}, {"points", points}});
    }
  } else if (eBoard == kLong) {
    // Two-point edges of the longest segment, fanned round the middle.
    const size_t edges = std::min(room, LevelLoader::kMaxSegments);
    const double half = LevelLoader::kLongestSegment / 2 * 0.99;
    for (size_t e = 0; e < edges; ++e) {
      const double angle = 3.14159265358979 * static_cast<double>(e) / static_cast<double>(edges);
      const double dx = half * std::cos(angle), dy = half * std::sin(angle);
      pieces.push_back(
          {{"kind", "wall"}, {"shape", "edge"}, {"points", json::array({Point(-dx, -dy), Point(dx, dy)})}});
    }
  } else if (eBoard == kPins) {
    for (size_t i = 0; i < room; ++i) {
      const double x = -3 + 2.0 * static_cast<double>(i % 4), y = -2 + 0.001 * static_cast<double>(i / 4);
      pieces.push_back({{"kind", "pin"}, {"position", Point(x, y)}});
    }
  }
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
    ->ArgsProduct({{kZigzag, kLong, kPins, kShipped}, {10, 100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);  // two seconds of play, after the rig's own ten

}  // namespace

BENCHMARK_MAIN();
