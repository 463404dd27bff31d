/*
 * Puts the day's board on the running game and turns a win into a result code. `Start` gives the
 * game a callback; on a win it takes the attempt's shots, has `ResultCode` encode them through
 * `ProofOf`, and records the win with the player model. `ShotsOf` goes the other way, from a
 * code's waits to frames.
 */
#include "game/share/DailyPlay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/model/Model.h"
#include "game/play/LevelLoader.h"
#include "game/share/DailyBoard.h"

namespace {

constexpr int kWonTextId = 142;      // "Daily board won! Streak: {0}"
constexpr int kNoBoardTextId = 145;  // "No daily board today."
// As GameRun::Aim: press, drag, and the release that shoots.
constexpr uint64_t kAimFrames = 3;

}  // namespace

int DailyPlay::Today() { return engine::Services::Device().Today(); }

int DailyPlay::Streak() { return Model::Instance().Player().DailyStreak(Today()); }

// The stored result belongs to the day last won, so one left from an earlier day is not given out
// as today's.
std::string DailyPlay::TodaysResult() {
  PlayerModel& player = Model::Instance().Player();
  return player.DailyLastWon() == Today() ? player.DailyResult() : std::string();
}

// Absolute frames become gaps less the three frames of each aim: shots at frames 10 and 50 give
// waits of 7 and 37, and `ShotsOf` adds them up to 10 and 50 again.
std::vector<ShareCode::Shot> DailyPlay::ProofOf(const std::vector<DropGame::AimedShot>& rShots) {
  std::vector<ShareCode::Shot> proof;
  uint64_t previous = 0;
  for (const DropGame::AimedShot& shot : rShots) {
    // A wait of 0 would read as the solver's timing; a shot can only come
    // that soon after a press held from before, and a wait past the
    // longest is a board at rest all the same.
    const uint64_t wait = shot.Frame >= previous + kAimFrames ? shot.Frame - previous - kAimFrames : 0;
    proof.push_back({shot.Angle, static_cast<uint32_t>(std::clamp<uint64_t>(wait, 1, ShareCode::kMaxWaitFrames))});
    previous = shot.Frame;
  }
  return proof;
}

std::vector<DropGame::AimedShot> DailyPlay::ShotsOf(const std::vector<ShareCode::Shot>& rProof) {
  std::vector<DropGame::AimedShot> shots;
  uint64_t frame = 0;
  for (const ShareCode::Shot& shot : rProof) {
    frame += shot.WaitFrames + kAimFrames;
    shots.push_back({shot.Angle, frame});
  }
  return shots;
}

std::string DailyPlay::ResultCode(int nDay, const std::vector<DropGame::AimedShot>& rShots) {
  const std::optional<ShareCode::Board> board = DailyBoard::BoardOfDay(nDay);
  // A run with more shots than a proof holds gets no code; the callback in `Start` still records
  // the win, with an empty one.
  if (!board || rShots.empty() || rShots.size() > ShareCode::kMaxProofShots) return {};
  std::string why;
  const std::string code = ShareCode::Encode(board->Level, ProofOf(rShots), why, true);
  if (code.empty()) engine::Log::Error("no result code of the daily board: " + why);
  return code;
}

bool DailyPlay::Start() {
  const int day = Today();
  const std::optional<ShareCode::Board> board = DailyBoard::BoardOfDay(day);
  DropGame* game = DropGame::Instance;
  if (!board || !game) {
    Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kNoBoardTextId));
    return false;
  }
  const std::string name = board->Name();
  // The day is captured by value, so a win after midnight counts for the day whose board was
  // started.
  game->PlayShared(LevelLoader::FromJson(board->Level, "Daily board"), name, [day](int nStars) {
    DropGame* played = DropGame::Instance;
    if (!played) return;
    const std::string code = ResultCode(day, played->AttemptShots());
    // Recorded before the streak is read for the toast, so that the number shown can include this
    // win.
    Model::Instance().Player().RecordDailyWin(day, nStars, code);
    Model::Instance().MessageBox().ShowToast(
        Model::Instance().Language().GetLanguage(kWonTextId, Model::Instance().Player().DailyStreak(day)));
  });
  game->ExactAims = true;
  return true;
}
