#include "game/script/ScriptRunner.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "game/core/GameEvent.h"
#include "game/editor/EditorScript.h"
#include "game/scene/GameRun.h"
#include "game/script/ScriptRecorder.h"
#include "game/model/LanguageModel.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/HintLine.h"
#include "game/play/Level.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreens.h"
#include "game/util/WriteGuard.h"

using nlohmann::ordered_json;

namespace {

#if !defined(__EMSCRIPTEN__)
// How long a "hint" line waits for the solver's search.
constexpr std::chrono::seconds kHintWait{120};
#endif

// The event names that "until" accepts. An event emitted under a name not listed here still
// prints, but a script waiting for it is refused by the check.
const char* const kEvents[] = {"sound", "screen", "log", "toast", "level", "outcome", "state", "shot", "edit"};

const char* DropStateName(EDropState eState) {
  switch (eState) {
    case EDropState::Wait:
      return "Wait";
    case EDropState::Shot:
      return "Shot";
    case EDropState::Drop:
      return "Drop";
  }
  return "?";
}

// Game time of an event: whole frames, printed to the millisecond.
double EventTime() { return std::round(engine::Time::Seconds() * 1000.0) / 1000.0; }

// Throws when no DropGame exists; Run catches it, logs it with the script line and goes on with
// the next command.
DropGame& Game() {
  if (!DropGame::Instance) throw std::logic_error("the scene has no DropGame");
  return *DropGame::Instance;
}

}  // namespace

namespace {

using Args = std::vector<std::string>;

// The first of rArgs from nFrom on that pOk refuses, named as a bad pWhat;
// none: empty.
std::string CheckEach(const Args& rArgs, size_t nFrom, bool (*pOk)(const std::string&), const char* pWhat) {
  for (size_t i = nFrom; i < rArgs.size(); ++i) {
    if (!pOk(rArgs[i])) return std::string("bad ") + pWhat + " " + engine::NumberText::Quoted(rArgs[i]);
  }
  return "";
}
// Pixels and degrees: finite, and within a range no screen or turn exceeds.
bool IsNumber(const std::string& rText) {
  double value = 0;
  return engine::NumberText::ToNumber(rText, -1e6, 1e6, value);
}
bool IsSeconds(const std::string& rText) {
  double value = 0;
  return engine::NumberText::ToNumber(rText, 0, 86400, value);
}
bool IsInt32(const std::string& rText) {
  long long value = 0;
  return engine::NumberText::ToInt(rText, INT32_MIN, INT32_MAX, value);
}
// A file a script writes (a screenshot, a store): refused before the run
// when it would land outside the script's folder (game/util/WriteGuard.h).
std::string WritableFile(const Args& rArgs) {
  std::string why;
  WriteGuard::Resolve(rArgs[0], why);
  return why;
}
// std::getline, but a line is cut one character past the longest a script
// may hold: a file of no newlines (/dev/zero) is refused at once instead of
// read whole into memory.
bool GetLine(std::istream& rIn, std::string& rText) {
  rText.clear();
  std::istream::sentry sentry(rIn, true);
  if (!sentry) return false;
  std::streambuf& buffer = *rIn.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      rIn.setstate(rText.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !rText.empty();
    }
    if (c == '\n') return true;
    rText.push_back(static_cast<char>(c));
    if (rText.size() > ScriptRunner::kLongestLine) return true;
  }
}

std::string Coordinates(const Args& rArgs) { return CheckEach(rArgs, 0, IsNumber, "coordinate"); }
double Number(const Args& rArgs, size_t nIndex) { return std::strtod(rArgs[nIndex].c_str(), nullptr); }
engine::Vector2 Point(const Args& rArgs) {
  return {static_cast<float>(Number(rArgs, 0)), static_cast<float>(Number(rArgs, 1))};
}

}  // namespace

