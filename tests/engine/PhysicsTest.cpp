/*
 * Runs small scenes frame by frame and checks what the physics leaves behind: hook calls, bounce
 * velocity, positions, layer filtering and repeatability. Scenes are filled inside Build, MakeBall
 * supplies the dynamic body, and RunFrame moves the simulation on. TriggerCounter and ContactProbe
 * only record what their hooks were given, so the expectations are checked in the test body after
 * a frame has ended. RunRain reduces a whole run to one number, so that two runs can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <box2d/box2d.h>

#include "engine/loop/FrameLoop.h"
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

class TriggerCounter : public Component {
 public:
  int Entries = 0;
  Collider* Last = nullptr;

 protected:
  void OnTriggerEnter(Collider& rOther) override {
    ++Entries;
    Last = &rOther;
  }
};

class ContactProbe : public Component {
 public:
  int Contacts = 0;
  Vector2 OtherVelocity;
  // Starts as true, so the test's expectation of false can hold only if the hook ran and found the
  // world unlocked.
  bool WorldLocked = true;

 protected:
  void OnCollisionEnter(const Collision& rCollision) override {
    ++Contacts;
    // Box2D keeps its world locked while it steps, so an unlocked world here shows that the hook
    // was called outside the step.
    WorldLocked = engine::PhysicsWorld::Of(GetGameObject().GetScene()).World().IsLocked();
    if (rCollision.OtherRigidbody) OtherVelocity = rCollision.OtherRigidbody->Velocity();
  }
};

GameObject& MakeBall(Scene& rScene, Vector3 rAt, float rBounce = 0, float rGravityScale = 1) {
  GameObject& ball = rScene.CreateObject("Ball");
  ball.SetTag("Ball");
  ball.GetTransform().SetPosition(rAt);
  auto& rb = ball.AddComponent<Rigidbody>(BodyType::Dynamic);
  rb.SetGravityScale(rGravityScale);
  auto& col = ball.AddComponent<CircleCollider>(0.2f);
  col.SetBounciness(rBounce);
  return ball;
}

TEST(PhysicsTest, TriggerEntryIsReportedAgainAfterReactivation) {
  Scene scene;
  GameObject* sensor = nullptr;
  TriggerCounter* counter = nullptr;
  scene.Build([&] {
    sensor = &scene.CreateObject("Sensor");
    sensor->AddComponent<BoxCollider>(Vector2{2, 2}).SetIsTrigger(true);
    counter = &sensor->AddComponent<TriggerCounter>();
    MakeBall(scene, {0, 0, 0}, 0, 0);  // floats inside the sensor
  });
  // Five frames of unbroken overlap must count as one entry, not one per frame.
  for (int i = 0; i < 5; ++i) engine::RunFrame(scene);
  EXPECT_EQ(counter->Entries, 1);
  ASSERT_NE(counter->Last, nullptr);
  EXPECT_TRUE(counter->Last->CompareTag("Ball"));
  sensor->SetActive(false);
  engine::RunFrame(scene);
  sensor->SetActive(true);
  for (int i = 0; i < 5; ++i) engine::RunFrame(scene);
  EXPECT_EQ(counter->Entries, 2);
}

TEST(PhysicsTest, ContactHookRunsAfterTheStepWithTheBouncedVelocity) {
  Scene scene;
  ContactProbe* probe = nullptr;
  scene.Build([&] {
    GameObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -1, 0});
    floor.AddComponent<BoxCollider>(Vector2{10, 0.5f}).SetBounciness(1);
    probe = &floor.AddComponent<ContactProbe>();
    MakeBall(scene, {0, 1, 0}, 1);
  });
  // Stopping at the first contact makes the later count of 1 show that the hook ran once in that
  // frame; the 120 frames bound the wait if the ball never lands.
  for (int i = 0; i < 120 && probe->Contacts == 0; ++i) engine::RunFrame(scene);
  ASSERT_EQ(probe->Contacts, 1);
  EXPECT_FALSE(probe->WorldLocked);
  EXPECT_GT(probe->OtherVelocity.y, 1.0f) << "the hook sees the velocity after the bounce";
}

TEST(PhysicsTest, SwitchedOffObjectsNeitherCollideNorMove) {
  Scene scene;
  GameObject* ball = nullptr;
  scene.Build([&] { ball = &MakeBall(scene, {0, 0, 0}); });
  engine::RunFrame(scene);
  ball->SetActive(false);
  float y = ball->GetTransform().Position().y;
  for (int i = 0; i < 30; ++i) engine::RunFrame(scene);
  EXPECT_FLOAT_EQ(ball->GetTransform().Position().y, y);
  // Moved while off, it comes back where it was put.
  ball->GetTransform().SetPosition({3, 4, 0});
  ball->SetActive(true);
  engine::RunFrame(scene);
  EXPECT_NEAR(ball->GetTransform().Position().x, 3, 1e-4);
  // The y bound is looser than the x bound because gravity already pulls on the ball in the frame
  // that follows its return.
  EXPECT_NEAR(ball->GetTransform().Position().y, 4, 0.05);
}

// The shared generator is seeded before anything is drawn from it, so the balls' starting places
// depend on nSeed alone.
uint64_t RunRain(uint64_t nSeed) {
  Random::Shared().Seed(nSeed);
  Scene scene;
  std::vector<GameObject*> balls;
  scene.Build([&] {
    for (int i = 0; i < 30; ++i) {
      GameObject& pin = scene.CreateObject("Pin");
      // Six columns and five rows, one unit apart: pin 0 sits at (-2.5, -2) and pin 29 at (2.5,
      // 2).
      pin.GetTransform().SetPosition({static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 2, 0});
      pin.AddComponent<CircleCollider>(0.1f).SetBounciness(0.5f);
    }
    for (int i = 0; i < 20; ++i) {
      Vector2 p = Random::Shared().InsideUnitCircle();
      // Balls start with x from -2 to 2 and y from 4 to 6, above the top row of pins at y = 2.
      balls.push_back(&MakeBall(scene, {p.x * 2, 5 + p.y, 0}, 0.5f));
    }
  });
  for (int i = 0; i < 300; ++i) engine::RunFrame(scene);
  uint64_t hash = 1469598103934665603ull;
  for (GameObject* b : balls) {
    Vector3 p = b->GetTransform().Position();
    uint32_t bits[2];
    // The exact bits go into the hash, not rounded values, so a difference in the last bit of one
    // coordinate counts as a different result.
    std::memcpy(&bits[0], &p.x, 4);
    std::memcpy(&bits[1], &p.y, 4);
    for (uint32_t v : bits) hash = (hash ^ v) * 1099511628211ull;
  }
  return hash;
}

TEST(PhysicsTest, SameSeedSameResult) {
  EXPECT_EQ(RunRain(42), RunRain(42));
  EXPECT_NE(RunRain(42), RunRain(43));
}

TEST(PhysicsTest, LayersThatDoNotCollidePassThrough) {
  Scene scene;
  GameObject* ball = nullptr;
  engine::PhysicsWorld::Of(scene).SetLayerCollision(1, 1, false);
  scene.Build([&] {
    GameObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -1, 0});
    floor.AddComponent<BoxCollider>(Vector2{10, 0.5f}).SetLayer(1);
    ball = &MakeBall(scene, {0, 0, 0});
    ball->GetComponent<CircleCollider>()->SetLayer(1);
  });
  for (int i = 0; i < 60; ++i) engine::RunFrame(scene);
  // The floor is centred at y = -1, so a ball below -2 has fallen through it and not come to rest
  // on top.
  EXPECT_LT(ball->GetTransform().Position().y, -2);
}

}  // namespace
