#pragma once
// On a pin's collider object: the first contact knocks the object out.
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

class PinCollider : public engine::Component {
 protected:
  void OnCollisionEnter(const engine::Collision& rCollision) override;
};
