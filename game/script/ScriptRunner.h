#pragma once
// Scripted play, for tests, QA and bug reports: runs the game headless from a
// script of commands and prints what happens as JSON Lines, one event a line,
// each with the game time "t" in seconds.
//
// Commands, one a line, "#" starts a comment:
//   screen W H | lang TAG | seed N | store PATH      settings, before start
//   start                     build the scene; the start-up sequence runs
//   comply CODE               the compliance service answers (500: may play)
//   wait SECONDS              advance game time frame by frame
//   press X Y | move X Y | release [X Y]   the primary pointer, one frame
//                             each, in screen pixels with the origin at the
//                             bottom left; release stays where the pointer is
//                             unless given a place
//   tap X Y                   press and release within one frame (a tap
//                             shorter than a frame, as a recording gives it)
//   cancel                    the primary press is taken away without a
//                             release (the phone took the touch, focus
//                             went), one frame
//   finger ID down|move|up|cancel X Y [...]   fingers on a touch screen, one
//                             frame for the line; the first one down is
//                             also the primary pointer
//   wheel X Y NOTCHES         the mouse wheel turned at X Y (up positive)
//   key NAME [ctrl] [shift]   a key pressed for one frame ("Z ctrl", "Delete",
//                             "Left", "Keypad +")
//   hold shift|space|middle on|off   Shift or Ctrl held for the clicks (an
//                             added selection), Space held (a pan), the
//                             middle button pressed or let go; takes no
//                             frame: the next line's frame sees it
//   aim DEGREES               press at the spawn point, move 200 px towards
//                             DEGREES from straight down (positive towards +x),
//                             release: one frame each
//   call NAME [ARG]           a named operation ("DropGame.StartGame")
//   state                     print a snapshot
//   shot FILE                 save the current frame as a PNG through the
//                             front-end's Screenshot hook; without one (or
//                             when it fails) an error is logged and the run
//                             goes on
//   until EVENT SECONDS       run until an event of that name is printed, or
//                             the time is up
//   edit OPERATION ...        the level editor (game/editor/EditorScript.h)
// Events: sound {name}, screen {type, shown}, log {level, text}, toast {text},
// level {id, loaded}, outcome {won, coins, stars}, state {...}, shot {path},
// edit {op, ok, ...}.
//
// The same script and seed give the same stream: game time advances in whole
// frames, randomness comes from the seeded shared generator, the store starts
// empty and the device identifier is fixed.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/core/ScriptCalls.h"

namespace engine {
class Scene;
}
class ScriptRecorder;
class EditorScript;
class GameRun;

class ScriptRunner {
 public:
  struct Settings {
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    engine::Rect SafeArea{};  // pixels from the bottom left; empty: the whole screen
    std::string Language;     // empty: the device's own
    uint64_t Seed = 1;
    std::string StorePath;  // empty: a fresh temporary store
    // The player's own store instead (StorePath is not read): a browser's
    // durability harness plays its levels onto the progress it keeps.
    bool PlayerStore = false;
    std::string RecordPath;  // empty: no recording
    // Saves the current frame to rPath; false when it could not. The window
    // front-end sets it; headless there is no frame to save.
    std::function<bool(const std::string& rPath)> Screenshot;
  };

  // A named operation for "call" (game/core/ScriptCalls.h).
  using Call = ScriptCalls::Call;

  // Exit status of a script that could not be read or has a bad line.
  static constexpr int kBadScript = 2;
  // Exit status when the game cannot start (no assets, no language table):
  // the script stops at "start" and the reason goes to the error stream.
  static constexpr int kCannotStart = 1;
  // Longer lines are refused: no command needs more than a path.
  static constexpr size_t kLongestLine = 4096;

  ScriptRunner(std::ostream& rOut, std::ostream& rErr, Settings rSettings);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Checks every line first: a bad one prints "NAME:LINE: reason" on the
  // error stream and returns kBadScript without running anything. Otherwise
  // runs the script and returns 0, or kCannotStart. The script is read
  // once: the lines that run are the lines checked, kept as they were read.
  int Run(std::istream& rScript, const std::string& rName);
  // The same check alone, nothing run: false with "LINE: reason" in rError
  // for the first bad line.
  static bool CheckScript(std::istream& rScript, std::string& rError);

  // The operations "call" knows: ScriptCalls, with the scene's own added on
  // first use.
  static std::map<std::string, Call>& Calls();

  // The running scene, for a Screenshot hook to draw; none before "start".
  engine::Scene* CurrentScene() const;

 private:
  // When a command may come: before "start", as "start", after it, or
  // either side of it.
  enum class Phase { Setting, Start, Play, Any };
  // ArgCounts[1] for a command that checks its own count past the fewest.
  static constexpr size_t kAnyCount = ~size_t{0};
  // One kind of command, a row of the table in Commands().
  struct CommandKind {
    const char* Name;
    Phase When;
    size_t ArgCounts[2];  // the numbers of words it takes (the same twice for one)
    bool RestOfLine;      // takes the rest of the line as one word (a path)
    bool Recorded;        // a recording keeps the line
    std::string (*CheckArgs)(const std::vector<std::string>& rArgs);  // the fault, or empty; null: none
    void (*Run)(ScriptRunner& rRunner, const std::vector<std::string>& rArgs);
  };
  struct Command {
    int Line = 0;
    std::string Name;
    std::vector<std::string> Args;
    std::string Rest;  // the line after the name
    const CommandKind* Kind = nullptr;
  };

  static const std::vector<CommandKind>& Commands();
  // The command on one line; false when it holds none.
  static bool ReadLine(std::string rText, int nLine, Command& rCommand);
  // Checks every line to the end, adding each to pCopy when given; false
  // with "LINE: reason" on the first bad one.
  static bool CheckAll(std::istream& rScript, std::string* pCopy, std::string& rError);
  static std::string Check(Command& rCommand, bool& bStarted);
  void Execute(const Command& rCommand);

  void Start();
  void Stop();
  void Step();  // one frame, then the polled events
  void RunFrames(uint64_t nFrames);
  void Poll();  // screens, toasts and outcomes that show only as state
  void Emit(const std::string& rEvent, nlohmann::ordered_json rFields);
  void EmitState();
  void Record(const std::string& rLine);
  void OnStartLevel();
  void RunEdit(const std::vector<std::string>& rArgs);

  std::ostream& mOut;
  std::ostream& mErr;
  Settings mSettings;
  std::unique_ptr<ScriptRecorder> mRecorder;
  std::unique_ptr<EditorScript> mEditor;  // made by the first "edit"

  std::unique_ptr<GameRun> mRun;  // from "start" on
  int mLogSink = 0;
  int mAudioListener = 0;
  bool mStderrWasEnabled = true;
  std::string mCannotStart;  // why start-up stopped; empty while it ran

  std::string mUntilEvent;  // the event an "until" waits for
  bool mUntilSeen = false;
  std::vector<bool> mScreenShown;
  std::string mToastShown;
  bool mWonSeen = false;
  bool mFailHeard = false;
  long long mPrimaryFinger = -1;  // the "finger" that is the pointer
  int mLevelsShown = 0;           // levels whose "level" event is printed
};
