#pragma once
// Interface art: icons, stretchable buttons and panels, the banner, the
// press marker and the big play button of the cover.
#include <vector>

#include "Sprite.h"

class UiPainter {
 public:
  static constexpr int kIcon = 96;

  std::vector<Sprite> Paint() const;

 private:
  std::vector<Sprite> Icons() const;
  std::vector<Sprite> Frames() const;
  std::vector<Sprite> Switches() const;
};
