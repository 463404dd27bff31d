#pragma once
// A subtract box's trigger: swallows every ball that enters, counting down
// from SubNumber, and disappears when the count reaches zero. With SubNumber
// 0 it never disappears (a drain).
#include "engine/physics/Collider.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"

class SubBoxCollider : public engine::Component {
 public:
  int SubNumber = 1;
  engine::Text* TxNumber = nullptr;  // "-{remaining}"

  void Show();
  int RemainNumber() const { return mSubNumber; }

 protected:
  void OnTriggerEnter(engine::Collider& rOther) override;

 private:
  int mSubNumber = 0;
};
