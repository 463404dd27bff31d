#include "game/play/LevelBuilder.h"

void LevelBuilder::Build(const LevelData& /*rData*/, engine::GameObject& /*rRoot*/) {}
