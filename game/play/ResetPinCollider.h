#pragma once
// On a reset pin's reset form: knocked out, then it brings every pin back by
// raising GameEvent::OnResetAllPin.
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

class ResetPinCollider : public engine::Component {
 protected:
  void OnCollisionEnter(const engine::Collision& rCollision) override;
};
