#pragma once
// Where the game finds itself and keeps its data.
#include <string>

namespace engine {

class Paths {
 public:
  static std::string ExecutableFolder();  // from /proc/self/exe; "" if unknown
  // The override if set; else $XDG_DATA_HOME/dropgame; else
  // $HOME/.local/share/dropgame. Created on demand.
  static std::string DataFolder();
  // Overrides DataFolder (tests, --store, SDL pref path); "" clears it.
  static void SetDataFolder(const std::string& rFolder);
  // Creates and returns a fresh, unique folder in the system temp folder.
  static std::string TempFolder(const std::string& rPrefix);
};

}  // namespace engine
