/*
 * Ties a scene object to a Box2D body that exists only while it is needed. The settings live in
 * members that outlast the body: setters write the member and also the body if there is one, and
 * EnsureBody builds the next body from the members. Enabling creates, places and switches on the
 * body; disabling saves its motion and destroys it. PhysicsWorld is told of each change, since it
 * keeps the list of moving bodies and restarts an empty world.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
b2BodyType ToBox2D(BodyType eType) {
  switch (eType) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
  }
  return b2_dynamicBody;
}
}  // namespace

// Does nothing if the body has already gone with OnDisable; otherwise the object and its scene
// must still be reachable here.
Rigidbody::~Rigidbody() { Rigidbody::OnDestroy(); }

b2Body* Rigidbody::EnsureBody() {
  if (mBody) return mBody;
  Transform& t = GetTransform();
  Vector3 p = t.Position();
  b2BodyDef def;
  def.type = ToBox2D(mType);
  def.position.Set(p.x, p.y);
  def.angle = t.Rotation() * kDegToRad;
  // Created switched off, so a body asked for early takes no part in the simulation until
  // OnEnable.
  def.enabled = false;
  def.gravityScale = mGravityScale;
  def.fixedRotation = mFixedRotation;
  def.bullet = mBullet;
  def.linearDamping = mLinearDamping;
  def.linearVelocity.Set(mVelocity.x, mVelocity.y);
  def.angularVelocity = mAngularVelocity;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  mBody = PhysicsWorld::Of(GetGameObject().GetScene()).World().CreateBody(&def);
  PhysicsWorld::Of(GetGameObject().GetScene()).CountBody(GetGameObject(), +1);
  return mBody;
}

void Rigidbody::SyncFromTransform() {
  if (!mBody) return;
  Transform& t = GetTransform();
  Vector3 p = t.Position();
  mBody->SetTransform(b2Vec2(p.x, p.y), t.Rotation() * kDegToRad);
}

void Rigidbody::OnEnable() {
  EnsureBody();
  // The body may have been made earlier and the object moved since, so it is placed before it is
  // switched on and can touch anything.
  SyncFromTransform();
  mBody->SetEnabled(true);
  // Static bodies are not moved by the step, so they need no writing back.
  if (mType != BodyType::Static) PhysicsWorld::Of(GetGameObject().GetScene()).AddMoving(*this);
}

// The body goes with the object's activity, and a new one is made when it
// comes back: a body kept switched off holds its place in Box2D's lists,
// and a body that comes back would meet the world in an order a new one
// never does. Its motion is kept for the new one.
void Rigidbody::OnDisable() {
  if (mBody) {
    const b2Vec2& v = mBody->GetLinearVelocity();
    mVelocity = {v.x, v.y};
    mAngularVelocity = mBody->GetAngularVelocity();
  }
  OnDestroy();
}

void Rigidbody::OnDestroy() {
  if (!mBody) return;
  // The colliders on this body lose their fixtures with it.
  for (b2Fixture* f = mBody->GetFixtureList(); f; f = f->GetNext()) {
    if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer)) c->ForgetBody();
  }
  auto& physics = PhysicsWorld::Of(GetGameObject().GetScene());
  physics.RemoveMoving(*this);
  physics.World().DestroyBody(mBody);
  mBody = nullptr;
  physics.CountBody(GetGameObject(), -1);
  // Comes last because it may replace the whole Box2D world; mBody is already null by then.
  physics.BodyGone();
}

void Rigidbody::SetType(BodyType eType) {
  if (mType == eType) return;
  mType = eType;
  if (!mBody) return;
  mBody->SetType(ToBox2D(eType));
  // While the component is disabled the moving list is left alone; OnEnable adds the body later
  // according to mType.
  if (IsActiveAndEnabled()) {
    auto& physics = PhysicsWorld::Of(GetGameObject().GetScene());
    if (eType == BodyType::Static)
      physics.RemoveMoving(*this);
    else
      physics.AddMoving(*this);
  }
}

Vector2 Rigidbody::Velocity() const {
  // With a body, Box2D's value is the current one: gravity and collisions change it without
  // touching mVelocity.
  if (!mBody) return mVelocity;
  b2Vec2 v = mBody->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vector2 rVelocity) {
  mVelocity = rVelocity;
  if (mBody) mBody->SetLinearVelocity(b2Vec2(rVelocity.x, rVelocity.y));
}

float Rigidbody::AngularVelocity() const { return mBody ? mBody->GetAngularVelocity() : mAngularVelocity; }

// In radians per second, unlike the transform's rotation, which is in degrees.
void Rigidbody::SetAngularVelocity(float rRadiansPerSecond) {
  mAngularVelocity = rRadiansPerSecond;
  if (mBody) mBody->SetAngularVelocity(rRadiansPerSecond);
}

void Rigidbody::SetGravityScale(float rScale) {
  mGravityScale = rScale;
  if (mBody) mBody->SetGravityScale(rScale);
}

void Rigidbody::SetFixedRotation(bool bValue) {
  mFixedRotation = bValue;
  // Box2D also zeroes the body's spin when this flag changes.
  if (mBody) mBody->SetFixedRotation(bValue);
}

void Rigidbody::SetLinearDamping(float rValue) {
  mLinearDamping = rValue;
  if (mBody) mBody->SetLinearDamping(rValue);
}

void Rigidbody::SetBullet(bool bValue) {
  mBullet = bValue;
  if (mBody) mBody->SetBullet(bValue);
}

}  // namespace engine
