#pragma once
// A trigger that hides a ball for 0.2 s and puts it back at its exit point
// with the velocity it had when it entered. The ball stays in play meanwhile,
// so a shot is not over while one of its balls is inside a portal.
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class PortalBox : public engine::Component {
 public:
  static constexpr double kTeleportSeconds = 0.2;

  engine::Ref<engine::Transform> Target;  // the exit point

  // The delayed second half of a teleport. It does nothing when the ball has
  // left play or been handed out again meanwhile (a restart), and fails,
  // logged, when the level went away with its exit.
  engine::Task Portal(engine::Rigidbody* rRb, engine::Vector2 rVelocity);

 protected:
  void OnTriggerEnter(engine::Collider& rOther) override;
};
