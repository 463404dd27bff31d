#pragma once
// The portrait play background and its translucent panel.
#include <vector>

#include "Sprite.h"

class BackgroundPainter {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  // "bg_main" and "bg_panel".
  std::vector<Sprite> Paint() const;
  Canvas Main() const;
  Canvas Panel() const;
};
