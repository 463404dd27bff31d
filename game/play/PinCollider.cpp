/*
 * Plays the hit sound, then switches off the object it sits on.
 */
#include "game/play/PinCollider.h"

#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"

void PinCollider::OnCollisionEnter(const engine::Collision& /*rCollision*/) {
  engine::Services::Audio().Play("Collide");
  GetGameObject().SetActive(false);
}
