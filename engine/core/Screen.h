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
  // Screen pixels to a point of the window (a CSS pixel in a browser, about
  // 1/160 inch on a phone): what a finger's reach is measured in. 1 until
  // a window says otherwise.
  static float PixelsPerPoint();
  static void SetPixelsPerPoint(float rValue);
};

}  // namespace engine
