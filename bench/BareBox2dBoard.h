#pragma once
// The physics benchmarks' board as bare Box2D: 290 pins, two walls, four
// sensor boxes and falling balls that come back at the top, the same bodies
// the engine's board builds. Shared by physics_bench (the engine against it,
// with the engine's pair search, which replaces Box2D's in any program that
// links the engine) and box2d_stock_bench (Box2D as it ships).
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace bench {

using engine::Random;

constexpr float kWidth = 10.8f, kHeight = 19.2f;
constexpr float kPinRadius = 0.1f, kBallRadius = 0.15f, kBounce = 0.5f;
constexpr int kBallLayer = 1;

// The staggered grid of 290 pins, 20 rows of 15 and 14 centred between the
// walls: the edge pins stand 0.65 from the walls' inner faces, more than two
// ball diameters, so no ball wedges there and falls asleep.
inline std::vector<b2Vec2> PinPositions() {
  constexpr float kSpacing = 0.65f;
  std::vector<b2Vec2> out;
  for (int row = 0; row < 20; ++row) {
    const int count = row % 2 ? 14 : 15;
    for (int col = 0; col < count; ++col) {
      float x = (col - (count - 1) / 2.0f) * kSpacing;
      float y = kHeight / 2 - 2 - row * 0.8f;
      out.emplace_back(x, y);
    }
  }
  return out;
}

inline b2Vec2 TopSpot(Random& rRandom) {
  return b2Vec2(rRandom.Range(-kWidth / 2 + 0.3f, kWidth / 2 - 0.3f), kHeight / 2 - 0.5f);
}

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
  int AwakeBalls() const {
    int n = 0;
    for (b2Body* b : Balls) n += b->IsAwake();
    return n;
  }
};

}  // namespace bench
