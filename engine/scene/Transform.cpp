/*
 * Converts between local and world pose by walking the parent chain recursively; no world value is
 * cached, so a query costs more the deeper the object sits. Setters store local values, taking
 * world input through the parent first, and then report to the owning object through Changed. The
 * physics write-back stores the same way but skips that report.
 */
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// A zero scale has no inverse; that axis comes back as 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0; }
}  // namespace

Transform* Transform::Parent() const {
  GameObject* parent = mOwner->Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(Vector3 rPosition) {
  mLocalPosition = rPosition;
  Changed();
}

void Transform::SetLocalRotation(float rDegrees) {
  mLocalRotation = rDegrees;
  Changed();
}

void Transform::SetLocalScale(Vector3 rScale) {
  mLocalScale = rScale;
  Changed();
}

Vector3 Transform::Position() const {
  Transform* parent = Parent();
  return parent ? parent->TransformPoint(mLocalPosition) : mLocalPosition;
}

void Transform::SetPosition(Vector3 rPosition) {
  Transform* parent = Parent();
  mLocalPosition = parent ? parent->InverseTransformPoint(rPosition) : rPosition;
  Changed();
}

float Transform::Rotation() const {
  Transform* parent = Parent();
  return parent ? parent->Rotation() + mLocalRotation : mLocalRotation;
}

void Transform::SetRotation(float rDegrees) {
  Transform* parent = Parent();
  mLocalRotation = parent ? rDegrees - parent->Rotation() : rDegrees;
  Changed();
}

Vector3 Transform::LossyScale() const {
  Transform* parent = Parent();
  if (!parent) return mLocalScale;
  Vector3 p = parent->LossyScale();
  return {p.x * mLocalScale.x, p.y * mLocalScale.y, p.z * mLocalScale.z};
}

Vector3 Transform::TransformPoint(Vector3 rLocal) const {
  // Scale, rotate, translate, then hand the result up. With scale 2, rotation 90 and position (5,
  // 0), local (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
  float rad = mLocalRotation * kDegToRad;
  float c = std::cos(rad), s = std::sin(rad);
  float x = rLocal.x * mLocalScale.x, y = rLocal.y * mLocalScale.y;
  Vector3 q{c * x - s * y + mLocalPosition.x, s * x + c * y + mLocalPosition.y,
            rLocal.z * mLocalScale.z + mLocalPosition.z};
  Transform* parent = Parent();
  return parent ? parent->TransformPoint(q) : q;
}

Vector3 Transform::InverseTransformPoint(Vector3 rWorld) const {
  Transform* parent = Parent();
  // Undoes TransformPoint in reverse order, so the outermost ancestor is undone first.
  Vector3 q = parent ? parent->InverseTransformPoint(rWorld) : rWorld;
  q = q - mLocalPosition;
  float rad = -mLocalRotation * kDegToRad;
  float c = std::cos(rad), s = std::sin(rad);
  return {SafeDiv(c * q.x - s * q.y, mLocalScale.x), SafeDiv(s * q.x + c * q.y, mLocalScale.y),
          SafeDiv(q.z, mLocalScale.z)};
}

void Transform::SetWorldPoseFromPhysics(Vector2 rPosition, float rDegrees) {
  Transform* parent = Parent();
  // Physics is flat, so the current world z is kept; it must be read before mLocalPosition is
  // overwritten.
  Vector3 world{rPosition.x, rPosition.y, Position().z};
  mLocalPosition = parent ? parent->InverseTransformPoint(world) : world;
  mLocalRotation = parent ? rDegrees - parent->Rotation() : rDegrees;
}

void Transform::Changed() { mOwner->TransformChanged(); }

}  // namespace engine
