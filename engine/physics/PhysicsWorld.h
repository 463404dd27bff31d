#pragma once
// A scene's Box2D world (the scene owns it: Of). Contacts and trigger entries are collected during
// the step and dispatched after it, never inside Box2D's callbacks (the world
// is locked there, and hooks switch objects on and off).
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

class b2World;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public SceneBodies {
 public:
  static constexpr int kLayerCount = 16;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  PhysicsWorld();
  ~PhysicsWorld() override;
  // rScene's world, made with the scene's first body or frame.
  static PhysicsWorld& Of(Scene& rScene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector2 Gravity() const;
  void SetGravity(Vector2 rGravity);

  // Whether colliders on two layers touch; read when a collider is enabled.
  // A layer outside 0 to kLayerCount - 1 is a programmer's error.
  static bool ValidLayer(int nLayer) { return nLayer >= 0 && nLayer < kLayerCount; }
  void SetLayerCollision(int nLayerA, int nLayerB, bool bCollide);
  bool LayersCollide(int nLayerA, int nLayerB) const;
  uint16_t LayerMask(int nLayer) const {
    assert(ValidLayer(nLayer) && "physics layer out of range");
    return mMasks[static_cast<size_t>(nLayer)];
  }

  // One fixed step of Time::kDeltaTime, then the hooks.
  void Step();

  b2World& World();
  size_t ContactEventsLastStep() const { return mEventsLastStep; }

  // Bookkeeping for the physics components and transforms.
  void CountBody(GameObject& rObject, int nDelta);  // a body made (+1) or gone (-1) on rObject
  // Called once a body is destroyed: a world left with none starts again as
  // a new one, so that a board plays the same whatever the world held
  // before (Box2D's tree of proxies, its lists of bodies and contacts keep
  // an order that depends on their history).
  void BodyGone();
  void MarkDirty(GameObject& rObject) override;
  void Forget(GameObject& rObject) override;
  void AddMoving(Rigidbody& rBody);
  void RemoveMoving(Rigidbody& rBody);

 private:
  // The Box2D world and its contact listener, kept out of this header.
  struct Box2D;
  struct Event {
    Collider* A;
    Collider* B;
    bool Sensor;
    Vector2 Point;
    Vector2 Normal;  // from A towards B
  };

  void SyncMoved();
  void WriteBack();
  void Dispatch();

  std::unique_ptr<Box2D> mBox2D;
  std::array<uint16_t, kLayerCount> mMasks;
  std::vector<Event> mEvents;
  std::vector<Event> mDispatching;
  std::vector<GameObject*> mDirty;
  std::vector<Rigidbody*> mMoving;  // live dynamic and kinematic bodies
  size_t mEventsLastStep = 0;
};

}  // namespace engine
