#pragma once
// The close button of the desktop's stand-in video: a press released over
// the button closes the video.
#include <functional>

#include "engine/ui/Selectable.h"

class AdVideoCloseButton : public engine::Selectable {
 public:
  std::function<void()> OnClick;

  void OnPointerUp(const engine::UIPointerEvent& rEvent) override;
};
