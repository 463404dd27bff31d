#include "game/script/ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "engine/ui/UIEventSystem.h"
#include "game/core/GameEvent.h"
#include "game/editor/EditorScript.h"
#include "game/scene/GameSingletons.h"
#include "game/scene/MainScene.h"
#include "game/script/ScriptRecorder.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/services/AdsScriptCalls.h"
#include "game/services/ComplianceManager.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/ui/UIManager.h"

using nlohmann::ordered_json;

namespace {

// The device of a scripted run: a fixed identifier, so that nothing a run
// prints depends on the machine.
class ScriptDevice : public engine::HeadlessDevice {
 public:
  std::string UniqueIdentifier() override { return "0123456789abcdef0123456789abcdef"; }
};

const char* const kEvents[] = {"sound", "screen", "log", "toast", "level", "outcome", "state", "shot", "edit"};

// The screens in UIBoxType order, with the field that holds each.
struct ScreenField {
  const char* Name;
  engine::GameObject* UIManager::*Field;
};
const ScreenField kScreens[] = {
    {"Main", &UIManager::UIMainframe}, {"Setting", &UIManager::UISet},
    {"Store", &UIManager::UIStore},    {"MessageBox", &UIManager::UIMessageBox},
    {"Toast", &UIManager::UIToast},    {"Mask", &UIManager::UIMask},
    {"Rate", &UIManager::UIRate},      {"Game", &UIManager::UIGame},
    {"Level", &UIManager::UILevel},    {"Result", &UIManager::UIResult},
    {"NewBall", &UIManager::UINewBall},
};

const char* DropStateName(EDropState eState) {
  switch (eState) {
    case EDropState::Wait: return "Wait";
    case EDropState::Shot: return "Shot";
    case EDropState::Drop: return "Drop";
  }
  return "?";
}

bool ToNumber(const std::string& rText, double& rValue) {
  if (rText.empty()) return false;
  char* end = nullptr;
  errno = 0;
  rValue = std::strtod(rText.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(rValue);
}

bool ToInt(const std::string& rText, long long nMin, long long nMax, long long& rValue) {
  if (rText.empty()) return false;
  char* end = nullptr;
  errno = 0;
  rValue = std::strtoll(rText.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && rValue >= nMin && rValue <= nMax;
}

// Game time of an event: whole frames, printed to the millisecond.
double EventTime() { return std::round(engine::Time::Seconds() * 1000.0) / 1000.0; }

DropGame& Game() {
  if (!DropGame::Instance) throw std::logic_error("the scene has no DropGame");
  return *DropGame::Instance;
}

}  // namespace

std::map<std::string, ScriptRunner::Call>& ScriptRunner::Calls() {
  static std::map<std::string, Call> calls = {
      {"DropGame.Initialize", {false, [](int) { Game().Initialize(); }}},
      {"DropGame.StartGame", {false, [](int) { Game().StartGame(); }}},
      {"DropGame.PauseGame", {false, [](int) { Game().PauseGame(); }}},
      {"DropGame.RestartLevel", {false, [](int) { engine::StartTask(Game().RestartLevel()); }}},
      {"DropGame.AddBallRestartLevel", {false, [](int) { engine::StartTask(Game().AddBallRestartLevel()); }}},
      {"DropGame.LoadNextLevel", {false, [](int) { Game().LoadNextLevel(); }}},
      {"DropGame.AddBall", {false, [](int) { Game().AddBall(); }}},
      {"DropGame.OnLevel_Clicked", {true, [](int nLevel) { Game().OnLevel_Clicked(nLevel); }}},
      {"DropGame.OnBallSpriteChange", {true, [](int nSprite) { Game().OnBallSpriteChange(nSprite); }}},
  };
  static const bool adsAdded = (AdsScriptCalls::Register(calls), true);
  (void)adsAdded;
  return calls;
}

ScriptRunner::ScriptRunner(std::ostream& rOut, std::ostream& rErr, Settings rSettings)
    : mOut(rOut), mErr(rErr), mSettings(std::move(rSettings)) {}

ScriptRunner::~ScriptRunner() { Stop(); }

bool ScriptRunner::Parse(std::istream& rScript, std::vector<Command>& rOut, std::string& rError) {
  std::string text;
  bool started = false;
  for (int line = 1; std::getline(rScript, text); ++line) {
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    Command command;
    command.Line = line;
    if (!(words >> command.Name)) continue;
    for (std::string word; words >> word;) command.Args.push_back(word);
    // A path may hold spaces: "store" and "shot" take the rest of the line.
    // ("edit" joins its own.)
    if ((command.Name == "store" || command.Name == "shot") && command.Args.size() > 1) {
      std::string path = text.substr(text.find(command.Name) + command.Name.size());
      path.erase(0, path.find_first_not_of(" \t"));
      path.erase(path.find_last_not_of(" \t\r") + 1);
      command.Args = {path};
    }
    std::string error = Check(command, started);
    if (!error.empty()) {
      rError = std::to_string(line) + ": " + error;
      return false;
    }
    rOut.push_back(std::move(command));
  }
  return true;
}

std::string ScriptRunner::Check(const Command& rCommand, bool& bStarted) {
  const std::string& name = rCommand.Name;
  const auto& args = rCommand.Args;
  auto count = [&](size_t nMin, size_t nMax) -> std::string {
    if (args.size() >= nMin && args.size() <= nMax) return "";
    return "\"" + name + "\" takes " + (nMin == nMax ? std::to_string(nMin) : std::to_string(nMin) + " or " + std::to_string(nMax)) +
           " argument" + (nMax == 1 ? "" : "s") + ", got " + std::to_string(args.size());
  };
  double number = 0;
  long long integer = 0;
  const bool setting = name == "screen" || name == "lang" || name == "seed" || name == "store";
  if (setting && bStarted) return "\"" + name + "\" must come before \"start\"";
  if (!setting && name != "start" && !bStarted &&
      (name == "comply" || name == "wait" || name == "press" || name == "move" || name == "release" ||
       name == "aim" || name == "call" || name == "state" || name == "until" || name == "shot" ||
       name == "tap" || name == "key")) {
    return "\"" + name + "\" needs \"start\" first";
  }
  std::string error;
  if (name == "screen") {
    if (!(error = count(2, 2)).empty()) return error;
    for (const std::string& a : args) {
      if (!ToInt(a, 1, 16384, integer)) return "bad screen size \"" + a + "\"";
    }
  } else if (name == "lang" || name == "store" || name == "shot") {
    return count(1, 1);
  } else if (name == "seed") {
    if (!(error = count(1, 1)).empty()) return error;
    if (!ToInt(args[0], 0, INT64_MAX, integer)) return "bad seed \"" + args[0] + "\"";
  } else if (name == "start") {
    if (bStarted) return "\"start\" comes once";
    bStarted = true;
    return count(0, 0);
  } else if (name == "comply") {
    if (!(error = count(1, 1)).empty()) return error;
    if (!ToInt(args[0], INT32_MIN, INT32_MAX, integer)) return "bad code \"" + args[0] + "\"";
  } else if (name == "wait") {
    if (!(error = count(1, 1)).empty()) return error;
    if (!ToNumber(args[0], number) || number < 0 || number > 86400) return "bad seconds \"" + args[0] + "\"";
  } else if (name == "press" || name == "move" || name == "tap") {
    if (!(error = count(2, 2)).empty()) return error;
    for (const std::string& a : args) {
      if (!ToNumber(a, number)) return "bad coordinate \"" + a + "\"";
    }
  } else if (name == "release") {
    if (args.size() == 1 || args.size() > 2) return "\"release\" takes 0 or 2 arguments, got " + std::to_string(args.size());
    for (const std::string& a : args) {
      if (!ToNumber(a, number)) return "bad coordinate \"" + a + "\"";
    }
  } else if (name == "state") {
    return count(0, 0);
  } else if (name == "aim") {
    if (!(error = count(1, 1)).empty()) return error;
    if (!ToNumber(args[0], number)) return "bad angle \"" + args[0] + "\"";
  } else if (name == "call") {
    if (!(error = count(1, 2)).empty()) return error;
    auto it = Calls().find(args[0]);
    if (it == Calls().end()) return "unknown operation \"" + args[0] + "\"";
    if (it->second.TakesArg != (args.size() == 2)) {
      return "\"" + args[0] + "\" takes " + (it->second.TakesArg ? "one argument" : "no argument");
    }
    if (args.size() == 2 && !ToInt(args[1], INT32_MIN, INT32_MAX, integer)) return "bad argument \"" + args[1] + "\"";
  } else if (name == "until") {
    if (!(error = count(2, 2)).empty()) return error;
    bool known = false;
    for (const char* event : kEvents) known = known || args[0] == event;
    if (!known) return "unknown event \"" + args[0] + "\"";
    if (!ToNumber(args[1], number) || number < 0 || number > 86400) return "bad seconds \"" + args[1] + "\"";
  } else if (name == "edit") {
    return EditorScript::Check(args);
  } else if (name == "key") {
    if (args.empty() || args.size() > 3) return "\"key\" takes a key name and ctrl or shift";
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] != "ctrl" && args[i] != "shift") return "expected ctrl or shift, got \"" + args[i] + "\"";
    }
  } else {
    return "unknown command \"" + name + "\"";
  }
  return "";
}

