// dropgame: the game. By default it opens a window; headless it plays a
// script and prints what happens as JSON Lines (see game/script/ScriptRunner.h
// for the commands and events).
//
//   dropgame [--screen W H] [--safe-area X Y W H] [--window W H] [--fullscreen]
//            [--lang TAG] [--seed N] [--store PATH]
//            [--screenshot FILE --after SECONDS] [--edit N|FILE [--write-assets]]
//            [--play CODE]
//   dropgame --verify CODE
//   dropgame --headless --script FILE|-  [--record FILE] [--screen W H]
//            [--safe-area X Y W H] [--lang TAG] [--seed N] [--store PATH]
//            [--out DIR]
// A script writes (shot, store, edit save) only inside its own folder, or
// DIR with --out (the current folder for a script read from stdin); the
// shipped assets only with --write-assets (game/util/WriteGuard.h).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/WindowGame.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "game/model/LanguageModel.h"
#include "game/scene/ShareProof.h"
#include "game/editor/SolverJob.h"
#include "game/script/ScriptRunner.h"
#include "game/util/WriteGuard.h"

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

const char* const kUsage =
    "usage: dropgame [--screen W H] [--safe-area X Y W H] [--window W H] [--fullscreen] [--lang TAG]\n"
    "                [--seed N] [--store PATH] [--record FILE] [--screenshot FILE --after SECONDS]\n"
    "                [--edit N|FILE [--write-assets]]   the level editor on level N or a level file\n"
    "                [--play CODE]     a shared board, offered once its maker's proof is replayed\n"
    "       dropgame --verify CODE       replays a share code's proof: \"progress F\" lines, then\n"
    "                                    \"proven STARS\" or \"not proven\"\n"
    "       dropgame --headless [--script FILE|-] [--record FILE] [--screen W H] [--safe-area X Y W H]\n"
    "                [--lang TAG] [--seed N] [--store PATH] [--out DIR]\n"
    "       --out DIR        where a script's files go (default: the script's folder)\n"
    "       --write-assets   let the editor save over the game's own level files\n";

// One line on the error stream, and the status of a bad command line.
int Usage(const std::string& rProblem) {
  std::cerr << "dropgame: " << rProblem << "; see dropgame --help\n";
  return ScriptRunner::kBadScript;
}

}  // namespace

