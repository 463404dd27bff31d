/*
 * While enabled, hands each level start to the collider's Show, which restores the full count.
 */
#include "game/play/SubBox.h"

#include "game/core/GameEvent.h"

void SubBox::ResetBox() {
  if (SubCollider) SubCollider->Show();
}

void SubBox::OnEnable() { GameEvent::OnStartLevel.Add(this, &SubBox::ResetBox); }

void SubBox::OnDisable() { GameEvent::OnStartLevel.Remove(this, &SubBox::ResetBox); }
