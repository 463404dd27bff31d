#pragma once
// A 2D physics body on a scene object. Colliders on the same object or its
// children attach to it; the object's transform follows the body.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  explicit Rigidbody(BodyType eType) : mType(eType) {}
  ~Rigidbody() override;

  BodyType Type() const { return mType; }
  void SetType(BodyType eType);
  Vector2 Velocity() const;
  void SetVelocity(Vector2 rVelocity);
  float AngularVelocity() const;
  void SetAngularVelocity(float rRadiansPerSecond);
  float GravityScale() const { return mGravityScale; }
  void SetGravityScale(float rScale);
  bool FixedRotation() const { return mFixedRotation; }
  void SetFixedRotation(bool bValue);
  float LinearDamping() const { return mLinearDamping; }
  void SetLinearDamping(float rValue);
  // Continuous collision against other moving bodies too (fast small balls).
  bool Bullet() const { return mBullet; }
  void SetBullet(bool bValue);

  b2Body* Body() const { return mBody; }
  b2Body* EnsureBody();  // creates the body now if it does not exist yet
  // Moves the body to its object's transform (after the object was moved).
  void SyncFromTransform();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  BodyType mType = BodyType::Dynamic;
  Vector2 mVelocity;  // kept while there is no body yet
  float mAngularVelocity = 0;
  float mGravityScale = 1;
  float mLinearDamping = 0;
  bool mFixedRotation = false;
  bool mBullet = false;
  b2Body* mBody = nullptr;
};

}  // namespace engine