int main(int argc, char** argv) {
  using engine::NumberText;
  ScriptRunner::Settings settings;
  WindowGameSettings window;
  bool headless = false;
  bool hasAfter = false;
  std::string windowOnly;  // the first option that only a window takes
  std::string script;
  std::string outFolder;
  // The window's "Play a code" and --play replay a code's proof here, in a
  // process of its own (one run to a process): prints "progress F" lines
  // (the share of the shots played) and last "proven STARS" or "not proven".
  if (argc >= 2 && std::string(argv[1]) == "--verify") {
    if (argc != 3) return Usage("--verify takes one share code");
    engine::Log::SetStderrEnabled(false);
    const ShareCode::Decoded decoded = ShareCode::Decode(argv[2]);
    const ShareVerdict verdict =
        decoded.Why == ShareCode::Fault::None
            ? ShareProof::Verify(decoded.Value, [](double nDone) { std::cout << "progress " << nDone << std::endl; })
            : ShareVerdict{};
    std::cout << (verdict.Proven ? "proven " + std::to_string(verdict.Stars) : std::string("not proven")) << "\n";
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The option's values, each checked; a missing one is refused by name.
    auto take = [&](int nCount, const char* pWhat) -> bool {
      if (i + nCount < argc) return true;
      Usage(arg + " needs " + pWhat);
      return false;
    };
    long long n = 0, m = 0;
    if (arg == "--help" || arg == "-h") {
      std::cout << "dropgame: plays the game in a window, or headless from a script\n" << kUsage;
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--write-assets") {
      WriteGuard::SetAssetsWritable(true);
    } else if (arg == "--script" || arg == "--record" || arg == "--store" || arg == "--out") {
      if (!take(1, "a path")) return ScriptRunner::kBadScript;
      const std::string path = argv[++i];
      if (path.empty()) return Usage(arg + " needs a path");
      if (arg == "--script") script = path;
      if (arg == "--out") outFolder = path;
      if (arg == "--record") settings.RecordPath = window.RecordPath = path;
      if (arg == "--store") settings.StorePath = window.StorePath = path;
    } else if (arg == "--lang") {
      if (!take(1, "a language tag")) return ScriptRunner::kBadScript;
      if (!LanguageModel::IsLanguageTag(argv[++i]))
        return Usage("bad language tag " + NumberText::Quoted(argv[i]) + " (as en, de-AT, zh-Hant)");
      settings.Language = window.Language = argv[i];
    } else if (arg == "--seed") {
      if (!take(1, "a number")) return ScriptRunner::kBadScript;
      if (!NumberText::ToInt(argv[++i], 0, INT64_MAX, n)) {
        return Usage("bad seed " + NumberText::Quoted(argv[i]) + " (a whole number from 0 to " +
                     std::to_string(INT64_MAX) + ")");
      }
      settings.Seed = window.Seed = static_cast<uint64_t>(n);
      window.HasSeed = true;
    } else if (arg == "--screen" || arg == "--window") {
      if (!take(2, "a width and a height")) return ScriptRunner::kBadScript;
      if (!NumberText::ToInt(argv[i + 1], 1, 16384, n) || !NumberText::ToInt(argv[i + 2], 1, 16384, m)) {
        return Usage("bad size for " + arg + " " + NumberText::Quoted(argv[i + 1]) + " " +
                     NumberText::Quoted(argv[i + 2]) + " (pixels from 1 to 16384)");
      }
      if (arg == "--screen") {
        settings.ScreenWidth = window.App.ScreenWidth = static_cast<int>(n);
        settings.ScreenHeight = window.App.ScreenHeight = static_cast<int>(m);
      } else {
        window.App.WindowWidth = static_cast<int>(n);
        window.App.WindowHeight = static_cast<int>(m);
        if (windowOnly.empty()) windowOnly = arg;
      }
      i += 2;
    } else if (arg == "--safe-area") {
      if (!take(4, "X Y W H")) return ScriptRunner::kBadScript;
      long long v[4];
      for (int k = 0; k < 4; ++k) {
        if (!NumberText::ToInt(argv[i + 1 + k], 0, 16384, v[k])) {
          return Usage("bad safe area " + NumberText::Quoted(argv[i + 1 + k]) + " (pixels from 0 to 16384)");
        }
      }
      if (v[2] <= 0 || v[3] <= 0) return Usage("bad safe area: its width and height must be above 0");
      window.App.SafeArea = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                             static_cast<float>(v[3])};
      i += 4;
    } else if (arg == "--fullscreen") {
      window.App.Fullscreen = true;
      if (windowOnly.empty()) windowOnly = arg;
    } else if (arg == "--edit") {
      if (!take(1, "a level number or a level file")) return ScriptRunner::kBadScript;
      window.Edit = argv[++i];
      if (window.Edit.empty()) return Usage("--edit needs a level number or a level file");
      if (windowOnly.empty()) windowOnly = arg;
    } else if (arg == "--play") {
      if (!take(1, "a share code")) return ScriptRunner::kBadScript;
      window.Play = argv[++i];
      if (window.Play.empty()) return Usage("--play needs a share code");
      if (windowOnly.empty()) windowOnly = arg;
    } else if (arg == "--screenshot") {
      if (!take(1, "a path")) return ScriptRunner::kBadScript;
      window.ScreenshotPath = argv[++i];
      if (window.ScreenshotPath.empty()) return Usage(arg + " needs a path");
      if (windowOnly.empty()) windowOnly = arg;
    } else if (arg == "--after") {
      if (!take(1, "seconds")) return ScriptRunner::kBadScript;
      if (!NumberText::ToNumber(argv[++i], 0, 86400, window.ScreenshotAfter)) {
        return Usage("bad seconds " + NumberText::Quoted(argv[i]) + " (from 0 to 86400)");
      }
      hasAfter = true;
    } else {
      return Usage("unknown option " + NumberText::Quoted(arg));
    }
  }
  if (hasAfter && window.ScreenshotPath.empty()) return Usage("--after goes with --screenshot");
  const engine::Rect& safe = window.App.SafeArea;
  if (safe.width > 0 &&
      (safe.x + safe.width > window.App.ScreenWidth || safe.y + safe.height > window.App.ScreenHeight))
    return Usage("the safe area must lie inside the screen");
  // Nothing given is silently ignored: a headless run has no window to size
  // or to take a picture of (a script takes its pictures with "shot FILE").
  if (headless && !windowOnly.empty()) return Usage(windowOnly + " is for the window, not --headless");
  if (!headless && !script.empty()) return Usage("--script goes with --headless");
  if (!headless && !outFolder.empty()) return Usage("--out goes with --headless");
  std::error_code error;
  if (!outFolder.empty() && !std::filesystem::is_directory(outFolder, error))
    return Usage("--out needs a folder that exists: " + outFolder);
  if (!settings.RecordPath.empty()) {
    // A recording replaces its file: never the script it records, nor a
    // link, a device or a shipped asset.
    std::string why;
    if (WriteGuard::Resolve(settings.RecordPath, why).empty()) return Usage("cannot record to " + why);
    if (!script.empty() && script != "-" && std::filesystem::equivalent(script, settings.RecordPath, error))
      return Usage("--record " + settings.RecordPath + " would write over the script being read");
  }

  if (!headless) return RunWindowGame(window);

  // "shot FILE" draws the running scene offscreen at the screen's size.
  settings.SafeArea = window.App.SafeArea;
  settings.Screenshot = [](const std::string& rPath) {
    engine::Scene* scene = engine::Scene::Current();
    return scene && engine::SdlApplication::SaveScreenshot(*scene, rPath);
  };

  // A script's "hint" lines search as the window's hints do.
  SolverJob hints(SolverJob::FindTool());
  SolverJob::ServeHints(hints);
  struct StopHints {
    ~StopHints() { SolverJob::StopServingHints(); }
  } stopHints;
  // And a shared board opened in a script is measured as the window's are.
  SolverJob shares(SolverJob::FindTool(), SolverJob::WinShareOptions());
  SolverJob::ServeWinShare(shares);
  struct StopWinShare {
    ~StopWinShare() { SolverJob::StopServingWinShare(); }
  } stopWinShare;
  ScriptRunner runner(std::cout, std::cerr, settings);
  if (script.empty()) {
    WriteGuard::SetFolder(outFolder.empty() ? std::filesystem::current_path(error).string() : outFolder);
    std::istringstream demo(kDemoScript);
    return runner.Run(demo, "demo");
  }
  if (script == "-") {
    WriteGuard::SetFolder(outFolder.empty() ? std::filesystem::current_path(error).string() : outFolder);
    return runner.Run(std::cin, "stdin");
  }
  if (std::filesystem::is_directory(script, error))
    return Usage("cannot read the script " + script + ": it is a folder");
  std::ifstream file(script);
  if (!file) return Usage("cannot read the script " + script);
  WriteGuard::SetFolder(outFolder.empty() ? std::filesystem::absolute(script, error).parent_path().string()
                                          : outFolder);
  return runner.Run(file, script);
}
