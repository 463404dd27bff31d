/*
 * While enabled, answers each level start by making its collider, if set, collectable again.
 */
#include "game/play/Star.h"

#include "game/core/GameEvent.h"

void Star::ResetStar() {
  if (Collider) Collider->Show();
}

void Star::OnEnable() { GameEvent::OnStartLevel.Add(this, &Star::ResetStar); }

void Star::OnDisable() { GameEvent::OnStartLevel.Remove(this, &Star::ResetStar); }
