#pragma once
// The player's progress as a code, to move it to another device or browser
// or keep it against a browser that clears its site data: the current and
// highest level, coins, the chosen skin, the rating flag, every level's
// stars, every skin's lock and the four settings switches, with a CRC-32,
// in base64url as share codes are (ShareCode). Restoring checks the whole
// code first and then writes it all in one save, so a refused or
// interrupted restore leaves the progress as it was.
#include <optional>
#include <string>

class ProgressBackup {
 public:
  // The first byte: a backup's version with the high bit set, which no
  // share code's version has.
  static constexpr int kVersion = 1;

  enum class Fault {
    None,
    Damaged,  // bad characters, cut short, a wrong checksum, values out of range
    Newer,    // from a newer version of the game (or one with more levels or skins)
  };

  static std::string Make();
  // What Restore would say, without writing anything.
  static Fault Check(const std::string& rCode);
  static Fault Restore(const std::string& rCode);
  // The language row of a fault's message.
  static int MessageId(Fault eWhy);

  // A backup file on the desktop: the code, on a line of its own, in the
  // user's data folder (beside the store), under a name of the game's own.
  static std::string FilePath();
  // Writes the progress's code to rPath whole or not at all (a temporary
  // file and a rename); false with rError.
  static bool WriteFile(const std::string& rPath, std::string& rError);
  // What a backup file holds, its line end dropped, for Check and Restore;
  // none when there is no file. Anything but a plain file, or one larger
  // than any backup, reads as nothing, which Check finds damaged.
  static std::optional<std::string> ReadFile(const std::string& rPath);
  static constexpr size_t kMaxFileBytes = 4096;
};