int ScriptRunner::Run(std::istream& rScript, const std::string& rName) {
  std::vector<Command> commands;
  std::string error;
  if (!Parse(rScript, commands, error)) {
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
  for (const Command& command : commands) {
    // A named operation that fails (a screen that is not there) is logged
    // with its line, and the script goes on, as the game itself would.
    try {
      Execute(command);
    } catch (const std::exception& e) {
      engine::Log::Error(rName + ":" + std::to_string(command.Line) + ": \"" + command.Name + "\" failed: " + e.what());
    }
  }
  Stop();
  return 0;
}

void ScriptRunner::Execute(const Command& rCommand) {
  const std::string& name = rCommand.Name;
  const auto& args = rCommand.Args;
  auto number = [&](size_t nIndex) { return std::strtod(args[nIndex].c_str(), nullptr); };
  auto line = [&] {
    std::string text = name;
    for (const std::string& a : args) text += " " + a;
    return text;
  };
  if (name == "screen") {
    mSettings.ScreenWidth = std::atoi(args[0].c_str());
    mSettings.ScreenHeight = std::atoi(args[1].c_str());
  } else if (name == "lang") {
    mSettings.Language = args[0];
  } else if (name == "seed") {
    mSettings.Seed = std::strtoull(args[0].c_str(), nullptr, 10);
  } else if (name == "store") {
    mSettings.StorePath = args[0];
  } else if (name == "start") {
    Start();
  } else if (name == "comply") {
    Record(line());
    mCompliance->Answer(std::atoi(args[0].c_str()));
    Poll();
  } else if (name == "wait") {
    RunFrames(engine::Time::FramesFor(number(0)) * (number(0) > 0));
  } else if (name == "press") {
    engine::Input::PushDown({static_cast<float>(number(0)), static_cast<float>(number(1))});
    Step();
  } else if (name == "move") {
    engine::Input::PushMove({static_cast<float>(number(0)), static_cast<float>(number(1))});
    Step();
  } else if (name == "release") {
    engine::Input::PushUp(args.empty() ? engine::Input::PointerPosition()
                                       : engine::Vector2{static_cast<float>(number(0)), static_cast<float>(number(1))});
    Step();
  } else if (name == "tap") {
    engine::Vector2 at{static_cast<float>(number(0)), static_cast<float>(number(1))};
    engine::Input::PushDown(at);
    engine::Input::PushUp(at);
    Step();
  } else if (name == "aim") {
    engine::Camera* camera = engine::Camera::Main();
    engine::Vector3 spawn = Game().SpawnPoint->Position();
    engine::Vector2 from = camera ? camera->WorldToScreenPoint(spawn).XY() : engine::Vector2{};
    double radians = number(0) * 3.14159265358979323846 / 180.0;
    engine::Vector2 to = from + engine::Vector2{static_cast<float>(std::sin(radians)),
                                                static_cast<float>(-std::cos(radians))} * kAimDragPixels;
    engine::Input::PushDown(from);
    Step();
    engine::Input::PushMove(to);
    Step();
    engine::Input::PushUp(to);
    Step();
  } else if (name == "call") {
    Record(line());
    const Call& call = Calls().at(args[0]);
    call.Run(args.size() > 1 ? std::atoi(args[1].c_str()) : 0);
    Poll();
  } else if (name == "state") {
    Record(line());
    EmitState();
  } else if (name == "shot") {
    // Recorded, so that a replay prints the same saved-or-not lines.
    Record(line());
    if (!mSettings.Screenshot) {
      engine::Log::Error("Screenshot not saved: no frame to save without a window. Path: " + args[0]);
    } else if (!mSettings.Screenshot(args[0])) {
      engine::Log::Error("Screenshot not saved. Path: " + args[0]);
    } else {
      Emit("shot", {{"path", args[0]}});
    }
  } else if (name == "key") {
    Record(line());
    engine::KeyEvent key{args[0]};
    for (size_t i = 1; i < args.size(); ++i) (args[i] == "ctrl" ? key.Ctrl : key.Shift) = true;
    engine::Input::PushKey(key);
    // Its frame is the recorded line itself, not an idle one.
    mScene->Frame(false);
    Poll();
  } else if (name == "edit") {
    Record(line());
    if (!mEditor) mEditor = std::make_unique<EditorScript>();
    EditorScript::Host host;
    host.Emit = [this](const std::string& rEvent, ordered_json rFields) { Emit(rEvent, std::move(rFields)); };
    if (mScene) host.Step = [this] { Step(); };
    host.Scene = mScene.get();
    mEditor->Execute(args, host);
  } else if (name == "until") {
    mUntilEvent = args[0];
    mUntilSeen = false;
    uint64_t frames = number(1) > 0 ? engine::Time::FramesFor(number(1)) : 0;
    for (uint64_t i = 0; i < frames && !mUntilSeen; ++i) Step();
    mUntilEvent.clear();
  }
}

void ScriptRunner::Start() {
  if (mRecorder) {
    mRecorder->Command("screen " + std::to_string(mSettings.ScreenWidth) + " " + std::to_string(mSettings.ScreenHeight));
    if (!mSettings.Language.empty()) mRecorder->Command("lang " + mSettings.Language);
    mRecorder->Command("seed " + std::to_string(mSettings.Seed));
    if (!mSettings.StorePath.empty()) mRecorder->Command("store " + mSettings.StorePath);
    mRecorder->Command("start");
  }
  engine::Screen::SetSize(mSettings.ScreenWidth, mSettings.ScreenHeight);
  if (mSettings.SafeArea.width > 0 && mSettings.SafeArea.height > 0) engine::Screen::SetSafeArea(mSettings.SafeArea);
  engine::Random::Shared().Seed(mSettings.Seed);
  engine::Input::Reset();
  engine::UIEventSystem::Reset();

  // Fresh services and game state, so that a run starts from nothing.
  engine::Services::Reset();
  auto device = std::make_unique<ScriptDevice>();
  device->SetLanguageOverride(mSettings.Language);
  engine::Services::SetDevice(std::move(device));
  std::string store = mSettings.StorePath;
  if (store.empty()) {
    mTempFolder = engine::Paths::TempFolder("dropgame-script-");
    store = mTempFolder + "/store.db";
  }
  engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(store));
  GameSingletons::ResetAll();
  auto compliance = std::make_unique<HeadlessComplianceService>();
  mCompliance = compliance.get();
  ComplianceManager::Instance().SetService(std::move(compliance));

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

  mScene = std::make_unique<engine::Scene>();
  MainScene::Build(*mScene);
  mScreenShown.assign(std::size(kScreens), false);
  // The first frame runs the start hooks: the start-up sequence. It belongs
  // to "start" itself, so the recording must not count it as a wait, or a
  // replay would run one frame more before the next command.
  mScene->Frame(false);
  Poll();
}

