#include "game/core/GameConst.h"

GameConst* GameConst::Instance = nullptr;

// Cleared with its scene so that a later scene never reaches a dead one.
GameConst::~GameConst() {
  if (Instance == this) Instance = nullptr;
}

void GameConst::Awake() { Instance = this; }
