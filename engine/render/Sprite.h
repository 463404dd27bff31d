#pragma once
// A sprite: a named region of an atlas image. Headless it is only data; the
// front-end loads the image when it first draws it.
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Sprite {
  std::string Name;
  std::string AtlasName;
  std::string ImagePath;      // file of the atlas image
  Rect Frame;                 // pixels in the image, origin top left
  Vector2 Pivot{0.5f, 0.5f};  // 0..1 of the frame
  // 9-slice insets in pixels (left, right, top, bottom); zero for plain sprites.
  float BorderLeft = 0, BorderRight = 0, BorderTop = 0, BorderBottom = 0;
  float PixelsPerUnit = 100;  // native world size = frame / PixelsPerUnit

  Vector2 NativeSize() const { return {Frame.width / PixelsPerUnit, Frame.height / PixelsPerUnit}; }
};

}  // namespace engine
