/*
 * Keeps the screen's size, safe area and pixel scale in variables shared by the whole program.
 */
#include "engine/core/Screen.h"

namespace engine {

namespace {
int gWidth = 1080;
int gHeight = 1920;
Rect gSafe{0, 0, 1080, 1920};
float gPixelsPerPoint = 1;
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }

// Call this before SetSafeArea, or the area set there is lost.
void Screen::SetSize(int nWidth, int nHeight) {
  gWidth = nWidth;
  gHeight = nHeight;
  gSafe = Rect{0, 0, static_cast<float>(nWidth), static_cast<float>(nHeight)};
}

Rect Screen::SafeArea() { return gSafe; }
void Screen::SetSafeArea(Rect rArea) { gSafe = rArea; }

float Screen::PixelsPerPoint() { return gPixelsPerPoint; }
// Zero, negative and NaN values become 1, so the scale stays positive.
void Screen::SetPixelsPerPoint(float rValue) { gPixelsPerPoint = rValue > 0 ? rValue : 1; }

}  // namespace engine
