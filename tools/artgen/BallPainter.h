#pragma once
// The 27 ball skins: each a pattern on a unit sphere, lit and outlined the
// same way so they read as one family.
#include <vector>

#include "Sprite.h"
#include "TextPainter.h"

class BallPainter {
 public:
  static constexpr int kSize = 96;
  static constexpr int kSkinCount = 27;

  explicit BallPainter(TextPainter& rText) : mText(rText) {}
  // Sprites "ball_0" .. "ball_26".
  std::vector<Sprite> Paint();

 private:
  TextPainter& mText;
};
