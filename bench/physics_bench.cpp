// The physics frame through our scene objects and components, against bare
// Box2D with identical bodies, in the same binary and run. Prints the ratio
// engine / bare for each ball count and the heap allocations of a steady frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kWidth = 10.8f, kHeight = 19.2f;
constexpr float kPinRadius = 0.1f, kBallRadius = 0.15f, kBounce = 0.5f;
constexpr int kBallLayer = 1;

// The staggered grid of 300 pins: 20 rows of 15.
std::vector<b2Vec2> PinPositions() {
  std::vector<b2Vec2> out;
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 15; ++col) {
      float x = -kWidth / 2 + 0.5f + col * 0.7f + (row % 2 ? 0.35f : 0);
      float y = kHeight / 2 - 2 - row * 0.8f;
      out.emplace_back(x, y);
    }
  }
  return out;
}

b2Vec2 TopSpot(Random& rRandom) { return b2Vec2(rRandom.Range(-kWidth / 2 + 0.3f, kWidth / 2 - 0.3f), kHeight / 2 - 0.5f); }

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
  explicit EngineBoard(int nBalls) {
    Board.Physics().SetGravity({0, -9.81f * 3});
    Board.Physics().SetLayerCollision(kBallLayer, kBallLayer, false);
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
        ball.AddComponent<Rigidbody>(BodyType::Dynamic);
        auto& c = ball.AddComponent<CircleCollider>(kBallRadius);
        c.SetBounciness(kBounce);
        c.SetLayer(kBallLayer);
        ball.AddComponent<Recycle>().Rng = &Rng;
      }
    });
  }
  void Frame() { Board.Frame(false); }
};

// --- bare Box2D -------------------------------------------------------------
class BareListener : public b2ContactListener {
 public:
  long Contacts = 0;
  void BeginContact(b2Contact*) override { ++Contacts; }
};

struct BareBoard {
  b2World World{b2Vec2(0, -9.81f * 3)};
  BareListener Listener;
  std::vector<b2Body*> Balls;
  Random Rng{7};
  explicit BareBoard(int nBalls) {
    World.SetContactListener(&Listener);
    // The same materials as the engine's collider defaults.
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = 0.4f;
    for (b2Vec2 p : PinPositions()) {
      b2BodyDef bd;
      bd.position = p;
      b2CircleShape s;
      s.m_radius = kPinRadius;
      fd.shape = &s;
      fd.restitution = kBounce;
      World.CreateBody(&bd)->CreateFixture(&fd);
    }
    for (float x : {-kWidth / 2, kWidth / 2}) {
      b2BodyDef bd;
      bd.position.Set(x, 0);
      b2PolygonShape s;
      s.SetAsBox(0.1f, kHeight);
      b2FixtureDef wf = fd;
      wf.restitution = 0;
      wf.shape = &s;
      World.CreateBody(&bd)->CreateFixture(&wf);
    }
    for (int i = 0; i < 4; ++i) {
      b2BodyDef bd;
      bd.position.Set(-3.6f + i * 2.4f, -6);
      b2PolygonShape s;
      s.SetAsBox(0.5f, 0.5f);
      b2FixtureDef sf = fd;
      sf.restitution = 0;
      sf.shape = &s;
      sf.isSensor = true;
      World.CreateBody(&bd)->CreateFixture(&sf);
    }
    for (int i = 0; i < nBalls; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      b2Vec2 p = TopSpot(Rng);
      bd.position.Set(p.x, p.y - (i % 40) * 0.4f);
      b2Body* body = World.CreateBody(&bd);
      b2CircleShape s;
      s.m_radius = kBallRadius;
      b2FixtureDef bf = fd;
      bf.shape = &s;
      bf.restitution = kBounce;
      bf.filter.categoryBits = 1u << kBallLayer;
      bf.filter.maskBits = static_cast<uint16_t>(0xFFFF & ~(1u << kBallLayer));
      body->CreateFixture(&bf);
      Balls.push_back(body);
    }
  }
  void Frame() {
    World.Step(1.0f / 60, 8, 3);
    for (b2Body* b : Balls) {
      if (b->GetPosition().y < -kHeight / 2 - 1) b->SetTransform(TopSpot(Rng), 0);
    }
  }
};

template <class Board>
void RunBoard(benchmark::State& rState) {
  Board board(static_cast<int>(rState.range(0)));
  for (int i = 0; i < 240; ++i) board.Frame();  // past the first fall, pools warm
  const double allocs = bench::AllocationsPerCall(120, [&] { board.Frame(); });
  for (auto _ : rState) board.Frame();
  rState.counters["allocs_per_frame"] = allocs;
}

void BM_EngineFrame(benchmark::State& rState) { RunBoard<EngineBoard>(rState); }
void BM_BareBox2D(benchmark::State& rState) { RunBoard<BareBoard>(rState); }
BENCHMARK(BM_EngineFrame)->Arg(50)->Arg(200)->Arg(501)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2D)->Arg(50)->Arg(200)->Arg(501)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& rRuns) override {
    for (const Run& r : rRuns) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(rRuns);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"50", "200", "501"}) {
    auto e = reporter.Times.find(std::string("BM_EngineFrame/") + n);
    auto b = reporter.Times.find(std::string("BM_BareBox2D/") + n);
    if (e != reporter.Times.end() && b != reporter.Times.end())
      std::printf("ratio engine/bare at %s balls: %.3f\n", n, e->second / b->second);
  }
  return 0;
}
