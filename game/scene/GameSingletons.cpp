/*
 * Puts the game's process-wide objects back to a fresh state between runs, leaving each class to
 * do its own reset.
 */
#include "game/scene/GameSingletons.h"

#include "game/core/PlayerPrefManager.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"
#include "game/play/HintLine.h"
#include "game/services/ComplianceManager.h"
#include "game/share/WinShare.h"
#include "game/util/SpriteManager.h"

// The first six reset through static calls; HintLine and WinShare are reset in place, on the
// object Instance() returns.
void GameSingletons::ResetAll() {
  Model::ResetForTests();
  GameConfig::ResetForTests();
  AssemblyManager::ResetForTests();
  SpriteManager::ResetForTests();
  PlayerPrefManager::ResetForTests();
  ComplianceManager::ResetForTests();
  HintLine::Instance().Reset();
  WinShare::Instance().Reset();
}
