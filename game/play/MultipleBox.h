#pragma once
// A trigger that turns each ball entering it for the first time into
// Multiple balls: the ball itself plus Multiple - 1 copies with its velocity.
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

class MultipleBox : public engine::Component {
 public:
  int ID = 0;        // boxes with the same ID multiply a ball only once between them
  int Multiple = 2;  // balls leaving for each ball entering
  // The moment made visible, each on trigger "trigger" when a ball is
  // multiplied: the box flashes, and its factor pops up out of it. None: not shown.
  engine::Animator* FlashAnim = nullptr;
  engine::Animator* CountAnim = nullptr;

 protected:
  void OnTriggerEnter(engine::Collider& rOther) override;
};
