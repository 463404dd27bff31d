#pragma once
// Shrinks a centred panel, as a whole, when the screen is too short or too
// narrow for it in the canvas's reference pixels (a 3:4 tablet shows only
// 1440 of them in height); on phones it stays at its own size. Fitted each
// time the panel is switched on, so a screen shown after a resize fits too.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class PanelFit : public engine::Component {
 public:
  // Room kept free around the panel, in reference pixels.
  engine::Vector2 Margin{40, 120};

  void Fit();

 protected:
  void OnEnable() override { Fit(); }
};
