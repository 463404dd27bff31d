/*
 * Stops the body that hits it; a contact without a rigidbody is ignored.
 */
#include "game/play/TargetCollider.h"

#include "engine/physics/Rigidbody.h"

void TargetCollider::OnCollisionEnter(const engine::Collision& rCollision) {
  if (rCollision.OtherRigidbody) rCollision.OtherRigidbody->SetVelocity({0, 0});
}