// Every command in one place: when it may come, how many words it takes and
// what they must be, whether a recording keeps it, and what it does.
const std::vector<ScriptRunner::CommandKind>& ScriptRunner::Commands() {
  using P = Phase;
  static const std::vector<CommandKind> commands = {
      {.Name = "screen",
       .When = P::Setting,
       .ArgCounts = {2, 2},
       .CheckArgs =
           [](const Args& a) {
             return CheckEach(
                 a, 0,
                 [](const std::string& r) {
                   long long n = 0;
                   return engine::NumberText::ToInt(r, 1, 16384, n);
                 },
                 "screen size");
           },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             r.mSettings.ScreenWidth = std::atoi(a[0].c_str());
             r.mSettings.ScreenHeight = std::atoi(a[1].c_str());
           }},
      {.Name = "lang",
       .When = P::Setting,
       .ArgCounts = {1, 1},
       .CheckArgs =
           [](const Args& a) {
             return LanguageModel::IsLanguageTag(a[0]) ? "" : "bad language tag " + engine::NumberText::Quoted(a[0]);
           },
       .Run = [](ScriptRunner& r, const Args& a) { r.mSettings.Language = a[0]; }},
      {.Name = "seed",
       .When = P::Setting,
       .ArgCounts = {1, 1},
       .CheckArgs =
           [](const Args& a) {
             return CheckEach(
                 a, 0,
                 [](const std::string& r) {
                   long long n = 0;
                   return engine::NumberText::ToInt(r, 0, INT64_MAX, n);
                 },
                 "seed");
           },
       .Run = [](ScriptRunner& r, const Args& a) { r.mSettings.Seed = std::strtoull(a[0].c_str(), nullptr, 10); }},
      {.Name = "store",
       .When = P::Setting,
       .ArgCounts = {1, 1},
       .RestOfLine = true,
       .CheckArgs = WritableFile,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             // Checked again: the file may have changed since the script was.
             std::string why;
             r.mSettings.StorePath = WriteGuard::Resolve(a[0], why);
             if (r.mSettings.StorePath.empty()) r.mCannotStart = why;
           }},
      {.Name = "start", .When = P::Start, .ArgCounts = {0, 0}, .Run = [](ScriptRunner& r, const Args&) { r.Start(); }},
      {.Name = "comply",
       .When = P::Play,
       .ArgCounts = {1, 1},
       .Recorded = true,
       .CheckArgs = [](const Args& a) { return CheckEach(a, 0, IsInt32, "code"); },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             r.mRun->Comply(std::atoi(a[0].c_str()));
             r.Poll();
           }},
      {.Name = "wait",
       .When = P::Play,
       .ArgCounts = {1, 1},
       .CheckArgs = [](const Args& a) { return CheckEach(a, 0, IsSeconds, "seconds"); },
       .Run = [](ScriptRunner& r,
                 const Args& a) { r.RunFrames(engine::Time::FramesFor(Number(a, 0)) * (Number(a, 0) > 0)); }},
      {.Name = "press",
       .When = P::Play,
       .ArgCounts = {2, 2},
       .CheckArgs = Coordinates,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             engine::Input::PushDown(Point(a));
             r.Step();
           }},
      {.Name = "move",
       .When = P::Play,
       .ArgCounts = {2, 2},
       .CheckArgs = Coordinates,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             engine::Input::PushMove(Point(a));
             r.Step();
           }},
      {.Name = "release",
       .When = P::Play,
       .ArgCounts = {0, 2},
       .CheckArgs = Coordinates,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             engine::Input::PushUp(a.empty() ? engine::Input::PointerPosition() : Point(a));
             r.Step();
           }},
      {.Name = "tap",
       .When = P::Play,
       .ArgCounts = {2, 2},
       .CheckArgs = Coordinates,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             engine::Input::PushDown(Point(a));
             engine::Input::PushUp(Point(a));
             r.Step();
           }},
      {.Name = "cancel",
       .When = P::Play,
       .ArgCounts = {0, 0},
       .Run =
           [](ScriptRunner& r, const Args&) {
             engine::Input::PushCancel();
             r.Step();
           }},
      {.Name = "finger",
       .When = P::Play,
       .ArgCounts = {4, kAnyCount},
       .CheckArgs = [](const Args& a) -> std::string {
         if (a.size() % 4 != 0) return "\"finger\" takes ID down|move|up|cancel X Y, once for each finger";
         for (size_t i = 0; i < a.size(); i += 4) {
           long long id = 0;
           if (!engine::NumberText::ToInt(a[i], 0, INT32_MAX, id))
             return "bad finger " + engine::NumberText::Quoted(a[i]);
           if (a[i + 1] != "down" && a[i + 1] != "move" && a[i + 1] != "up" && a[i + 1] != "cancel")
             return "expected down, move, up or cancel";
           for (size_t k = i + 2; k < i + 4; ++k) {
             if (!IsNumber(a[k])) return "bad coordinate " + engine::NumberText::Quoted(a[k]);
           }
         }
         return "";
       },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             // As the window's front-end tells them: every finger, and the first
             // one down as the pointer; the fingers of one line share a frame.
             using Kind = engine::PointerEvent::Kind;
             for (size_t i = 0; i < a.size(); i += 4) {
               const long long id = std::atoll(a[i].c_str());
               const engine::Vector2 at{static_cast<float>(Number(a, i + 2)), static_cast<float>(Number(a, i + 3))};
               const Kind kind = a[i + 1] == "down"     ? Kind::Down
                                 : a[i + 1] == "up"     ? Kind::Up
                                 : a[i + 1] == "cancel" ? Kind::Cancel
                                                        : Kind::Move;
               engine::Input::PushFinger(id, kind, at);
               if (kind == Kind::Down && r.mPrimaryFinger < 0) {
                 r.mPrimaryFinger = id;
                 engine::Input::PushDown(at);
               } else if (id == r.mPrimaryFinger && kind == Kind::Move) {
                 engine::Input::PushMove(at);
               } else if (id == r.mPrimaryFinger && kind == Kind::Up) {
                 engine::Input::PushUp(at);
                 r.mPrimaryFinger = -1;
               } else if (id == r.mPrimaryFinger && kind == Kind::Cancel) {
                 engine::Input::PushCancel();
                 r.mPrimaryFinger = -1;
               }
             }
             r.Step();
           }},
      {.Name = "wheel",
       .When = P::Play,
       .ArgCounts = {3, 3},
       .CheckArgs = Coordinates,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             engine::Input::PushMove(Point(a));
             engine::Input::PushWheel(Point(a), static_cast<float>(Number(a, 2)));
             r.Step();
           }},
      {.Name = "hold",
       .When = P::Play,
       .ArgCounts = {2, 2},
       .CheckArgs = [](const Args& a) -> std::string {
         if (a[0] != "shift" && a[0] != "space" && a[0] != "middle") return "expected shift, space or middle";
         return a[1] == "on" || a[1] == "off" ? "" : "expected on or off";
       },
       .Run =
           [](ScriptRunner&, const Args& a) {
             // No frame of its own: the next line's frame sees it held (the middle button's press or release with it).
             const bool on = a[1] == "on";
             if (a[0] == "shift") {
               engine::Input::SetModifierHeld(on);
             } else if (a[0] == "space") {
               engine::Input::SetKeyHeld("Space", on);
             } else if (on) {
               engine::Input::PushDown(engine::Input::PointerPosition(), 2);
             } else {
               engine::Input::PushUp(engine::Input::PointerPosition(), 2);
             }
           }},
      {.Name = "aim",
       .When = P::Play,
       .ArgCounts = {1, 2},
       .CheckArgs = [](const Args& a) -> std::string {
         if (a[0] == "hint") return CheckEach(a, 1, IsNumber, "angle");
         if (a.size() > 1) return "\"aim\" takes an angle, or hint and an angle off it";
         return CheckEach(a, 0, IsNumber, "angle");
       },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             if (a[0] != "hint") {
               r.mRun->Aim(Number(a, 0));
               return;
             }
             // As a finger aims: on whole pixels, nDegrees off the hint shown.
             const HintLine& hints = HintLine::Instance();
             if (!hints.Shown()) {
               engine::Log::Error("No hint is shown to aim at");
               r.Step();
               return;
             }
             const double aim = hints.Line()[static_cast<size_t>(hints.ShotIndex())].Aim;
             r.mRun->Aim(aim + (a.size() > 1 ? Number(a, 1) : 0), true);
           }},
      {.Name = "hint",
       .When = P::Play,
       .ArgCounts = {0, 0},
       .Run =
           [](ScriptRunner& r, const Args&) {
             // The solver's search, then what the hint's video rewards. The
             // search takes real time; the script waits for it without
             // frames, so that it replays to the same frames however long.
             // In the browser the solver's lines come back only between
             // frames, so a script there takes what is found already.
             HintLine& hints = HintLine::Instance();
#if !defined(__EMSCRIPTEN__)
             const auto until = std::chrono::steady_clock::now() + kHintWait;
             while (hints.Offered() && hints.Searching() && std::chrono::steady_clock::now() < until)
               std::this_thread::sleep_for(std::chrono::milliseconds(10));
#endif
             if (!hints.CanReveal()) {
               engine::Log::Error("No hint to give: " + std::string(hints.Offered() ? "the solver found no line"
                                                                                    : "the level offers none yet"));
               return;
             }
             GameView::GiveHint();
             r.Poll();
           }},
      {.Name = "call",
       .When = P::Play,
       .ArgCounts = {1, 2},
       .Recorded = true,
       .CheckArgs = [](const Args& a) -> std::string {
         auto it = Calls().find(a[0]);
         if (it == Calls().end()) return "unknown operation " + engine::NumberText::Quoted(a[0]);
         if (it->second.TakesArg != (a.size() == 2)) {
           return "\"" + a[0] + "\" takes " + (it->second.TakesArg ? "one argument" : "no argument");
         }
         return CheckEach(a, 1, IsInt32, "argument");
       },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             Calls().at(a[0]).Run(a.size() > 1 ? std::atoi(a[1].c_str()) : 0);
             r.Poll();
           }},
      {.Name = "state",
       .When = P::Play,
       .ArgCounts = {0, 0},
       .Recorded = true,
       .Run = [](ScriptRunner& r, const Args&) { r.EmitState(); }},
      // Recorded, so that a replay prints the same saved-or-not lines.
      {.Name = "shot",
       .When = P::Play,
       .ArgCounts = {1, 1},
       .RestOfLine = true,
       .Recorded = true,
       .CheckArgs = WritableFile,
       .Run =
           [](ScriptRunner& r, const Args& a) {
             std::string why;
             const std::string file = WriteGuard::Resolve(a[0], why);
             if (file.empty()) {
               engine::Log::Error("Screenshot not saved: " + why);
             } else if (!r.mSettings.Screenshot) {
               engine::Log::Error("Screenshot not saved: no frame to save without a window. Path: " + a[0]);
             } else if (!r.mSettings.Screenshot(file)) {
               engine::Log::Error("Screenshot not saved. Path: " + a[0]);
             } else {
               r.Emit("shot", {{"path", a[0]}});
             }
           }},
      {.Name = "key",
       .When = P::Play,
       .ArgCounts = {1, kAnyCount},
       .CheckArgs = [](const Args& a) -> std::string {
         if (a[0] == "ctrl" || a[0] == "shift") return "\"key\" takes a key name, then ctrl or shift";
         return "";
       },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             // The name may be words ("Keypad +"); ctrl and shift close the line.
             size_t end = a.size();
             while (end > 1 && (a[end - 1] == "ctrl" || a[end - 1] == "shift")) --end;
             engine::KeyEvent key{a[0]};
             for (size_t i = 1; i < end; ++i) key.Key += " " + a[i];
             for (size_t i = end; i < a.size(); ++i) (a[i] == "ctrl" ? key.Ctrl : key.Shift) = true;
             engine::Input::PushKey(key);
             r.Step();
           }},
      {.Name = "edit",
       .When = P::Any,
       .ArgCounts = {1, kAnyCount},
       .Recorded = true,
       .CheckArgs = EditorScript::Check,
       .Run = [](ScriptRunner& r, const Args& a) { r.RunEdit(a); }},
      {.Name = "until",
       .When = P::Play,
       .ArgCounts = {2, 2},
       .CheckArgs = [](const Args& a) -> std::string {
         bool known = false;
         for (const char* event : kEvents) known = known || a[0] == event;
         if (!known) return "unknown event " + engine::NumberText::Quoted(a[0]);
         return CheckEach(a, 1, IsSeconds, "seconds");
       },
       .Run =
           [](ScriptRunner& r, const Args& a) {
             r.mUntilEvent = a[0];
             r.mUntilSeen = false;
             uint64_t frames = Number(a, 1) > 0 ? engine::Time::FramesFor(Number(a, 1)) : 0;
             for (uint64_t i = 0; i < frames && !r.mUntilSeen; ++i) r.Step();
             r.mUntilEvent.clear();
           }}};
  return commands;
}

