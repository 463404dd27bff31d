#pragma once
// Pointer feedback: a mark that follows the primary pointer on a layer
// measured in screen pixels with its origin at the screen's centre, and
// replays its animation ("play") at each press and fades ("release") when
// the press ends.
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

class PlayMouse : public engine::Component {
 public:
  engine::Animator* Anim = nullptr;

 protected:
  void Update() override;
};
