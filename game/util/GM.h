#pragma once
// Debug component that grants coins; a debug build wires AddItem to a control.
#include "engine/scene/Component.h"
#include "game/util/EGMType.h"

class GM : public engine::Component {
 public:
  EGMType GMType = EGMType::AddItem;  // not consulted yet
  int AddItemID = 0;                  // not consulted yet
  int AddItemCount = 0;

  // Adds AddItemCount to the player's coins, stopping at the int limits.
  void AddItem();
};
