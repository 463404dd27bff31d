#pragma once
// A subtract box: refilled by every level start or restart.
#include "engine/scene/Component.h"
#include "game/play/SubBoxCollider.h"

class SubBox : public engine::Component {
 public:
  SubBoxCollider* SubCollider = nullptr;

  void ResetBox();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
