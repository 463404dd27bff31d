#pragma once
// A star's trigger: collected by the first ball that touches it, once per
// attempt. It sits on an object of its own so that its Star keeps listening
// while it is switched off.
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

class StarCollider : public engine::Component {
 public:
  void Show();
  bool Collected() const { return mCollect; }

 protected:
  void OnTriggerEnter(engine::Collider& rOther) override;

 private:
  bool mCollect = false;
};
