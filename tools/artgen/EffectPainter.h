#pragma once
// Particles. Most are white or grey so the game can tint them; confetti
// and the coin keep their own colours.
#include <vector>

#include "Sprite.h"

class EffectPainter {
 public:
  std::vector<Sprite> Paint() const;
};
