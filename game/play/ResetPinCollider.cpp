#include "game/play/ResetPinCollider.h"

#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/play/UnitManager.h"
#include "game/core/GameEvent.h"

void ResetPinCollider::OnCollisionEnter(const engine::Collision& /*rCollision*/) {
  engine::Services::Audio().Play("Collide");
  UnitManager::LightUp(GetGameObject());
  // Off first: the reset pin that was hit must find its reset form gone when
  // the event reaches it, and turn into its plain form at once.
  GetGameObject().SetActive(false);
  GameEvent::OnResetAllPin.Raise();
}
