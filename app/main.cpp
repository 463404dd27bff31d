// dropgame: the game. By default it opens a window; headless it plays a
// script and prints what happens as JSON Lines (see game/script/ScriptRunner.h
// for the commands and events).
//
//   dropgame [--screen W H] [--safe-area X Y W H] [--window W H] [--fullscreen]
//            [--lang TAG] [--seed N] [--store PATH]
//            [--screenshot FILE --after SECONDS] [--edit N|FILE]
//   dropgame --headless --script FILE|-  [--record FILE] [--screen W H]
//            [--safe-area X Y W H] [--lang TAG] [--seed N] [--store PATH]
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/WindowGame.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "game/script/ScriptRunner.h"

namespace {

// What a run without a window plays when it is given no script: the first
// level, won in three shots with all three stars.
const char* const kDemoScript = R"(# the first level, won in three shots
start
comply 500
until level 5
call GameView.OnBtnPlay_Clicked
aim 0
wait 3
aim -12
wait 3.25
aim 12
until outcome 15
state
)";

int Usage(const std::string& rProblem) {
  std::cerr << "dropgame: " << rProblem << "\n"
            << "usage: dropgame [--screen W H] [--safe-area X Y W H] [--window W H] [--fullscreen] [--lang TAG]\n"
               "                [--seed N] [--store PATH] [--record FILE] [--screenshot FILE --after SECONDS]\n"
               "                [--edit N|FILE]   the level editor on level N or a level file\n"
               "       dropgame --headless [--script FILE|-] [--record FILE] [--screen W H] [--safe-area X Y W H]\n"
               "                [--lang TAG] [--seed N] [--store PATH]\n";
  return ScriptRunner::kBadScript;
}

bool ToInt(const char* pText, long long nMin, long long nMax, long long& rValue) {
  char* end = nullptr;
  rValue = std::strtoll(pText, &end, 10);
  return *pText && *end == '\0' && rValue >= nMin && rValue <= nMax;
}

bool ToSeconds(const char* pText, double& rValue) {
  char* end = nullptr;
  rValue = std::strtod(pText, &end);
  return *pText && *end == '\0' && rValue >= 0 && rValue <= 86400;
}

}  // namespace

int main(int argc, char** argv) {
  ScriptRunner::Settings settings;
  WindowGameSettings window;
  bool headless = false;
  bool hasAfter = false;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](int nCount) { return i + nCount < argc; };
    long long n = 0, m = 0;
    if (arg == "--help" || arg == "-h") {
      Usage("plays the game in a window, or headless from a script");
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--script" && value(1)) {
      script = argv[++i];
    } else if (arg == "--record" && value(1)) {
      settings.RecordPath = window.RecordPath = argv[++i];
    } else if (arg == "--lang" && value(1)) {
      settings.Language = window.Language = argv[++i];
    } else if (arg == "--store" && value(1)) {
      settings.StorePath = window.StorePath = argv[++i];
    } else if (arg == "--seed" && value(1)) {
      if (!ToInt(argv[++i], 0, INT64_MAX, n)) return Usage(std::string("bad seed ") + argv[i]);
      settings.Seed = window.Seed = static_cast<uint64_t>(n);
      window.HasSeed = true;
    } else if ((arg == "--screen" || arg == "--window") && value(2)) {
      if (!ToInt(argv[i + 1], 1, 16384, n) || !ToInt(argv[i + 2], 1, 16384, m)) return Usage("bad size for " + arg);
      if (arg == "--screen") {
        settings.ScreenWidth = window.App.ScreenWidth = static_cast<int>(n);
        settings.ScreenHeight = window.App.ScreenHeight = static_cast<int>(m);
      } else {
        window.App.WindowWidth = static_cast<int>(n);
        window.App.WindowHeight = static_cast<int>(m);
      }
      i += 2;
    } else if (arg == "--safe-area" && value(4)) {
      long long v[4];
      for (int k = 0; k < 4; ++k) {
        if (!ToInt(argv[i + 1 + k], 0, 16384, v[k])) return Usage("bad safe area");
      }
      window.App.SafeArea = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                             static_cast<float>(v[3])};
      if (v[2] <= 0 || v[3] <= 0) return Usage("bad safe area");
      i += 4;
    } else if (arg == "--fullscreen") {
      window.App.Fullscreen = true;
    } else if (arg == "--edit" && value(1)) {
      window.Edit = argv[++i];
    } else if (arg == "--screenshot" && value(1)) {
      window.ScreenshotPath = argv[++i];
    } else if (arg == "--after" && value(1)) {
      if (!ToSeconds(argv[++i], window.ScreenshotAfter)) return Usage(std::string("bad seconds ") + argv[i]);
      hasAfter = true;
    } else {
      return Usage("unknown or incomplete option " + arg);
    }
  }
  if (hasAfter && window.ScreenshotPath.empty()) return Usage("--after goes with --screenshot");
  const engine::Rect& safe = window.App.SafeArea;
  if (safe.width > 0 && (safe.x + safe.width > window.App.ScreenWidth || safe.y + safe.height > window.App.ScreenHeight))
    return Usage("the safe area must lie inside the screen");

  if (!headless) return RunWindowGame(window);

  // "shot FILE" draws the running scene offscreen at the screen's size.
  settings.SafeArea = window.App.SafeArea;
  settings.Screenshot = [](const std::string& rPath) {
    engine::Scene* scene = engine::Scene::Current();
    return scene && engine::SdlApplication::SaveScreenshot(*scene, rPath);
  };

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
