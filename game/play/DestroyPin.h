#pragma once
// A destroy pin: once knocked out it stays out for the rest of the attempt,
// back only when a reset pin is hit or the level starts or restarts.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class DestroyPin : public engine::Component {
 public:
  engine::GameObject* PinColliderObj = nullptr;

  void ResetPinCollider();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
