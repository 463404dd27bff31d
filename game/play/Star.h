#pragma once
// A star: brought back by every level start or restart.
#include "engine/scene/Component.h"
#include "game/play/StarCollider.h"

class Star : public engine::Component {
 public:
  StarCollider* Collider = nullptr;

  void ResetStar();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
