#pragma once
// An interface graphic that draws nothing but still catches presses over
// its rectangle: an invisible hit area.
#include "engine/ui/Image.h"

class EmptyGraphic : public engine::Image {
 public:
  EmptyGraphic() { SetInvisible(true); }
};
