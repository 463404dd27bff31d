#pragma once
// The screen as the game sees it: pixel size and safe area (the part not
// covered by notches or rounded corners). Settable, to emulate phones.
#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Setting the size resets the safe area to the whole screen.
  static void SetSize(int nWidth, int nHeight);
  // x, y from the bottom left, in pixels.
  static Rect SafeArea();
  static void SetSafeArea(Rect rArea);
};

}  // namespace engine