std::map<std::string, ScriptRunner::Call>& ScriptRunner::Calls() { return GameRun::Calls(); }

ScriptRunner::ScriptRunner(std::ostream& rOut, std::ostream& rErr, Settings rSettings)
    : mOut(rOut), mErr(rErr), mSettings(std::move(rSettings)) {}

// Ends a run that was left early. After a finished Run, Stop finds neither scene nor log sink and
// returns at once.
ScriptRunner::~ScriptRunner() { Stop(); }

// Splits one line into its name, its words and the raw rest, and returns false for a blank line or
// one that holds only a comment. "store my runs/a.db # old" gives the name "store", the words "my"
// and "runs/a.db", and the rest "my runs/a.db". Everything from the first "#" is dropped, so no
// argument can contain one.
bool ScriptRunner::ReadLine(std::string rText, int nLine, Command& rCommand) {
  rText = rText.substr(0, rText.find('#'));
  std::istringstream words(rText);
  rCommand = Command{};
  rCommand.Line = nLine;
  if (!(words >> rCommand.Name)) return false;
  for (std::string word; words >> word;) rCommand.Args.push_back(word);
  // The name is the first word, so its first occurrence is the word itself and what follows is the
  // argument text with its inner spacing kept.
  rCommand.Rest = rText.substr(rText.find(rCommand.Name) + rCommand.Name.size());
  rCommand.Rest.erase(0, rCommand.Rest.find_first_not_of(" \t"));
  // The "\r" goes too, so a script with Windows line ends does not get it at the end of a path.
  // When nothing is left, npos + 1 wraps to 0 and the erase does nothing.
  rCommand.Rest.erase(rCommand.Rest.find_last_not_of(" \t\r") + 1);
  return true;
}

