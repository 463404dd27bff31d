#include "game/play/DestroyPin.h"

#include "game/core/GameEvent.h"

void DestroyPin::ResetPinCollider() {
  if (PinColliderObj) PinColliderObj->SetActive(true);
}

// Not on OnResetPin: the end of a shot does not bring a destroy pin back.
void DestroyPin::OnEnable() {
  GameEvent::OnStartLevel.Add(this, &DestroyPin::ResetPinCollider);
  GameEvent::OnResetAllPin.Add(this, &DestroyPin::ResetPinCollider);
}

void DestroyPin::OnDisable() {
  GameEvent::OnStartLevel.Remove(this, &DestroyPin::ResetPinCollider);
  GameEvent::OnResetAllPin.Remove(this, &DestroyPin::ResetPinCollider);
}
