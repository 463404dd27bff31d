/*
 * Runs a scene's Box2D world and turns its contacts into component hooks. Step works in a fixed
 * order: objects moved by game code are pushed into their bodies, Box2D advances, awake bodies are
 * written back to their transforms, and the contacts queued by the listener are dispatched last.
 * The dirty list, the moving list and the queued events hold plain pointers, so an object or body
 * has to be taken off its list (Forget, RemoveMoving) before it is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Time.h"
#include "engine/physics/BroadPhasePairs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SameSines.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Hands its own address to the world as contact listener, so it must not move while the world
// lives; the owner keeps it on the heap for that.
struct PhysicsWorld::Box2D : b2ContactListener {
  explicit Box2D(PhysicsWorld& rOwner) : Owner(rOwner), World(b2Vec2(0, -9.81f)) { World.SetContactListener(this); }
  void BeginContact(b2Contact* pContact) override;

  PhysicsWorld& Owner;
  b2World World;
};

PhysicsWorld::PhysicsWorld() : mBox2D(std::make_unique<Box2D>(*this)) {
  UseBroadPhasePairs();
  UseSameSines();
  // Each layer starts out colliding with all sixteen, itself included.
  mMasks.fill(0xFFFF);
  mEvents.reserve(256);
  mDispatching.reserve(256);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& rScene) {
  // The scene's bodies are only ever a PhysicsWorld: nothing else makes them.
  if (!rScene.Bodies()) rScene.SetBodies(std::make_unique<PhysicsWorld>());
  return static_cast<PhysicsWorld&>(*rScene.Bodies());
}

b2World& PhysicsWorld::World() { return mBox2D->World; }

Vector2 PhysicsWorld::Gravity() const {
  b2Vec2 g = mBox2D->World.GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 rGravity) { mBox2D->World.SetGravity(b2Vec2(rGravity.x, rGravity.y)); }

void PhysicsWorld::SetLayerCollision(int nLayerA, int nLayerB, bool bCollide) {
  assert(ValidLayer(nLayerA) && ValidLayer(nLayerB) && "physics layer out of range");
  // Both directions are written so that the table stays symmetric. SetLayerCollision(2, 5, false)
  // on fresh masks clears bit 5 of mask 2 (0xFFFF to 0xFFDF) and bit 2 of mask 5 (0xFFFB).
  auto set = [&](int a, int b) {
    uint16_t bit = static_cast<uint16_t>(1u << b);
    auto& mask = mMasks[static_cast<size_t>(a)];
    mask = bCollide ? static_cast<uint16_t>(mask | bit) : static_cast<uint16_t>(mask & ~bit);
  };
  set(nLayerA, nLayerB);
  set(nLayerB, nLayerA);
}

bool PhysicsWorld::LayersCollide(int nLayerA, int nLayerB) const {
  assert(ValidLayer(nLayerA) && ValidLayer(nLayerB) && "physics layer out of range");
  return (mMasks[static_cast<size_t>(nLayerA)] >> nLayerB) & 1u;
}

void PhysicsWorld::Step() {
  SyncMoved();
  mBox2D->World.Step(Time::kDeltaTime, kVelocityIterations, kPositionIterations);
  WriteBack();
  Dispatch();
}

void PhysicsWorld::CountBody(GameObject& rObject, int nDelta) { rObject.mPhysicsCount += nDelta; }

void PhysicsWorld::BodyGone() {
  b2World& world = mBox2D->World;
  // A locked world is in the middle of its own step and cannot be replaced under it.
  if (world.GetBodyCount() != 0 || world.IsLocked()) return;
  // Gravity is carried over by hand because a new Box2D starts at its default. References got from
  // World() before this point dangle afterwards.
  const b2Vec2 gravity = world.GetGravity();
  mBox2D = std::make_unique<Box2D>(*this);
  mBox2D->World.SetGravity(gravity);
}

void PhysicsWorld::MarkDirty(GameObject& rObject) {
  // The flag mirrors membership of mDirty, so an object moved many times between steps is listed
  // and synced once.
  if (rObject.mPhysicsDirty) return;
  rObject.mPhysicsDirty = true;
  mDirty.push_back(&rObject);
}

void PhysicsWorld::Forget(GameObject& rObject) {
  std::erase(mDirty, &rObject);
  rObject.mPhysicsDirty = false;
}

void PhysicsWorld::AddMoving(Rigidbody& rBody) {
  // A body may already be listed, for example when SetType turns an enabled kinematic body
  // dynamic, and must not be written back twice.
  if (std::find(mMoving.begin(), mMoving.end(), &rBody) == mMoving.end()) mMoving.push_back(&rBody);
}

void PhysicsWorld::RemoveMoving(Rigidbody& rBody) { std::erase(mMoving, &rBody); }

void PhysicsWorld::SyncMoved() {
  for (GameObject* obj : mDirty) {
    obj->mPhysicsDirty = false;
    for (size_t i = 0; i < obj->ComponentCount(); ++i) {
      Component& c = obj->ComponentAt(i);
      if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        rb->SyncFromTransform();
      } else if (auto* col = dynamic_cast<Collider*>(&c)) {
        if (col->OwnsBody()) col->SyncFromTransform();
      }
    }
  }
  mDirty.clear();
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* rb : mMoving) {
    b2Body* body = rb->Body();
    // Sleeping bodies are skipped, so a board at rest costs no transform updates.
    if (!body || !body->IsEnabled() || !body->IsAwake()) continue;
    const b2Vec2& p = body->GetPosition();
    // Box2D's angle is in radians and the transform's in degrees: 1.5708 becomes about 90.
    rb->GetTransform().SetWorldPoseFromPhysics({p.x, p.y}, body->GetAngle() / kDegToRad);
  }
}

void PhysicsWorld::Box2D::BeginContact(b2Contact* pContact) {
  b2Fixture* fa = pContact->GetFixtureA();
  b2Fixture* fb = pContact->GetFixtureB();
  auto* a = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
  if (!a || !b) return;
  // One sensor among the two fixtures is enough to make the whole contact a trigger entry. Point
  // and normal are copied now because the contact may have changed or gone by the time of
  // Dispatch.
  Event e{a, b, fa->IsSensor() || fb->IsSensor(), {}, {}};
  if (!e.Sensor) {
    b2WorldManifold manifold;
    pContact->GetWorldManifold(&manifold);
    e.Point = {manifold.points[0].x, manifold.points[0].y};
    e.Normal = {manifold.normal.x, manifold.normal.y};
  } else {
    // Box2D computes no contact points for sensors, so the position of B's body stands in and the
    // normal stays zero.
    const b2Vec2& p = fb->GetBody()->GetPosition();
    e.Point = {p.x, p.y};
  }
  Owner.mEvents.push_back(e);
}

namespace {
template <class Fn>
void ForLiveComponents(GameObject& rObject, Fn&& rFn) {
  // Hooks can switch components on and off, so activity is tested right before each call and the
  // count is read afresh each round.
  for (size_t i = 0; i < rObject.ComponentCount(); ++i) {
    Component& c = rObject.ComponentAt(i);
    if (c.IsActiveAndEnabled()) rFn(c);
  }
}
}  // namespace

void PhysicsWorld::Dispatch() {
  // The swap leaves mEvents with the emptied buffer of the last dispatch, so both vectors keep
  // their capacity from step to step. The colliders named in the events must stay alive until the
  // loop is done.
  mDispatching.swap(mEvents);
  mEventsLastStep = mDispatching.size();
  for (const Event& e : mDispatching) {
    GameObject& ga = e.A->GetGameObject();
    GameObject& gb = e.B->GetGameObject();
    if (e.Sensor) {
      ForLiveComponents(ga, [&](Component& c) { c.OnTriggerEnter(*e.B); });
      ForLiveComponents(gb, [&](Component& c) { c.OnTriggerEnter(*e.A); });
    } else {
      Collision forA{e.B, e.B->AttachedRigidbody(), e.Point, e.Normal};
      ForLiveComponents(ga, [&](Component& c) { c.OnCollisionEnter(forA); });
      // The stored normal runs from A to B, so B gets it reversed: if A is told (1, 0), B is told
      // (-1, 0).
      Collision forB{e.A, e.A->AttachedRigidbody(), e.Point, e.Normal * -1.0f};
      ForLiveComponents(gb, [&](Component& c) { c.OnCollisionEnter(forB); });
    }
  }
  mDispatching.clear();
}

}  // namespace engine

// Box2D times every stage of every step (and every time-of-impact search)
// for its profile, with a clock read at each end: a tenth of a busy board's
// step on its own. Nothing here reads the profile, so these definitions,
// which the dynamic linker prefers to the library's own, make the timer free.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