bool ScriptRunner::CheckAll(std::istream& rScript, std::string* pCopy, std::string& rError) {
  std::string text;
  bool started = false;
  Command command;
  for (int line = 1; GetLine(rScript, text); ++line) {
    if (pCopy) *pCopy += text + '\n';
    std::string error;
    if (text.size() > kLongestLine) {
      error = "the line is longer than " + std::to_string(kLongestLine) + " characters";
    } else if (ReadLine(text, line, command)) {
      error = Check(command, started);
    }
    if (!error.empty()) {
      rError = std::to_string(line) + ": " + error;
      return false;
    }
  }
  if (rScript.bad()) {
    rError = " cannot be read";
    return false;
  }
  return true;
}

// Returns what is wrong with the command, or an empty string. It also fills in the command's Kind
// and may join its arguments, so Execute needs a command that has been through here. bStarted
// carries over from line to line and must begin as false for each pass over the script.
std::string ScriptRunner::Check(Command& rCommand, bool& bStarted) {
  const std::string& name = rCommand.Name;
  const CommandKind* kind = nullptr;
  for (const CommandKind& k : Commands()) kind = name == k.Name ? &k : kind;
  if (!kind) return "unknown command " + engine::NumberText::Quoted(name);
  rCommand.Kind = kind;
  if (kind->When == Phase::Setting && bStarted) return "\"" + name + "\" must come before \"start\"";
  if (kind->When == Phase::Play && !bStarted) return "\"" + name + "\" needs \"start\" first";
  if (kind->When == Phase::Start) {
    if (bStarted) return "\"start\" comes once";
    bStarted = true;
  }
  auto& args = rCommand.Args;
  // A path may hold spaces: such a command takes the rest of the line.
  if (kind->RestOfLine && args.size() > 1) args = {rCommand.Rest};
  // The two counts are the numbers allowed, not a range: {0, 2} for "release" takes none or two
  // and refuses one. Only kAnyCount as the second turns the first into a minimum.
  const size_t fewest = kind->ArgCounts[0], most = kind->ArgCounts[1];
  const bool counted = most == kAnyCount ? args.size() >= fewest : args.size() == fewest || args.size() == most;
  if (!counted && most == kAnyCount) return "\"" + name + "\" takes at least " + std::to_string(fewest) + " argument";
  if (!counted) {
    return "\"" + name + "\" takes " +
           (fewest == most ? std::to_string(fewest) : std::to_string(fewest) + " or " + std::to_string(most)) +
           " argument" + (most == 1 ? "" : "s") + ", got " + std::to_string(args.size());
  }
  return kind->CheckArgs ? kind->CheckArgs(args) : "";
}

