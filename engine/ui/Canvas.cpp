#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Screen.h"

namespace engine {

Rect Canvas::PixelRect() const {
  return Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float CanvasScaler::ScaleFactor() const {
  if (mReference.x <= 0 || mReference.y <= 0) return 1;
  float w = std::log2(static_cast<float>(Screen::Width()) / mReference.x);
  float h = std::log2(static_cast<float>(Screen::Height()) / mReference.y);
  return std::exp2(w + (h - w) * mMatch);
}

}  // namespace engine
