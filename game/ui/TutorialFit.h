#pragma once
// Keeps the drag hint's line clear of the board: on each new level it takes
// the nearest place to its home where no pin or star lies under it,
// so the hint never hides the pieces the player is about to aim at.
#include "engine/scene/Component.h"

class TutorialFit : public engine::Component {
 public:
  static constexpr float kMaxDrop = 360;  // reference pixels below home, at most
  static constexpr float kMaxRise = 80;   // and above it, short of the spawn point
  static constexpr float kStep = 10;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Place();
  float mHomeY = 0;
  int mPlacedLevel = -1;
};