bool ScriptRunner::CheckScript(std::istream& rScript, std::string& rError) {
  // Checks without running anything. The stream is left where the reading stopped, so the caller
  // has to rewind it before playing it.
  return CheckAll(rScript, nullptr, rError);
}

int ScriptRunner::Run(std::istream& rScript, const std::string& rName) {
  // Every line is checked before any runs, and what runs is what was
  // checked: the script is read once, and its lines kept (a file written to
  // while it runs, or a pipe, is not read again).
  std::string lines, error;
  if (!CheckAll(rScript, &lines, error)) {
    mErr << rName << ":" << error << "\n";
    return kBadScript;
  }
  if (!mSettings.RecordPath.empty()) {
    mRecorder = std::make_unique<ScriptRecorder>(mSettings.RecordPath);
    if (!mRecorder->IsOpen()) {
      mErr << "cannot write the recording " << mSettings.RecordPath << "\n";
      return kBadScript;
    }
  }
  bool started = false;
  Command command;
  size_t at = 0;
  for (int line = 1; at < lines.size(); ++line) {
    const size_t end = lines.find('\n', at);
    std::string text = lines.substr(at, end - at);
    at = end + 1;
    if (!ReadLine(std::move(text), line, command)) continue;
    Check(command, started);  // passed before; this sets the command's kind
    // A named operation that fails (a screen that is not there) is logged
    // with its line, and the script goes on, as the game itself would; a
    // start that fails stops it.
    try {
      Execute(command);
    } catch (const std::exception& e) {
      engine::Log::Error(rName + ":" + std::to_string(command.Line) + ": \"" + command.Name + "\" failed: " + e.what());
      if (command.Kind->When == Phase::Start && mCannotStart.empty()) mCannotStart = e.what();
    }
    if (!mCannotStart.empty()) break;  // the rest would play a game that is not there
  }
  Stop();
  if (!mCannotStart.empty()) {
    mErr << rName << ": the game cannot start: " << mCannotStart << "\n";
    return kCannotStart;
  }
  return 0;
}

