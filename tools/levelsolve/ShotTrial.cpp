#include "tools/levelsolve/ShotTrial.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/script/ScriptRecorder.h"
#include "game/script/ScriptRunner.h"
#include "game/play/DropGame.h"
#include "game/play/Ball.h"
#include "game/play/Level.h"

namespace {

// The trial the registered call plays; the runner only knows calls by name.
struct Pending {
  ScriptRunner* Runner = nullptr;
  const std::vector<double>* Angles = nullptr;
  ShotTrial::Result* Out = nullptr;
};
Pending gPending;

constexpr const char* kPlayCall = "LevelSolve.Play";

DropGame& Game() {
  if (!DropGame::Instance) throw std::logic_error("no DropGame");
  return *DropGame::Instance;
}

bool BallInHand(DropGame& rGame) {
  return rGame.DropState == EDropState::Wait && rGame.LiveBallCount() >= 1 && rGame.RemainBallCount() >= 1;
}

bool AttemptOver(DropGame& rGame) { return rGame.RemainBallCount() == 0 && rGame.LiveBallCount() == 0; }

int TargetLeft(DropGame& rGame) { return rGame.CurLevel ? rGame.CurLevel->GetTargetNumber() : -1; }

// The same three frames as the script command "aim".
void Aim(engine::Scene& rScene, double nAngle) {
  engine::Camera* camera = engine::Camera::Main();
  engine::Vector3 spawn = Game().SpawnPoint->Position();
  engine::Vector2 from = camera ? camera->WorldToScreenPoint(spawn).XY() : engine::Vector2{};
  double radians = nAngle * 3.14159265358979323846 / 180.0;
  engine::Vector2 to = from + engine::Vector2{static_cast<float>(std::sin(radians)),
                                              static_cast<float>(-std::cos(radians))} *
                                  ScriptRunner::kAimDragPixels;
  engine::Input::PushDown(from);
  rScene.Frame(false);
  engine::Input::PushMove(to);
  rScene.Frame(false);
  engine::Input::PushUp(to);
  rScene.Frame(false);
}

// Runs frames until the shot in flight is over (next ball in hand, or the
// attempt decided); false when it does not end in time.
bool RunShot(engine::Scene& rScene) {
  DropGame& game = Game();
  for (uint64_t i = 0; i < ShotTrial::kShotTimeoutFrames; ++i) {
    if (BallInHand(game) || AttemptOver(game)) return true;
    rScene.Frame(false);
  }
  return BallInHand(game) || AttemptOver(game);
}

// Where the balls still in play are, and whether they have come to rest.
std::vector<ShotTrial::StuckBall> BallsInPlay(DropGame& rGame) {
  std::vector<ShotTrial::StuckBall> balls;
  engine::GameObject& root = rGame.GetGameObject();
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    Ball* ball = root.Child(i).GetComponent<Ball>();
    if (!ball || !root.Child(i).ActiveInHierarchy() || !rGame.IsBallInPlay(*ball)) continue;
    engine::Vector3 at = root.Child(i).GetTransform().Position();
    const bool resting = !ball->Rb || ball->Rb->Velocity().Magnitude() < 0.05f;
    balls.push_back({at.x, at.y, resting});
  }
  return balls;
}

void PlayPending() {
  engine::Scene* scene = gPending.Runner->CurrentScene();
  ShotTrial::Result& out = *gPending.Out;
  DropGame& game = Game();
  for (size_t i = 0; i < gPending.Angles->size(); ++i) {
    if (!BallInHand(game)) break;
    ShotTrial::ShotResult shot;
    shot.Angle = (*gPending.Angles)[i];
    if (i > 0) {
      for (uint64_t f = 0; f < ShotTrial::kSettleFrames; ++f) scene->Frame(false);
      shot.WaitFrames = out.Shots.back().FlightFrames + ShotTrial::kSettleFrames;
    }
    Aim(*scene, shot.Angle);
    uint64_t before = scene->FrameCount();
    if (!RunShot(*scene)) {
      out.Stuck = true;
      out.StuckBalls = BallsInPlay(game);
      out.Shots.push_back(shot);
      return;
    }
    shot.TargetLeft = TargetLeft(game);
    shot.Stars = game.CollectStarCount();
    shot.FlightFrames = scene->FrameCount() - before;
    out.Shots.push_back(shot);
    if (AttemptOver(game)) break;
  }
  out.Over = AttemptOver(game);
  out.Won = out.Over && game.GameResult;
  out.Coins = game.CollectCoinCount();
}

std::string Opening(int nLevel) {
  // A level file stands in for level nLevel, read by the same load, so that
  // it plays exactly as that level would.
  const std::string file = ShotTrial::LevelFile.empty()
                               ? ""
                               : "edit open " + ShotTrial::LevelFile + "\nedit source " + std::to_string(nLevel) + "\n";
  std::string script = "start\n" + file + "comply 500\nuntil level 5\n";
  if (nLevel != 1) script += "call DropGame.OnLevel_Clicked " + std::to_string(nLevel) + "\nuntil level 5\n";
  return script + "call DropGame.StartGame\n";
}

void RegisterCall() {
  static const bool registered = [] {
    ScriptRunner::Calls()[kPlayCall] = {false, [](int) { PlayPending(); }};
    return true;
  }();
  (void)registered;
}

}  // namespace

std::string ShotTrial::AngleText(double nAngle) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(nAngle * 100) / 100);
  return text;
}

ShotTrial::Result ShotTrial::Play(int nLevel, const std::vector<double>& rAngles, uint64_t nSeed) {
  RegisterCall();
  Result result;
  std::ostringstream out, err;
  ScriptRunner::Settings settings;
  settings.Seed = nSeed;
  ScriptRunner runner(out, err, settings);
  gPending = {&runner, &rAngles, &result};
  std::istringstream script(Opening(nLevel) + "call " + kPlayCall + "\n");
  runner.Run(script, "levelsolve");
  gPending = {};
  return result;
}

std::string ShotTrial::Script(int nLevel, const Result& rResult, const std::string& rComment) {
  std::string script = "# " + rComment + "\n" + Opening(nLevel);
  for (size_t i = 0; i < rResult.Shots.size(); ++i) {
    if (i > 0) script += ScriptRecorder::WaitLine(rResult.Shots[i].WaitFrames) + "\n";
    script += "aim " + AngleText(rResult.Shots[i].Angle) + "\n";
  }
  return script + "until outcome 15\nstate\n";
}

bool ShotTrial::ScriptWins(const std::string& rScript, std::string& rWhy) {
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream script(rScript);
    if (runner.Run(script, "levelsolve") != 0) {
      rWhy = err.str();
      return false;
    }
  }
  bool won = false;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "log" && event["level"] == "error") {
      rWhy = "error: " + event["text"].get<std::string>();
      return false;
    }
    if (event["event"] == "outcome") won = event["won"].get<bool>();
  }
  if (!won) rWhy = "no won outcome";
  return won;
}

std::string ShotTrial::LevelFile;

int ShotTrial::BallBudget(int nLevel) {
  std::optional<nlohmann::json> level;
  if (!LevelFile.empty()) {
    std::ifstream in(LevelFile);
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    if (!parsed.is_discarded()) level = parsed;
  } else {
    level = engine::Assets::LoadJson("Level/Level" + std::to_string(nLevel));
  }
  if (!level || !level->contains("BallCount")) return 0;
  return (*level)["BallCount"].get<int>();
}
