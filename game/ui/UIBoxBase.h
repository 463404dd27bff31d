#pragma once
// Base of every screen. A screen that fills itself from the models overrides
// ShowBox, fills, then calls the base to switch itself on; one with clean-up
// overrides HideBox and calls the base.
#include "engine/scene/Component.h"

class UIBoxBase : public engine::Component {
 public:
  virtual void Init() {}
  virtual void ShowBox();  // switches the screen's own object on
  virtual void HideBox();  // switches it off
  void ShowBoxEnd() {}
};
