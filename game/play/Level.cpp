/*
 * Passes a level's start and target count queries to its target box, if it has one.
 */
#include "game/play/Level.h"

#include "game/play/TargetBox.h"

void Level::StartLevel() {
  if (Target) Target->Initialize();
}

int Level::GetTargetNumber() const { return Target ? Target->GetTargetNumber() : 0; }