// The line is recorded before the handler runs, so it stands ahead of frames or calls that come
// after it. Waiting frames counted so far are written before it by the recorder.
void ScriptRunner::Execute(const Command& rCommand) {
  if (rCommand.Kind->Recorded) {
    std::string line = rCommand.Name;
    for (const std::string& a : rCommand.Args) line += " " + a;
    Record(line);
  }
  rCommand.Kind->Run(*this, rCommand.Args);
}

void ScriptRunner::RunEdit(const std::vector<std::string>& rArgs) {
  if (!mEditor) mEditor = std::make_unique<EditorScript>();
  EditorScript::Host host;
  host.Emit = [this](const std::string& rEvent, ordered_json rFields) { Emit(rEvent, std::move(rFields)); };
  // The frames an edit runs (a play-test's load) belong to its recorded line.
  if (mRun)
    host.Step = [this] {
      engine::RunFrame(mRun->Scene(), false);
      Poll();
    };
  host.Scene = mRun ? &mRun->Scene() : nullptr;
  mEditor->Execute(rArgs, host);
}

void ScriptRunner::Start() {
  if (mRecorder) {
    mRecorder->Command("screen " + std::to_string(mSettings.ScreenWidth) + " " +
                       std::to_string(mSettings.ScreenHeight));
    if (!mSettings.Language.empty()) mRecorder->Command("lang " + mSettings.Language);
    mRecorder->Command("seed " + std::to_string(mSettings.Seed));
    if (!mSettings.StorePath.empty()) mRecorder->Command("store " + mSettings.StorePath);
    mRecorder->Command("start");
  }
  // A run starts from nothing: fresh services and game state.
  GameRun::Settings run;
  run.ScreenWidth = mSettings.ScreenWidth;
  run.ScreenHeight = mSettings.ScreenHeight;
  run.SafeArea = mSettings.SafeArea;
  run.Language = mSettings.Language;
  run.Seed = mSettings.Seed;
  run.StorePath = mSettings.StorePath;
  run.PlayerStore = mSettings.PlayerStore;
  mRun = std::make_unique<GameRun>(std::move(run));

  mStderrWasEnabled = engine::Log::StderrEnabled();
  engine::Log::SetStderrEnabled(false);
  engine::Log::SetTimeSource([] { return engine::Time::Seconds(); });
  mLogSink = engine::Log::AddSink([this](const engine::LogLine& rLine) {
    Emit("log", {{"level", rLine.Level == engine::LogLevel::Error ? "error" : "info"}, {"text", rLine.Text}});
    const std::string missing = "No Level Asset! Path: ";
    if (rLine.Level == engine::LogLevel::Error && rLine.Text.rfind(missing, 0) == 0 && DropGame::Instance) {
      Emit("level", {{"id", DropGame::Instance->LevelID()}, {"loaded", false}});
    }
  });
  mAudioListener = engine::Services::Audio().AddPlayListener([this](const std::string& rName, bool bMuted) {
    if (bMuted) return;
    Emit("sound", {{"name", rName}});
    if (rName == "Fail") mFailHeard = true;
  });
  GameEvent::OnStartLevel.Add(this, [this] { OnStartLevel(); });

  mRun->Build();
  mRun->SetAfterFrame([this] {
    if (mRecorder) mRecorder->Frame(ScriptRecorder::FrameInput::Current());
    Poll();
  });
  mScreenShown.assign(kUIBoxTypeCount, false);
  // The first frame runs the start hooks: the start-up sequence. It belongs
  // to "start" itself, so the recording must not count it as a wait, or a
  // replay would run one frame more before the next command.
  engine::RunFrame(mRun->Scene(), false);
  Poll();
  mCannotStart = mRun->StartFailure();
}

