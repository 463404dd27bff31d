#pragma once
// Builds a level's object tree from its checked data: the Level component on
// the root and, below it, one object tree per piece with the components,
// colliders and drawing that piece kind needs.
#include "engine/scene/GameObject.h"
#include "game/play/LevelData.h"

class LevelBuilder {
 public:
  static void Build(const LevelData& rData, engine::GameObject& rRoot);
};
