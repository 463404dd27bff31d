#pragma once
// A stopping contact: whatever body touches it loses its velocity, then
// moves on under gravity and later contacts.
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

class TargetCollider : public engine::Component {
 protected:
  void OnCollisionEnter(const engine::Collision& rCollision) override;
};
