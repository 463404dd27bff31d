#pragma once
// Opens a share code on the running board: a refused code is one toast in
// the player's language and changes nothing; a good one joins the list of
// shared boards and is played (no coins, no step of the forty levels), with
// its verdict shown once the board is in. The verdict is the proof's replay,
// made before the run (ShareProof), where a second run is possible.
#include <string>

#include "game/share/ShareCode.h"
#include "game/share/SharedBoards.h"

class SharedPlay {
 public:
  // Whether the board was opened.
  static bool Open(const std::string& rCode, ShareVerdict rVerdict);
  // The toast for a refused code.
  static void Refuse(ShareCode::Fault eWhy);
};
