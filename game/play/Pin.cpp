/*
 * Switches the pin's collider object back on at three game events. The component sits on the
 * parent object, so knocking the collider out leaves it subscribed.
 */
#include "game/play/Pin.h"

#include "game/core/GameEvent.h"

void Pin::ResetPinCollider() {
  if (PinColliderObj) PinColliderObj->SetActive(true);
}

void Pin::OnEnable() {
  GameEvent::OnStartLevel.Add(this, &Pin::ResetPinCollider);
  GameEvent::OnResetPin.Add(this, &Pin::ResetPinCollider);
  GameEvent::OnResetAllPin.Add(this, &Pin::ResetPinCollider);
}

void Pin::OnDisable() {
  GameEvent::OnStartLevel.Remove(this, &Pin::ResetPinCollider);
  GameEvent::OnResetPin.Remove(this, &Pin::ResetPinCollider);
  GameEvent::OnResetAllPin.Remove(this, &Pin::ResetPinCollider);
}
