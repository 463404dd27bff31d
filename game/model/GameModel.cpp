/*
 * Passes each switch through Read and Write to the player's preferences and keeps no copy, so a
 * change made elsewhere in the store shows at the next read.
 */
#include "game/model/GameModel.h"

#include "engine/services/Services.h"
#include "game/core/PlayerPrefManager.h"

bool GameModel::Read(const char* pKey) { return PlayerPrefManager::Instance().GetBool(pKey, true); }

void GameModel::Write(const char* pKey, bool bValue) {
  // A missing key already reads as true, so switching a setting on in a fresh store saves nothing,
  // while switching it off does.
  if (Read(pKey) != bValue) PlayerPrefManager::Instance().SaveBool(pKey, bValue);
}

bool GameModel::MusicEnable() const { return Read(MusicKey); }
void GameModel::SetMusicEnable(bool bValue) { Write(MusicKey, bValue); }
bool GameModel::SoundEnable() const { return Read(SoundKey); }
void GameModel::SetSoundEnable(bool bValue) { Write(SoundKey, bValue); }
bool GameModel::VibrateEnable() const { return Read(VibrateKey); }
void GameModel::SetVibrateEnable(bool bValue) { Write(VibrateKey, bValue); }
bool GameModel::RateEnable() const { return Read(RateKey); }
void GameModel::SetRateEnable(bool bValue) { Write(RateKey, bValue); }

void GameModel::Vibrate() {
  if (VibrateEnable()) engine::Services::Device().Vibrate();
}
