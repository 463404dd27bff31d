/*
 * Tracks the canvases that are switched on in one process-wide list and works out how a reference
 * size scales to the screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"

namespace engine {

namespace {
std::vector<Canvas*>& Canvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

Rect Canvas::PixelRect() const {
  return Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

void Canvas::OnEnable() { Canvases().push_back(this); }

void Canvas::OnDisable() { std::erase(Canvases(), this); }

float CanvasScaler::ScaleFactor() const {
  if (mReference.x <= 0 || mReference.y <= 0) return 1;
  // On a 2160x1920 screen with a 1080x1920 reference, w is 1 and h is 0, so a match of 0 gives 2,
  // 0.5 about 1.41, and 1 gives 1.
  float w = std::log2(static_cast<float>(Screen::Width()) / mReference.x);
  float h = std::log2(static_cast<float>(Screen::Height()) / mReference.y);
  return std::exp2(w + (h - w) * mMatch);
}

}  // namespace engine
