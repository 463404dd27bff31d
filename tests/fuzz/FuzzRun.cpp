// Scripted play run on arbitrary script text: whatever the lines, the run
// ends with a status (0, or the bad-script or cannot-start one) and writes
// nothing outside its folder. Scripts that would wait longer than a few
// seconds of play in all, or start the solver's process, are skipped: they
// would only slow the search down.
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>

#include "FuzzSupport.h"
#include "game/script/ScriptRunner.h"
#include "game/util/WriteGuard.h"

namespace {

constexpr double kMostSeconds = 6;

// The seconds of play the script's waits could take, or more than
// kMostSeconds for one that starts the solver.
double PlayedSeconds(const std::string& rScript) {
  std::istringstream lines(rScript);
  double seconds = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string command, word;
    words >> command;
    if (command != "wait" && command != "until" && command != "edit") continue;
    while (words >> word) {
      if (word == "solve") return kMostSeconds + 1;
      if (command == "edit") continue;
      char* end = nullptr;
      const double value = std::strtod(word.c_str(), &end);
      if (end != word.c_str() && value > 0) seconds += value;
    }
  }
  return seconds;
}

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int nChar) override { return nChar; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Whatever a script names, its files land here or nowhere.
  WriteGuard::SetFolder(fuzz::Scratch());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  if (!(PlayedSeconds(text) <= kMostSeconds)) return 0;
  NullBuffer discard;
  std::ostream out(&discard);
  std::istringstream script(text);
  ScriptRunner runner(out, out, ScriptRunner::Settings{});
  const int status = runner.Run(script, "fuzz");
  if (status != 0 && status != ScriptRunner::kBadScript && status != ScriptRunner::kCannotStart) __builtin_trap();
  return 0;
}
