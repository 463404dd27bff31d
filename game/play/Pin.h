#pragma once
// A plain pin: knocked out by the first touch, back when the shot is over,
// when a reset pin is hit, and when the level starts or restarts.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class Pin : public engine::Component {
 public:
  engine::GameObject* PinColliderObj = nullptr;  // carries the solid collider and its contact component

  void ResetPinCollider();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
