#include "game/play/SpeedUpPinCollider.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/play/UnitManager.h"

void SpeedUpPinCollider::OnCollisionEnter(const engine::Collision& rCollision) {
  engine::Services::Audio().Play("Collide");
  UnitManager::LightUp(GetGameObject());
  GetGameObject().SetActive(false);
  // The velocity is the one after the bounce off this pin: same direction, faster.
  if (engine::Rigidbody* rb = rCollision.OtherRigidbody) rb->SetVelocity(rb->Velocity() * kSpeedUpFactor);
}
