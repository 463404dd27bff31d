#include "game/play/ResetPin.h"

#include "game/core/GameEvent.h"

void ResetPin::OnStartLevel() {
  if (ResetColliderObj) ResetColliderObj->SetActive(true);
  if (PinColliderObj) PinColliderObj->SetActive(false);
}

void ResetPin::ResetPinCollider() {
  if (ResetColliderObj) ResetColliderObj->SetActive(false);
  if (PinColliderObj) PinColliderObj->SetActive(true);
}

// A reset form still standing stays; once it has been hit (switched off by
// its contact), the plain form comes back like any pin.
void ResetPin::ResetAllCollider() {
  if (ResetColliderObj && !ResetColliderObj->ActiveInHierarchy()) ResetPinCollider();
}

void ResetPin::OnEnable() {
  GameEvent::OnStartLevel.Add(this, &ResetPin::OnStartLevel);
  GameEvent::OnResetPin.Add(this, &ResetPin::ResetAllCollider);
  GameEvent::OnResetAllPin.Add(this, &ResetPin::ResetAllCollider);
}

void ResetPin::OnDisable() {
  GameEvent::OnStartLevel.Remove(this, &ResetPin::OnStartLevel);
  GameEvent::OnResetPin.Remove(this, &ResetPin::ResetAllCollider);
  GameEvent::OnResetAllPin.Remove(this, &ResetPin::ResetAllCollider);
}
