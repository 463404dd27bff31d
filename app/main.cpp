// dropgame: the game. Headless it plays a script and prints what happens as
// JSON Lines (see game/core/ScriptRunner.h for the commands and events).
//
//   dropgame --headless --script FILE|-  [--record FILE] [--screen W H]
//            [--lang TAG] [--seed N] [--store PATH]
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/core/ScriptRunner.h"

namespace {

// What a run without a window plays when it is given no script: the first
// level, won in two shots.
const char* const kDemoScript = R"(# the first level, won in two shots
start
comply 500
until level 5
call DropGame.StartGame
aim -8
until sound 10
wait 4
aim 8
until outcome 20
state
)";

int Usage(const std::string& rProblem) {
  std::cerr << "dropgame: " << rProblem << "\n"
            << "usage: dropgame [--headless] [--script FILE|-] [--record FILE] [--screen W H] [--lang TAG]"
               " [--seed N] [--store PATH]\n";
  return ScriptRunner::kBadScript;
}

bool ToInt(const char* pText, long long nMin, long long nMax, long long& rValue) {
  char* end = nullptr;
  rValue = std::strtoll(pText, &end, 10);
  return *pText && *end == '\0' && rValue >= nMin && rValue <= nMax;
}

}  // namespace

int main(int argc, char** argv) {
  ScriptRunner::Settings settings;
  bool headless = false;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](int nCount) { return i + nCount < argc; };
    long long n = 0, m = 0;
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--script" && value(1)) {
      script = argv[++i];
    } else if (arg == "--record" && value(1)) {
      settings.RecordPath = argv[++i];
    } else if (arg == "--lang" && value(1)) {
      settings.Language = argv[++i];
    } else if (arg == "--store" && value(1)) {
      settings.StorePath = argv[++i];
    } else if (arg == "--seed" && value(1)) {
      if (!ToInt(argv[++i], 0, INT64_MAX, n)) return Usage(std::string("bad seed ") + argv[i]);
      settings.Seed = static_cast<uint64_t>(n);
    } else if (arg == "--screen" && value(2)) {
      if (!ToInt(argv[i + 1], 1, 16384, n) || !ToInt(argv[i + 2], 1, 16384, m)) return Usage("bad screen size");
      settings.ScreenWidth = static_cast<int>(n);
      settings.ScreenHeight = static_cast<int>(m);
      i += 2;
    } else {
      return Usage("unknown or incomplete option " + arg);
    }
  }

  if (!headless) {
    std::cerr << "dropgame: the window front-end is being built; running the headless demo instead.\n";
  }
  ScriptRunner runner(std::cout, std::cerr, settings);
  if (script.empty()) {
    std::istringstream demo(kDemoScript);
    return runner.Run(demo, "demo");
  }
  if (script == "-") return runner.Run(std::cin, "stdin");
  std::ifstream file(script);
  if (!file) return Usage("cannot read the script " + script);
  return runner.Run(file, script);
}
