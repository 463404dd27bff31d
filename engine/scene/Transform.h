#pragma once
// Position, rotation about z (degrees) and scale of a scene object, relative
// to its parent. World values are computed from the parent chain on demand.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& rOwner) : mOwner(&rOwner) {}

  GameObject& GetGameObject() const { return *mOwner; }
  Transform* Parent() const;

  Vector3 LocalPosition() const { return mLocalPosition; }
  void SetLocalPosition(Vector3 rPosition);
  float LocalRotation() const { return mLocalRotation; }
  void SetLocalRotation(float rDegrees);
  Vector3 LocalScale() const { return mLocalScale; }
  void SetLocalScale(Vector3 rScale);

  Vector3 Position() const;
  void SetPosition(Vector3 rPosition);
  float Rotation() const;
  void SetRotation(float rDegrees);
  Vector3 LossyScale() const;

  Vector3 TransformPoint(Vector3 rLocal) const;
  Vector3 InverseTransformPoint(Vector3 rWorld) const;

  // Used by physics to write a body's pose back without marking it moved.
  void SetWorldPoseFromPhysics(Vector2 rPosition, float rDegrees);

 private:
  void Changed();

  GameObject* mOwner;
  Vector3 mLocalPosition{};
  float mLocalRotation = 0;
  Vector3 mLocalScale{1, 1, 1};
};

}  // namespace engine
