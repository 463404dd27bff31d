#pragma once
// Opens a share code on the running board: a refused code is one toast in
// the player's language and changes nothing; a good one joins the list of
// shared boards and is played (no coins, no step of the forty levels), with
// its verdict shown once the board is in. A proven result code (a player's
// recorded run) plays itself once the player starts the board: the run is
// watched, and its win is not the watcher's. The verdict is the proof's replay,
// made before the run (ShareProof), where a second run is possible.
#include <functional>
#include <string>

#include "game/share/ShareCode.h"
#include "game/share/SharedBoards.h"

class SharedPlay {
 public:
  // Whether the board was opened.
  static bool Open(const std::string& rCode, ShareVerdict rVerdict);
  // The toast for a refused code.
  static void Refuse(ShareCode::Fault eWhy);

  // What the player pasted (a code, or a link with #play=CODE): a refused
  // one is told; a good one goes to Opener, which has its proof replayed
  // where a run can be had and then calls Open (the window: a child
  // process; the page: the page starts again with the code). None: it is
  // opened at once, not proven.
  static void Paste(const std::string& rText);
  static std::function<void(const std::string& rCode)> Opener;
  // The code in a pasted text: the part after "play=" of a link, without
  // the spaces and line breaks around it.
  static std::string CodeIn(const std::string& rText);
};
