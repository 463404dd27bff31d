/*
 * Turns a collider's settings and transform into Box2D fixtures, on the body of a Rigidbody or on
 * a static body of its own. Enabling runs Create, which works out the frame and filter and leaves
 * the shapes to the derived AddShapes. Disabling removes the fixtures but keeps an own body for
 * the next time; OnDestroy gives it up. Setters go through Rebuild, which removes and creates
 * again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A point of the collider's own space in the frame of its body.
b2Vec2 ToBody(Vector2 rPoint, Vector2 rOffset, Vector2 rScale, float rRotation) {
  // Scale, then turn, then shift: (1, 0) with scale (2, 2), a quarter turn and offset (3, 0) lands
  // on (3, 2).
  float x = rPoint.x * rScale.x, y = rPoint.y * rScale.y;
  float c = std::cos(rRotation), s = std::sin(rRotation);
  return b2Vec2(rOffset.x + c * x - s * y, rOffset.y + s * x + c * y);
}
}  // namespace

// Its own clean-up, not a derived one: the derived part is gone by now.
Collider::~Collider() { Collider::OnDestroy(); }

void Collider::OnEnable() { Create(); }

void Collider::SetLayer(int nLayer) {
  assert(PhysicsWorld::ValidLayer(nLayer) && "physics layer out of range");
  mLayer = nLayer;
  Rebuild();
}

void Collider::OnDisable() { DestroyFixtures(); }

// May run again from the destructor, where the cleared fields leave nothing to do.
void Collider::OnDestroy() {
  DestroyFixtures();
  if (mOwnBody && mBody) {
    PhysicsWorld& physics = PhysicsWorld::Of(GetGameObject().GetScene());
    physics.World().DestroyBody(mBody);
    physics.CountBody(GetGameObject(), -1);
    physics.BodyGone();
  }
  mBody = nullptr;
  mOwnBody = false;
  mAttached = nullptr;
}

// Box2D frees a body's fixtures along with it, so the pointers are dropped here, not destroyed.
void Collider::ForgetBody() {
  mFixtures.clear();
  mBody = nullptr;
  mAttached = nullptr;
}

void Collider::Rebuild() {
  // While disabled, a new setting waits in its field for Create. Box2D forbids adding or removing
  // fixtures during its callbacks, so settings must not change from inside one.
  if (!IsActiveAndEnabled()) return;
  DestroyFixtures();
  Create();
}

// Takes over position and rotation only; a new scale needs a Rebuild.
void Collider::SyncFromTransform() {
  if (!mOwnBody || !mBody) return;
  Transform& t = GetTransform();
  Vector3 p = t.Position();
  mBody->SetTransform(b2Vec2(p.x, p.y), t.Rotation() * kDegToRad);
}

void Collider::Create() {
  if (!mFixtures.empty()) return;
  GameObject& go = GetGameObject();
  PhysicsWorld& physics = PhysicsWorld::Of(go.GetScene());
  Transform& t = GetTransform();
  Vector3 scale3 = t.LossyScale();
  // A mirrored object has a negative scale, which would give a negative radius or box size.
  Vector2 scale{std::fabs(scale3.x), std::fabs(scale3.y)};
  Vector2 offset;
  float rotation = 0;
  Rigidbody* rb = go.GetComponentInParent<Rigidbody>();
  if (rb) {
    mAttached = rb;
    mBody = rb->EnsureBody();
    mOwnBody = false;
    if (&rb->GetGameObject() != &go) {
      Transform& bt = rb->GetTransform();
      offset = bt.InverseTransformPoint(t.Position()).XY();
      // A body at 30 degrees with a child at 75 gives 45, passed on in radians.
      rotation = (t.Rotation() - bt.Rotation()) * kDegToRad;
    }
  } else {
    mAttached = nullptr;
    if (!mBody) {
      b2BodyDef def;
      def.type = b2_staticBody;
      mBody = physics.World().CreateBody(&def);
      mOwnBody = true;
      physics.CountBody(go, +1);
    }
    // Needed for a kept body too, as the object may have moved while disabled.
    SyncFromTransform();
  }
  b2FixtureDef def;
  def.density = mDensity;
  def.friction = mFriction;
  def.restitution = mBounciness;
  def.isSensor = mIsTrigger;
  // One bit per layer: layer 3 gives 8.
  def.filter.categoryBits = static_cast<uint16_t>(1u << mLayer);
  def.filter.maskBits = physics.LayerMask(mLayer);
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  AddShapes(mFixtures, *mBody, def, offset, scale, rotation);
}

void Collider::DestroyFixtures() {
  if (mBody) {
    for (b2Fixture* f : mFixtures) mBody->DestroyFixture(f);
  }
  mFixtures.clear();
}

void CircleCollider::AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                               Vector2 rScale, float rRotation) {
  b2CircleShape shape;
  shape.m_p = ToBody(Offset(), rOffset, rScale, rRotation);
  // A Box2D circle can't be stretched, so the larger scale wins: radius 0.5 at scale (2, 3)
  // becomes 1.5.
  shape.m_radius = mRadius * std::max(rScale.x, rScale.y);
  b2FixtureDef def = rDef;
  def.shape = &shape;
  // CreateFixture clones the shape, so a local one is enough.
  rOut.push_back(rBody.CreateFixture(&def));
}

void BoxCollider::AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                            Vector2 rScale, float rRotation) {
  b2PolygonShape shape;
  shape.SetAsBox(mSize.x * 0.5f * rScale.x, mSize.y * 0.5f * rScale.y, ToBody(Offset(), rOffset, rScale, rRotation),
                 rRotation);
  b2FixtureDef def = rDef;
  def.shape = &shape;
  rOut.push_back(rBody.CreateFixture(&def));
}

void PolygonCollider::AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                                Vector2 rScale, float rRotation) {
  if (mPoints.size() < 3) return;
  b2Vec2 points[b2_maxPolygonVertices];
  // Points past Box2D's limit are left out, which also keeps the fixed array from overflowing.
  int count = static_cast<int>(std::min<size_t>(mPoints.size(), b2_maxPolygonVertices));
  for (int i = 0; i < count; ++i)
    points[i] = ToBody(mPoints[static_cast<size_t>(i)] + Offset(), rOffset, rScale, rRotation);
  b2PolygonShape shape;
  shape.Set(points, count);
  b2FixtureDef def = rDef;
  def.shape = &shape;
  rOut.push_back(rBody.CreateFixture(&def));
}

void EdgeCollider::AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                             Vector2 rScale, float rRotation) {
  // Starting at 1 pairs each point with the one before: four points make three fixtures, none or
  // one make none. The line closes only if the last point repeats the first.
  for (size_t i = 1; i < mPoints.size(); ++i) {
    b2EdgeShape shape;
    shape.SetTwoSided(ToBody(mPoints[i - 1] + Offset(), rOffset, rScale, rRotation),
                      ToBody(mPoints[i] + Offset(), rOffset, rScale, rRotation));
    b2FixtureDef def = rDef;
    def.shape = &shape;
    rOut.push_back(rBody.CreateFixture(&def));
  }
}

}  // namespace engine
