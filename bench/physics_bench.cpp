// The physics frame through our scene objects and components, against bare
// Box2D with identical bodies, in the same binary and run. Balls that fall
// out at the bottom come back at the top, and the edge pins leave room to
// pass the walls, so the board stays full of moving balls. After the usual
// benchmarks it takes engine and bare frames in turns and prints, for each
// ball count, the median of the per-turn ratios engine / bare, the balls
// still awake, and the heap allocations (new and malloc) of a steady frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BareBox2dBoard.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using bench::BareBoard;
using bench::kBallLayer;
using bench::kBallRadius;
using bench::kBounce;
using bench::kHeight;
using bench::kPinRadius;
using bench::kWidth;
using bench::PinPositions;
using bench::TopSpot;

// --- through the engine ---------------------------------------------------
class PinHook : public Component {
 public:
  long Hits = 0;

 protected:
  void OnCollisionEnter(const Collision&) override { ++Hits; }
};

class ZoneHook : public Component {
 public:
  long Entries = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++Entries; }
};

class Recycle : public Component {
 public:
  Random* Rng = nullptr;

 protected:
  void Update() override {
    Transform& t = GetTransform();
    if (t.Position().y < -kHeight / 2 - 1) {
      b2Vec2 p = TopSpot(*Rng);
      t.SetPosition({p.x, p.y, 0});
    }
  }
};

struct EngineBoard {
  Scene Board;
  Random Rng{7};
  std::vector<Rigidbody*> Balls;
  explicit EngineBoard(int nBalls) {
    engine::PhysicsWorld::Of(Board).SetGravity({0, -9.81f * 3});
    engine::PhysicsWorld::Of(Board).SetLayerCollision(kBallLayer, kBallLayer, false);
    Board.Build([&] {
      for (b2Vec2 p : PinPositions()) {
        GameObject& pin = Board.CreateObject("Pin");
        pin.GetTransform().SetPosition({p.x, p.y, 0});
        pin.AddComponent<CircleCollider>(kPinRadius).SetBounciness(kBounce);
        pin.AddComponent<PinHook>();
      }
      for (float x : {-kWidth / 2, kWidth / 2}) {
        GameObject& wall = Board.CreateObject("Wall");
        wall.GetTransform().SetPosition({x, 0, 0});
        wall.AddComponent<BoxCollider>(Vector2{0.2f, kHeight * 2});
      }
      for (int i = 0; i < 4; ++i) {
        GameObject& zone = Board.CreateObject("Zone");
        zone.GetTransform().SetPosition({-3.6f + i * 2.4f, -6, 0});
        zone.AddComponent<BoxCollider>(Vector2{1, 1}).SetIsTrigger(true);
        zone.AddComponent<ZoneHook>();
      }
      for (int i = 0; i < nBalls; ++i) {
        GameObject& ball = Board.CreateObject("Ball");
        b2Vec2 p = TopSpot(Rng);
        ball.GetTransform().SetPosition({p.x, p.y - (i % 40) * 0.4f, 0});
        Balls.push_back(&ball.AddComponent<Rigidbody>(BodyType::Dynamic));
        auto& c = ball.AddComponent<CircleCollider>(kBallRadius);
        c.SetBounciness(kBounce);
        c.SetLayer(kBallLayer);
        ball.AddComponent<Recycle>().Rng = &Rng;
      }
    });
  }
  void Frame() { engine::RunFrame(Board, false); }
  int AwakeBalls() const {
    int n = 0;
    for (Rigidbody* b : Balls) n += b->Body()->IsAwake();
    return n;
  }
};

constexpr int kWarmFrames = 240;  // past the first fall, pools warm

template <class Board>
void RunBoard(benchmark::State& rState) {
  Board board(static_cast<int>(rState.range(0)));
  for (int i = 0; i < kWarmFrames; ++i) board.Frame();
  const double allocs = bench::AllocationsPerCall(120, [&] { board.Frame(); });
  for (auto _ : rState) board.Frame();
  rState.counters["allocs_per_frame"] = allocs;
  rState.counters["awake_balls"] = board.AwakeBalls();
}

void BM_EngineFrame(benchmark::State& rState) { RunBoard<EngineBoard>(rState); }
void BM_BareBox2D(benchmark::State& rState) { RunBoard<BareBoard>(rState); }
BENCHMARK(BM_EngineFrame)->Arg(50)->Arg(200)->Arg(501)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2D)->Arg(50)->Arg(200)->Arg(501)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

template <class Board>
double MicrosPerFrame(Board& rBoard, int nFrames) {
  auto start = Clock::now();
  for (int i = 0; i < nFrames; ++i) rBoard.Frame();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / nFrames;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both boards side by side, a short stretch of each in turns, so that both
// see the same machine; the medians of the turns and of their ratios.
void PrintInTurns(int nBalls) {
  constexpr int kTurns = 41, kFrames = 30;
  EngineBoard engine(nBalls);
  BareBoard bare(nBalls);
  for (int i = 0; i < kWarmFrames; ++i) {
    engine.Frame();
    bare.Frame();
  }
  std::vector<double> engineTimes, bareTimes, ratios;
  for (int turn = 0; turn < kTurns; ++turn) {
    const double e = MicrosPerFrame(engine, kFrames);
    const double b = MicrosPerFrame(bare, kFrames);
    engineTimes.push_back(e);
    bareTimes.push_back(b);
    ratios.push_back(e / b);
  }
  const double allocsEngine = bench::AllocationsPerCall(120, [&] { engine.Frame(); });
  const double allocsBare = bench::AllocationsPerCall(120, [&] { bare.Frame(); });
  std::printf(
      "%d balls: engine %.0f us, bare Box2D %.0f us, median ratio engine/bare %.3f over %d turns; "
      "awake %d/%d; allocations per frame %.2f (bare %.2f)\n",
      nBalls, Median(engineTimes), Median(bareTimes), Median(ratios), kTurns, engine.AwakeBalls(), nBalls, allocsEngine,
      allocsBare);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (int balls : {50, 200, 501}) PrintInTurns(balls);
  benchmark::Shutdown();
  return 0;
}
