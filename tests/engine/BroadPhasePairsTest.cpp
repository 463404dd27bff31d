/*
 * Runs the same crowded Box2D scene twice, once with the engine's broad-phase pair search and once
 * with Box2D's own, and demands identical bits after every step. Board builds the world and turns
 * each step into a list of floats; the test collects 400 such lists per run and compares them
 * afterwards. The switch is global, so it is set before each board is built and left enabled at
 * the end.
 */
#include "engine/physics/BroadPhasePairs.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A busy board: pins and walls, a swinging kinematic paddle, a sensor, a few
// dynamic crates that balls bounce off, and hundreds of balls that pass
// through each other, rained in at the top again as they fall out.
struct Board {
  b2World World{b2Vec2(0, -30)};
  std::vector<b2Body*> Moving;

  Board() {
    // One fixture definition serves the whole board, so settings carry over from shape to shape.
    // Pointing it at local shapes is fine because CreateFixture clones the shape.
    b2FixtureDef fd;
    fd.restitution = 0.5f;
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 14; ++col) {
        b2BodyDef bd;
        bd.position.Set(-4.2f + col * 0.65f + (row % 2) * 0.32f, 7 - row * 0.8f);
        b2CircleShape pin;
        pin.m_radius = 0.1f;
        fd.shape = &pin;
        World.CreateBody(&bd)->CreateFixture(&fd);
      }
    }
    for (float x : {-5.4f, 5.4f}) {
      b2BodyDef bd;
      bd.position.Set(x, 0);
      b2PolygonShape wall;
      wall.SetAsBox(0.1f, 20);
      fd.shape = &wall;
      World.CreateBody(&bd)->CreateFixture(&fd);
    }
    b2BodyDef paddle;
    paddle.type = b2_kinematicBody;
    paddle.position.Set(0, -6);
    paddle.angularVelocity = 2;
    b2PolygonShape bar;
    bar.SetAsBox(2, 0.1f);
    fd.shape = &bar;
    Moving.push_back(World.CreateBody(&paddle));
    Moving.back()->CreateFixture(&fd);
    b2FixtureDef sensor = fd;
    b2PolygonShape zone;
    // The zone sits off its body's centre, at (3, -3), and the body turns like the paddle, so the
    // sensor sweeps round and keeps gaining and losing contacts.
    zone.SetAsBox(1, 1, b2Vec2(3, -3), 0);
    sensor.shape = &zone;
    sensor.isSensor = true;
    World.CreateBody(&paddle)->CreateFixture(&sensor);
    for (int i = 0; i < 6; ++i) {
      b2BodyDef crate;
      crate.type = b2_dynamicBody;
      crate.position.Set(-3 + i * 1.2f, 9);
      b2PolygonShape box;
      box.SetAsBox(0.2f, 0.2f);
      fd.shape = &box;
      fd.density = 1;
      Moving.push_back(World.CreateBody(&crate));
      Moving.back()->CreateFixture(&fd);
    }
    // Copied after the crates set the density, so balls have density 1 too.
    b2FixtureDef ball = fd;
    ball.filter.categoryBits = 2;
    // The mask is 0xFFFD, which lacks the balls' own category 2: two balls never make a contact,
    // while the other fixtures, with the default category 1, still do.
    ball.filter.maskBits = 0xFFFF & ~2;
    for (int i = 0; i < 300; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      // 37 and 90 share no factor, so the column runs through 90 different values before it
      // repeats, from x = -4.5 to 4.4.
      bd.position.Set(-4.5f + (i * 37 % 90) * 0.1f, 9 + (i % 10) * 0.35f);
      bd.linearVelocity.Set((i % 7) - 3.0f, 0);
      b2CircleShape shape;
      shape.m_radius = 0.15f;
      ball.shape = &shape;
      Moving.push_back(World.CreateBody(&bd));
      Moving.back()->CreateFixture(&ball);
    }
  }

  // Positions, angles and velocities of what moves, and the contacts in
  // the world's order, as raw bits.
  std::vector<float> Step() {
    World.Step(1.0f / 60, 8, 3);
    std::vector<float> state;
    for (b2Body* body : Moving) {
      // Moved between steps, since Box2D forbids it while the world is stepping. The velocity is
      // kept, and 0.9 draws x towards the middle.
      if (body->GetPosition().y < -12) body->SetTransform(b2Vec2(body->GetPosition().x * 0.9f, 10), 0);
      const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
      state.insert(state.end(), {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()});
    }
    // Two floats per contact after six per moving body, so lists of different length mean a
    // different number of contacts.
    for (b2Contact* c = World.GetContactList(); c; c = c->GetNext()) {
      state.push_back(static_cast<float>(c->GetFixtureA()->GetBody()->GetPosition().x));
      state.push_back(c->IsTouching() ? 1.0f : 0.0f);
    }
    return state;
  }
};

TEST(BroadPhasePairsTest, SimulatesBitForBitAsBox2DsOwnSearch) {
  std::vector<std::vector<float>> ours, box2d;
  for (bool enabled : {true, false}) {
    engine::SetBroadPhasePairsEnabled(enabled);
    auto board = std::make_unique<Board>();
    auto& out = enabled ? ours : box2d;
    for (int step = 0; step < 400; ++step) out.push_back(board->Step());
  }
  // Stands before the comparison because a failed ASSERT leaves the test at once, which would
  // leave the switch off for later tests.
  engine::SetBroadPhasePairsEnabled(true);
  for (size_t step = 0; step < ours.size(); ++step) {
    ASSERT_EQ(ours[step].size(), box2d[step].size()) << "contacts differ at step " << step;
    // Comparing bytes is stricter than comparing floats: 0 and -0 differ. The size check above
    // must come first, as memcmp reads the same length from both lists.
    ASSERT_EQ(std::memcmp(ours[step].data(), box2d[step].data(), ours[step].size() * sizeof(float)), 0)
        << "state differs at step " << step;
  }
}

}  // namespace