void ScriptRunner::Stop() {
  if (!mScene && !mLogSink) return;
  mRecorder.reset();
  GameEvent::OnStartLevel.Remove(this);
  mScene.reset();
  engine::Log::RemoveSink(mLogSink);
  mLogSink = 0;
  engine::Services::Audio().RemovePlayListener(mAudioListener);
  engine::Log::SetTimeSource({});
  engine::Log::SetStderrEnabled(mStderrWasEnabled);
  mCompliance = nullptr;
  GameSingletons::ResetAll();
  engine::Services::Reset();
  if (!mTempFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(mTempFolder, ignored);
  }
}

void ScriptRunner::Step() {
  mScene->Frame(false);
  if (mRecorder) mRecorder->Frame(engine::Input::FrameEvents());
  Poll();
}

void ScriptRunner::RunFrames(uint64_t nFrames) {
  for (uint64_t i = 0; i < nFrames; ++i) Step();
}

void ScriptRunner::Poll() {
  if (UIManager* ui = UIManager::Instance) {
    for (size_t i = 0; i < std::size(kScreens); ++i) {
      engine::GameObject* screen = ui->*kScreens[i].Field;
      bool shown = screen && screen->ActiveInHierarchy();
      if (shown != mScreenShown[i]) {
        mScreenShown[i] = shown;
        Emit("screen", {{"type", kScreens[i].Name}, {"shown", shown}});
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
    mToastShown.clear();
  }
  if (DropGame* game = DropGame::Instance) {
    // The win sets GameResult at once; the loss shows as its sound, and both
    // are printed once the frame is over, with the attempt's final counts.
    bool won = game->GameResult;
    if ((won && !mWonSeen) || mFailHeard) {
      Emit("outcome", {{"won", won}, {"coins", game->CollectCoinCount()}, {"stars", game->CollectStarCount()}});
    }
    mWonSeen = won;
    mFailHeard = false;
  }
}

void ScriptRunner::OnStartLevel() {
  // A load makes a new level; a restart raises the same event on the old one.
  Level* level = DropGame::Instance ? DropGame::Instance->CurLevel.Get() : nullptr;
  if (level && level != mLastLevel.Get()) {
    mLastLevel = level;
    Emit("level", {{"id", DropGame::Instance->LevelID()}, {"loaded", true}});
  }
}

void ScriptRunner::Emit(const std::string& rEvent, ordered_json rFields) {
  ordered_json line;
  line["t"] = EventTime();
  line["event"] = rEvent;
  for (auto it = rFields.begin(); it != rFields.end(); ++it) line[it.key()] = it.value();
  mOut << line.dump() << "\n";
  mOut.flush();
  if (rEvent == mUntilEvent) mUntilSeen = true;
}

void ScriptRunner::EmitState() {
  DropGame& game = Game();
  PlayerModel& player = Model::Instance().Player();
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
