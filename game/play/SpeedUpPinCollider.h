#pragma once
// On a pin's collider object in place of PinCollider: knocked out like any
// pin, and the ball that hit it leaves 2.5 times as fast.
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

class SpeedUpPinCollider : public engine::Component {
 public:
  static constexpr float kSpeedUpFactor = 2.5f;

 protected:
  void OnCollisionEnter(const engine::Collision& rCollision) override;
};
