#pragma once
// Placeholder until the play-field controller lands; the engineer building
// the play field replaces this file.
#include "engine/scene/Component.h"

class DropGame : public engine::Component {
 public:
  static DropGame* Instance;
  void Initialize();

 protected:
  void Awake() override { Instance = this; }
};
