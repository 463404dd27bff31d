#pragma once
// The shared boards a player has opened, newest first, kept in the store as
// one JSON string under "shared_boards" (durable like the rest of progress):
// each with its code, name, whether its proof replayed to a win and with how
// many stars, the share of random aim sequences that win it (once the
// solver has measured it on this device), and the player's own best. The forty levels' progress never
// goes here, nor this into it.
#include <optional>
#include <string>
#include <vector>

struct ShareVerdict {
  bool Proven = false;
  int Stars = 0;  // of the proof's replay; 0 when not proven
};

class SharedBoards {
 public:
  static constexpr size_t kMaxBoards = 30;  // the oldest goes beyond this
  // A longer code (a board of hundreds of pieces) is played but not kept:
  // the list is rewritten whole at each change.
  static constexpr size_t kMaxKeptCode = 8192;

  struct Entry {
    std::string Code;
    std::string Name;
    ShareVerdict Maker;
    int Best = 0;                    // the player's most stars on it
    std::optional<double> WinShare;  // 0 to 1; none until measured
  };

  static std::vector<Entry> All();
  // Adds the board (or moves it to the front, keeping its best).
  static void Add(const std::string& rCode, const std::string& rName, ShareVerdict rMaker);
  // The kept board with rCode, or none.
  static std::optional<Entry> Find(const std::string& rCode);
  // Raises the player's best on the board with rCode.
  static void RecordWin(const std::string& rCode, int nStars);
  // Keeps the share of random aim sequences that win the board with rCode.
  static void RecordWinShare(const std::string& rCode, double nShare);

  // "Won by its maker: ★★☆" or "Not proven", in the player's language.
  static std::string VerdictText(ShareVerdict rVerdict);
};
