#pragma once
// The root of a level: its ball budget and its target box.
#include "engine/scene/Component.h"

class TargetBox;

class Level : public engine::Component {
 public:
  int BallCount = 1;            // balls per attempt, 1 to the number of ball icons
  TargetBox* Target = nullptr;  // the box the outcome is decided by

  void StartLevel();
  // Balls the target still wants; 0 for a level without a target.
  int GetTargetNumber() const;
};
