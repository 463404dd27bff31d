#pragma once
// One named picture bound for an atlas.
#include <optional>
#include <string>
#include <utility>

#include "Canvas.h"

// 9-slice insets in pixels: the parts that keep their size when stretched.
struct Border {
  int L = 0, R = 0, T = 0, B = 0;
};

struct Sprite {
  std::string Name;
  Canvas Image;
  std::optional<Border> Slice;
};

inline Sprite MakeSprite(std::string rName, Canvas image) { return {std::move(rName), std::move(image), {}}; }
inline Sprite MakeSliced(std::string rName, Canvas image, Border border) {
  return {std::move(rName), std::move(image), border};
}
