#pragma once
// The player's progress. Nothing is kept in memory: every property reads or
// writes the store, which is the only copy. Values are stored as given;
// callers keep them in range.
#include <string>

#include "game/model/ModelBase.h"

class PlayerModel : public ModelBase {
 public:
  int CurLevel() const;          // default 1
  void SetCurLevel(int nValue);  // writes only on a change
  int MaxLevel() const;          // highest unlocked level, default 1
  void SetMaxLevel(int nValue);
  int PlayerCoin() const;  // default 0
  void SetPlayerCoin(int nValue);
  // A credit (or, below zero, a charge) added in one step of the store: two
  // copies of the game crediting at once both count, and a run that could
  // not read the store adds to what it holds instead of replacing it. Kept
  // within the int range.
  void AddPlayerCoin(int nDelta);
  int BallSpriteID() const;          // selected skin, default 0
  void SetBallSpriteID(int nValue);  // writes only on a change
  bool RateComplete() const;         // default false
  void SetRateComplete(bool bValue);
  // Whether the rating prompt has been offered; it is offered once.
  bool RatePromptShown() const;  // default false
  void SetRatePromptShown(bool bValue);
  // Whether the first-time hint of piece kind n has been shown.
  bool PieceHintSeen(int nKind) const;  // default false
  void SetPieceHintSeen(int nKind);

  // The daily board: the days in a row it was won, up to its last win
  // (kept while that was today or yesterday; else 0), and the result code
  // of that day's best win (the player's shots, to share). A win is
  // recorded in one save.
  int DailyStreak(int nToday) const;
  int DailyLastWon() const;  // a day number (engine::Date), default -1: never
  std::string DailyResult() const;
  void RecordDailyWin(int nDay, int nStars, const std::string& rResultCode);

  int GetLevelStar(int nLevelID) const;
  void SetLevelStar(int nLevelID, int nValue);  // the last write wins
  // True while the skin is locked. Skin 0 is always unlocked and never gets a key.
  bool GetBallSpriteLockState(int nIndex) const;
  // Unlocks the skin; there is no way back.
  void SetBallSpriteLockState(int nIndex);

 private:
  static constexpr const char* CurLevelKey = "cur_level";
  static constexpr const char* PlayerCoinKey = "player_coin";
  static constexpr const char* LevelStarKey = "level_star";
  static constexpr const char* MaxLevelKey = "max_level";
  static constexpr const char* BallSpriteIDKey = "ball_sprite_id";
  static constexpr const char* BallSpriteLockStateKey = "ball_sprite_lock_state";
  static constexpr const char* RateCompleteKey = "rate_complete";
  static constexpr const char* RatePromptShownKey = "rate_prompt_shown";
  static constexpr const char* PieceHintSeenKey = "piece_hint_seen";
  static constexpr const char* DailyStreakKey = "daily_streak";
  static constexpr const char* DailyLastWonKey = "daily_last_won";
  static constexpr const char* DailyResultKey = "daily_result";
  static constexpr const char* DailyResultStarsKey = "daily_result_stars";

  // Indexed keys append the number with no separator: "level_star12".
  static std::string IndexedKey(const char* pKey, int nIndex) { return pKey + std::to_string(nIndex); }
};
