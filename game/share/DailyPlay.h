#pragma once
// Plays today's daily board (DailyBoard, the date from the device) as a
// shared board: no coins, none of the forty levels' progress. Its shots fly
// at exact aims (DropGame::ExactAims), so a win is told as a result code:
// the day's board with the player's shots as its proof, which opens like any
// share code and replays to the very same run on either build. A win
// counts towards the streak (PlayerModel) and keeps the day's best result.
#include <string>
#include <vector>

#include "game/play/DropGame.h"
#include "game/share/ShareCode.h"

class DailyPlay {
 public:
  static int Today();
  // Whether the board was put on (false: no pool, told as a toast).
  static bool Start();
  // The streak as of today, and today's best result code (empty when not won today).
  static int Streak();
  static std::string TodaysResult();

  // A run's shots as a proof: the frames between shots the way
  // ShareProof replays them (each aim takes three frames, its release last).
  static std::vector<ShareCode::Shot> ProofOf(const std::vector<DropGame::AimedShot>& rShots);
  // And back: a result code's shots as DropGame::WatchShots plays them.
  static std::vector<DropGame::AimedShot> ShotsOf(const std::vector<ShareCode::Shot>& rProof);
  // The result code of rShots on day nDay's board; empty when it cannot be made.
  static std::string ResultCode(int nDay, const std::vector<DropGame::AimedShot>& rShots);
};
