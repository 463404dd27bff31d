#include "game/play/SpeedUpPinCollider.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"

void SpeedUpPinCollider::OnCollisionEnter(const engine::Collision& rCollision) {
  engine::Services::Audio().Play("Collide");
  GetGameObject().SetActive(false);
  // The velocity is the one after the bounce off this pin: same direction, faster.
  if (engine::Rigidbody* rb = rCollision.OtherRigidbody) rb->SetVelocity(rb->Velocity() * kSpeedUpFactor);
}
