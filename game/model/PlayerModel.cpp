#include "game/model/PlayerModel.h"

#include "game/core/PlayerPrefManager.h"

namespace {
PlayerPrefManager& Prefs() { return PlayerPrefManager::Instance(); }
}  // namespace

int PlayerModel::CurLevel() const { return Prefs().GetInt(CurLevelKey, 1); }

void PlayerModel::SetCurLevel(int nValue) {
  if (CurLevel() != nValue) Prefs().SaveInt(CurLevelKey, nValue);
}

int PlayerModel::MaxLevel() const { return Prefs().GetInt(MaxLevelKey, 1); }

void PlayerModel::SetMaxLevel(int nValue) { Prefs().SaveInt(MaxLevelKey, nValue); }

int PlayerModel::PlayerCoin() const { return Prefs().GetInt(PlayerCoinKey, 0); }

void PlayerModel::SetPlayerCoin(int nValue) { Prefs().SaveInt(PlayerCoinKey, nValue); }

int PlayerModel::BallSpriteID() const { return Prefs().GetInt(BallSpriteIDKey, 0); }

void PlayerModel::SetBallSpriteID(int nValue) {
  if (BallSpriteID() != nValue) Prefs().SaveInt(BallSpriteIDKey, nValue);
}

bool PlayerModel::RateComplete() const { return Prefs().GetBool(RateCompleteKey, false); }

void PlayerModel::SetRateComplete(bool bValue) { Prefs().SaveBool(RateCompleteKey, bValue); }

int PlayerModel::GetLevelStar(int nLevelID) const { return Prefs().GetInt(IndexedKey(LevelStarKey, nLevelID), 0); }

void PlayerModel::SetLevelStar(int nLevelID, int nValue) { Prefs().SaveInt(IndexedKey(LevelStarKey, nLevelID), nValue); }

bool PlayerModel::GetBallSpriteLockState(int nIndex) const {
  if (nIndex == 0) return false;
  return Prefs().GetBool(IndexedKey(BallSpriteLockStateKey, nIndex), true);
}

void PlayerModel::SetBallSpriteLockState(int nIndex) {
  Prefs().SaveBool(IndexedKey(BallSpriteLockStateKey, nIndex), false);
}
