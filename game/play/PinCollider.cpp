/*
 * Sounds a pin's touch, lights the pin through UnitManager, then switches off the object it sits
 * on.
 */
#include "game/play/PinCollider.h"

#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/play/UnitManager.h"

void PinCollider::OnCollisionEnter(const engine::Collision& /*rCollision*/) {
  engine::Services::Audio().Play("Collide");
  UnitManager::LightUp(GetGameObject());
  GetGameObject().SetActive(false);
}
