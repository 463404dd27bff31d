#pragma once
// Base of the 2D colliders. A collider attaches to the Rigidbody on its
// object or the nearest parent; without one it gets a static body of its own.
// A trigger (sensor) reports entries; a solid collider reports new contacts.
// Both switch off with their object, and switching on again while
// overlapping reports the entry again.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return mIsTrigger; }
  void SetIsTrigger(bool bValue) {
    mIsTrigger = bValue;
    Rebuild();
  }
  float Bounciness() const { return mBounciness; }
  void SetBounciness(float rValue) {
    mBounciness = rValue;
    Rebuild();
  }
  float Friction() const { return mFriction; }
  void SetFriction(float rValue) {
    mFriction = rValue;
    Rebuild();
  }
  float Density() const { return mDensity; }
  void SetDensity(float rValue) {
    mDensity = rValue;
    Rebuild();
  }
  int Layer() const { return mLayer; }
  // 0 to PhysicsWorld::kLayerCount - 1; anything else asserts in a debug build.
  void SetLayer(int nLayer);
  Vector2 Offset() const { return mOffset; }
  void SetOffset(Vector2 rOffset) {
    mOffset = rOffset;
    Rebuild();
  }

  // The body this collider moves with, if it has one (not its own static body).
  Rigidbody* AttachedRigidbody() const { return mAttached; }
  b2Body* Body() const { return mBody; }
  bool OwnsBody() const { return mOwnBody; }
  void SyncFromTransform();  // for a collider with its own static body

 protected:
  Collider() = default;
  // Shapes in the body's frame: the object's scale and its offset from the
  // body's object applied.
  virtual void AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                         Vector2 rScale, float rRotation) = 0;
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Rigidbody;
  void Create();
  void DestroyFixtures();
  void ForgetBody();  // the attached body is going away with its fixtures

  bool mIsTrigger = false;
  float mBounciness = 0;
  float mFriction = 0.4f;
  float mDensity = 1;
  int mLayer = 0;
  Vector2 mOffset;
  Rigidbody* mAttached = nullptr;
  b2Body* mBody = nullptr;
  bool mOwnBody = false;
  std::vector<b2Fixture*> mFixtures;
};

class CircleCollider : public Collider {
 public:
  explicit CircleCollider(float rRadius = 0.5f) : mRadius(rRadius) {}
  float Radius() const { return mRadius; }
  void SetRadius(float rRadius) {
    mRadius = rRadius;
    Rebuild();
  }

 protected:
  void AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                 Vector2 rScale, float rRotation) override;

 private:
  float mRadius;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vector2 rSize = {1, 1}) : mSize(rSize) {}
  Vector2 Size() const { return mSize; }
  void SetSize(Vector2 rSize) {
    mSize = rSize;
    Rebuild();
  }

 protected:
  void AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                 Vector2 rScale, float rRotation) override;

 private:
  Vector2 mSize;
};

// A convex polygon of 3 to 8 points (Box2D takes the hull of the points).
class PolygonCollider : public Collider {
 public:
  explicit PolygonCollider(std::vector<Vector2> rPoints = {}) : mPoints(std::move(rPoints)) {}
  const std::vector<Vector2>& Points() const { return mPoints; }
  void SetPoints(std::vector<Vector2> rPoints) {
    mPoints = std::move(rPoints);
    Rebuild();
  }

 protected:
  void AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                 Vector2 rScale, float rRotation) override;

 private:
  std::vector<Vector2> mPoints;
};

// A two-sided polyline: one segment between each pair of neighbouring points.
class EdgeCollider : public Collider {
 public:
  explicit EdgeCollider(std::vector<Vector2> rPoints = {}) : mPoints(std::move(rPoints)) {}
  const std::vector<Vector2>& Points() const { return mPoints; }
  void SetPoints(std::vector<Vector2> rPoints) {
    mPoints = std::move(rPoints);
    Rebuild();
  }

 protected:
  void AddShapes(std::vector<b2Fixture*>& rOut, b2Body& rBody, const b2FixtureDef& rDef, Vector2 rOffset,
                 Vector2 rScale, float rRotation) override;

 private:
  std::vector<Vector2> mPoints;
};

}  // namespace engine
