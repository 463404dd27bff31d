#include "game/model/PlayerModel.h"

#include "game/core/GameConst.h"
#include "game/core/PlayerPrefManager.h"

namespace {
PlayerPrefManager& Prefs() { return PlayerPrefManager::Instance(); }
}  // namespace

// A damaged store (a level below 1, a skin that does not exist) reads as the
// first level and the first skin: loading "Level0" left the board blank on
// every launch with no way out, and a missing skin drew the balls as blank
// squares. Levels past the last are already taken back to 1 by the loader.
int PlayerModel::CurLevel() const {
  const int level = Prefs().GetInt(CurLevelKey, 1);
  return level >= 1 ? level : 1;
}

void PlayerModel::SetCurLevel(int nValue) {
  if (CurLevel() != nValue) Prefs().SaveInt(CurLevelKey, nValue);
}

int PlayerModel::MaxLevel() const {
  const int level = Prefs().GetInt(MaxLevelKey, 1);
  return level >= 1 ? level : 1;
}

void PlayerModel::SetMaxLevel(int nValue) { Prefs().SaveInt(MaxLevelKey, nValue); }

int PlayerModel::PlayerCoin() const { return Prefs().GetInt(PlayerCoinKey, 0); }

void PlayerModel::SetPlayerCoin(int nValue) { Prefs().SaveInt(PlayerCoinKey, nValue); }

void PlayerModel::AddPlayerCoin(int nDelta) { Prefs().AddInt(PlayerCoinKey, nDelta); }

int PlayerModel::BallSpriteID() const {
  const int skin = Prefs().GetInt(BallSpriteIDKey, 0);
  const bool known = skin >= 0 && (!GameConst::Instance || skin < GameConst::Instance->MaxBallSpriteCount);
  return known ? skin : 0;
}

void PlayerModel::SetBallSpriteID(int nValue) {
  if (BallSpriteID() != nValue) Prefs().SaveInt(BallSpriteIDKey, nValue);
}

bool PlayerModel::RateComplete() const { return Prefs().GetBool(RateCompleteKey, false); }

void PlayerModel::SetRateComplete(bool bValue) { Prefs().SaveBool(RateCompleteKey, bValue); }

bool PlayerModel::RatePromptShown() const { return Prefs().GetBool(RatePromptShownKey, false); }

void PlayerModel::SetRatePromptShown(bool bValue) { Prefs().SaveBool(RatePromptShownKey, bValue); }

bool PlayerModel::PieceHintSeen(int nKind) const { return Prefs().GetBool(IndexedKey(PieceHintSeenKey, nKind), false); }

void PlayerModel::SetPieceHintSeen(int nKind) { Prefs().SaveBool(IndexedKey(PieceHintSeenKey, nKind), true); }

int PlayerModel::GetLevelStar(int nLevelID) const { return Prefs().GetInt(IndexedKey(LevelStarKey, nLevelID), 0); }

void PlayerModel::SetLevelStar(int nLevelID, int nValue) {
  Prefs().SaveInt(IndexedKey(LevelStarKey, nLevelID), nValue);
}

bool PlayerModel::GetBallSpriteLockState(int nIndex) const {
  if (nIndex == 0) return false;
  return Prefs().GetBool(IndexedKey(BallSpriteLockStateKey, nIndex), true);
}

void PlayerModel::SetBallSpriteLockState(int nIndex) {
  Prefs().SaveBool(IndexedKey(BallSpriteLockStateKey, nIndex), false);
}