void ScriptRunner::Stop() {
  if (!mRun && !mLogSink) return;
  mRecorder.reset();
  GameEvent::OnStartLevel.Remove(this);
  if (mRun) mRun->CloseScene();
  engine::Log::RemoveSink(mLogSink);
  mLogSink = 0;
  engine::Services::Audio().RemovePlayListener(mAudioListener);
  engine::Log::SetTimeSource({});
  engine::Log::SetStderrEnabled(mStderrWasEnabled);
  mRun.reset();
}

void ScriptRunner::Step() { mRun->Frame(); }

engine::Scene* ScriptRunner::CurrentScene() const { return mRun ? &mRun->Scene() : nullptr; }

void ScriptRunner::RunFrames(uint64_t nFrames) {
  for (uint64_t i = 0; i < nFrames; ++i) Step();
}

// Prints what differs from the state remembered at the last call, so calling it again without a
// change prints nothing. A screen that opens and closes between two calls leaves no trace. Step
// calls it after each frame, and commands that change the game without a frame call it themselves.
void ScriptRunner::Poll() {
  if (UIManager* ui = UIManager::Instance) {
    // In UIBoxType order, so that screens that change in one frame print in
    // a fixed order.
    for (int i = 0; i < kUIBoxTypeCount; ++i) {
      const UIScreens::Kind& kind = UIScreens::Of(static_cast<UIBoxType>(i));
      // Field is a pointer to the UIManager member that holds this screen, which may still be null
      // and then counts as hidden.
      engine::GameObject* screen = ui->*kind.Field;
      bool shown = screen && screen->ActiveInHierarchy();
      if (shown != mScreenShown[static_cast<size_t>(i)]) {
        mScreenShown[static_cast<size_t>(i)] = shown;
        Emit("screen", {{"type", kind.Name}, {"shown", shown}});
      }
    }
  }
  // A toast shows as its screen opening, or as a new text while it is open.
  const bool toastOpen = mScreenShown[static_cast<size_t>(UIBoxType::Toast)];
  const std::string& tips = Model::Instance().MessageBox().ToastTips();
  if (toastOpen && tips != mToastShown) {
    mToastShown = tips;
    Emit("toast", {{"text", tips}});
  } else if (!toastOpen) {
    // Forgotten when the toast closes, so the same text prints again the next time it opens.
    mToastShown.clear();
  }
  if (DropGame* game = DropGame::Instance) {
    // The win sets GameResult at once; the loss shows as its sound, and both
    // are printed once the frame is over, with the attempt's final counts.
    bool won = game->GameResult;
    // GameResult can stay true over many frames, so mWonSeen limits a win to one event. It follows
    // GameResult back to false, which lets the next win print.
    if ((won && !mWonSeen) || mFailHeard) {
      Emit("outcome", {{"won", won}, {"coins", game->CollectCoinCount()}, {"stars", game->CollectStarCount()}});
    }
    mWonSeen = won;
    mFailHeard = false;
  }
}

