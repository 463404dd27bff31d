#pragma once
// A reset pin: starts each attempt in its reset form; hitting that brings
// back every knocked-out pin at once and turns it into a plain pin until the
// level starts again.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class ResetPin : public engine::Component {
 public:
  engine::GameObject* PinColliderObj = nullptr;    // the plain form
  engine::GameObject* ResetColliderObj = nullptr;  // the reset form

  void OnStartLevel();      // reset form
  void ResetPinCollider();  // plain form
  void ResetAllCollider();  // plain form back, once the reset form has been hit

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
