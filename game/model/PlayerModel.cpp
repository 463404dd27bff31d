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

int PlayerModel::DailyStreak(int nToday) const {
  const int last = DailyLastWon();
  if (last != nToday && last != nToday - 1) return 0;  // a day was missed
  const int streak = Prefs().GetInt(DailyStreakKey, 0);
  return streak >= 1 ? streak : 1;  // a damaged count still has the day won
}

int PlayerModel::DailyLastWon() const { return Prefs().GetInt(DailyLastWonKey, -1); }

std::string PlayerModel::DailyResult() const { return Prefs().GetString(DailyResultKey, ""); }

void PlayerModel::RecordDailyWin(int nDay, int nStars, const std::string& rResultCode) {
  const int last = DailyLastWon();
  // Another win on the same day is no new day: it only takes the result's
  // place when it has as many stars or more. A win after a missed day
  // starts the count again.
  if (last == nDay && nStars < Prefs().GetInt(DailyResultStarsKey, 0)) return;
  const int streak = last == nDay ? DailyStreak(nDay) : last == nDay - 1 ? DailyStreak(nDay) + 1 : 1;
  Prefs().SaveTogether([&] {
    Prefs().SaveInt(DailyStreakKey, streak);
    Prefs().SaveInt(DailyLastWonKey, nDay);
    Prefs().SaveString(DailyResultKey, rResultCode);
    Prefs().SaveInt(DailyResultStarsKey, nStars);
  });
}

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
