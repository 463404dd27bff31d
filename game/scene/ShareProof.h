#pragma once
// Replays a shared board's proof headless, on a run of its own from a fresh
// player, and says whether it wins and with how many stars. Only a replay
// that ends in a won attempt proves a board: a proof that loses, stalls or
// is missing leaves it not proven.
//
// A run owns the process's game state, so this runs only where no other run
// is live: before the window's or the page's run starts.
#include <functional>

#include "game/share/ShareCode.h"
#include "game/share/SharedBoards.h"  // ShareVerdict

class ShareProof {
 public:
  // The level number a shared board is played under (the same load a
  // shipped level takes, from the board the player is on before it).
  static constexpr int kSlot = 2;

  // rProgress (or none) hears the share of the proof's shots played, from
  // 0 to 1, as the replay goes.
  static ShareVerdict Verify(const ShareCode::Board& rBoard, const std::function<void(double nDone)>& rProgress = {});
};