void ScriptRunner::OnStartLevel() {
  // The run has heard it first: a load makes a new level, a restart raises
  // the same event on the old one.
  if (mRun->LevelsLoaded() == mLevelsShown) return;
  mLevelsShown = mRun->LevelsLoaded();
  Emit("level", {{"id", DropGame::Instance->LevelID()}, {"loaded", true}});
}

// Builds one line such as {"t":1.5,"event":"sound","name":"Fail"}. ordered_json keeps the keys in
// the order they were added, so the same run gives the same text. Each line is flushed, so a
// program reading the output gets it at once.
void ScriptRunner::Emit(const std::string& rEvent, ordered_json rFields) {
  ordered_json line;
  line["t"] = EventTime();
  line["event"] = rEvent;
  for (auto it = rFields.begin(); it != rFields.end(); ++it) line[it.key()] = it.value();
  mOut << line.dump() << "\n";
  mOut.flush();
  // This is how "until" learns of its event, whichever listener or command emitted it.
  if (rEvent == mUntilEvent) mUntilSeen = true;
}

void ScriptRunner::EmitState() {
  DropGame& game = Game();
  PlayerModel& player = Model::Instance().Player();
  // Stays null in the output while no level is loaded, so the key is present either way.
  ordered_json target = nullptr;
  if (game.CurLevel) target = game.CurLevel->GetTargetNumber();
  Emit("state", {{"level", game.LevelID()},
                 {"remain", game.RemainBallCount()},
                 {"live", game.LiveBallCount()},
                 {"dropState", DropStateName(game.DropState)},
                 {"gameEnable", game.GameEnable},
                 {"gameResult", game.GameResult},
                 {"stars", game.CollectStarCount()},
                 {"coins", game.CollectCoinCount()},
                 {"target", target},
                 {"cur_level", player.CurLevel()},
                 {"max_level", player.MaxLevel()},
                 {"player_coin", player.PlayerCoin()}});
}

void ScriptRunner::Record(const std::string& rLine) {
  if (mRecorder) mRecorder->Command(rLine);
}
