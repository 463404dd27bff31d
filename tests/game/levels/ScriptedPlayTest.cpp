// Scripted play: every level is won by its script, every shot on
// them ends, bad lines are refused before anything runs, a recording replays
// to the same events, and "shot" goes through the front-end's hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Paths.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/GameConst.h"
#include "game/model/Model.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "engine/physics/Rigidbody.h"
#include "game/scene/GameRun.h"
#include "game/script/ScriptRecorder.h"
#include "game/script/ScriptRunner.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = DROPGAME_SOURCE_DIR;
const fs::path kScripts = kSource / "tests/game/levels/scripts";

struct RunResult {
  int Status = 0;
  std::vector<json> Events;
  std::string Text;  // the event stream as printed
  std::string Errors;

  std::vector<json> Of(const std::string& rEvent) const {
    std::vector<json> found;
    for (const json& e : Events) {
      if (e["event"] == rEvent) found.push_back(e);
    }
    return found;
  }
  std::vector<std::string> ErrorLogs() const {
    std::vector<std::string> found;
    for (const json& e : Of("log")) {
      if (e["level"] == "error") found.push_back(e["text"]);
    }
    return found;
  }
};

RunResult Play(const std::string& rScript, ScriptRunner::Settings rSettings = {}, const std::string& rName = "test") {
  std::ostringstream out, err;
  RunResult run;
  {
    ScriptRunner runner(out, err, std::move(rSettings));
    std::istringstream script(rScript);
    run.Status = runner.Run(script, rName);
  }
  run.Text = out.str();
  run.Errors = err.str();
  std::istringstream lines(run.Text);
  for (std::string line; std::getline(lines, line);) run.Events.push_back(json::parse(line));
  return run;
}

std::string ReadText(const fs::path& rFile) {
  std::ifstream in(rFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Start-up, the compliance answer and the level on the board with the
// in-game panel's play button pressed.
std::string Opening(int nLevel) {
  std::string script = "start\ncomply 500\nuntil level 5\n";
  if (nLevel != 1) script += "call DropGame.OnLevel_Clicked " + std::to_string(nLevel) + "\nuntil level 5\n";
  return script + "call DropGame.StartGame\n";
}

class TempFolder {
 public:
  TempFolder() : mPath(engine::Paths::TempFolder("scripted-play-")) {}
  ~TempFolder() { fs::remove_all(mPath); }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

// The phone shapes the game is checked at; the tall one has a notch.
struct PhoneShape {
  const char* Name;
  int Width, Height;
  engine::Rect SafeArea;
};
const PhoneShape kPhoneShapes[] = {
    {"720x1280", 720, 1280, {}},
    {"1080x1920", 1080, 1920, {}},
    {"1080x2340", 1080, 2340, {0, 96, 1080, 2124}},
    {"1536x2048", 1536, 2048, {}},
};

void PrintTo(const PhoneShape& rShape, std::ostream* pOut) { *pOut << rShape.Name; }

ScriptRunner::Settings On(const PhoneShape& rShape) {
  ScriptRunner::Settings settings;
  settings.ScreenWidth = rShape.Width;
  settings.ScreenHeight = rShape.Height;
  settings.SafeArea = rShape.SafeArea;
  return settings;
}

}  // namespace

class SampleLevelTest : public testing::TestWithParam<int> {};
class LevelScriptTest : public testing::TestWithParam<std::tuple<int, PhoneShape>> {};

// Play must not depend on the screen, so every script wins with three stars
// at every phone shape.
TEST_P(LevelScriptTest, IsWonWithThreeStarsByItsScript) {
  const auto& [level, shape] = GetParam();
  RunResult run = Play(ReadText(kScripts / ("Level" + std::to_string(level) + ".win")), On(shape));
  ASSERT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.ErrorLogs(), std::vector<std::string>{});
  std::vector<json> loaded = run.Of("level");
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.back()["id"], level);
  std::vector<json> outcomes = run.Of("outcome");
  ASSERT_EQ(outcomes.size(), 1u) << run.Text;
  EXPECT_EQ(outcomes[0]["won"], true);
  // Every level can be won with all three stars: its script shows how. What
  // draws the board (a ball's fan, its halo) must never move a body, and a
  // change that did would show here first.
  EXPECT_EQ(outcomes[0]["stars"], 3);
  EXPECT_GE(outcomes[0]["coins"].get<int>(), 10);
  json state = run.Of("state").back();
  EXPECT_EQ(state["level"], level);
  EXPECT_EQ(state["target"], 0);
  EXPECT_EQ(state["remain"], 0);
  // After the last level the game starts again from the first.
  EXPECT_EQ(state["cur_level"], level == GameConst().MaxLevel ? 1 : level + 1);
}

// Only the target and the drains take balls out of play and nothing ends a
// shot by time, so a ball that comes to rest anywhere else, or leaves the
// board, hangs the level. A fan of first shots must all end.
TEST_P(SampleLevelTest, EveryShotOfAFanLeavesTheBoardWithinTenSeconds) {
  const int level = GetParam();
  std::string script = Opening(level);
  for (int angle = -90; angle <= 90; angle += 15) {
    script += "call DropGame.RestartLevel\nwait 0.1\naim " + std::to_string(angle) + "\nwait 10\nstate\n";
  }
  RunResult run = Play(script);
  ASSERT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.ErrorLogs(), std::vector<std::string>{});
  std::vector<json> states = run.Of("state");
  ASSERT_EQ(states.size(), 13u);
  for (size_t i = 0; i < states.size(); ++i) {
    const json& s = states[i];
    SCOPED_TRACE("aim " + std::to_string(-90 + 15 * static_cast<int>(i)) + ": " + s.dump());
    // Either the next ball is in hand, or the attempt is over.
    const bool nextBall = s["dropState"] == "Wait" && s["live"] == 1;
    const bool over = s["remain"] == 0 && s["live"] == 0;
    EXPECT_TRUE(nextBall || over);
  }
}

// Every level with a winning script beside the others; each level file has one.
static std::vector<int> ScriptedLevels() {
  std::vector<int> levels;
  for (const auto& entry : fs::directory_iterator(kScripts)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Level", 0) == 0 && entry.path().extension() == ".win") levels.push_back(std::stoi(name.substr(5)));
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleLevelTest, testing::ValuesIn(ScriptedLevels()),
                         [](const testing::TestParamInfo<int>& rInfo) {
                           return "Level" + std::to_string(rInfo.param);
                         });
INSTANTIATE_TEST_SUITE_P(Levels, LevelScriptTest,
                         testing::Combine(testing::ValuesIn(ScriptedLevels()), testing::ValuesIn(kPhoneShapes)),
                         [](const testing::TestParamInfo<std::tuple<int, PhoneShape>>& rInfo) {
                           return "Level" + std::to_string(std::get<0>(rInfo.param)) + "_" +
                                  std::get<1>(rInfo.param).Name;
                         });

// The same aim shoots the ball the same way, to the last bit, whatever the
// screen: the screen-to-board mapping rounds differently on each shape, and
// on a busy board a difference in the last bit of a shot changed a star.
TEST(ScriptedPlayTest, AnAimShootsTheSameAtEveryPhoneShape) {
  const double angles[] = {-16, 4, -30, 0.37, 45, -89.5};
  std::vector<std::vector<engine::Vector2>> shots;
  for (const PhoneShape& shape : kPhoneShapes) {
    SCOPED_TRACE(shape.Name);
    GameRun::Settings settings;
    settings.ScreenWidth = shape.Width;
    settings.ScreenHeight = shape.Height;
    settings.SafeArea = shape.SafeArea;
    GameRun run(std::move(settings));
    run.Build();
    ASSERT_TRUE(run.Start()) << run.StartFailure();
    run.Comply(500);
    ASSERT_TRUE(run.StepUntilLevel(300));
    run.StartGame();
    std::vector<engine::Vector2>& velocities = shots.emplace_back();
    for (double angle : angles) {
      engine::StartTask(run.Board().RestartLevel());
      run.Step(6);
      Ball* ball = run.Board().CurBall();
      ASSERT_NE(ball, nullptr);
      run.Aim(angle);
      velocities.push_back(ball->Rb->Velocity());
    }
  }
  for (size_t k = 1; k < shots.size(); ++k) {
    for (size_t i = 0; i < shots[0].size(); ++i) {
      SCOPED_TRACE(testing::Message() << kPhoneShapes[k].Name << ", aim " << angles[i]);
      EXPECT_EQ(shots[k][i].x, shots[0][i].x);
      EXPECT_EQ(shots[k][i].y, shots[0][i].y);
    }
  }
}

TEST(ScriptedPlayTest, EveryLevelFileHasAWinningScriptAndEveryScriptALevel) {
  std::vector<int> files;
  for (const auto& entry : fs::directory_iterator(kSource / "assets/Level")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Level", 0) == 0) files.push_back(std::stoi(name.substr(5)));
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, ScriptedLevels());
}

TEST(ScriptedPlayTest, ABadLineIsNamedAndNothingRuns) {
  struct Case {
    const char* Script;
    const char* Error;
  };
  const Case cases[] = {
      {"start\njump 3\n", "s:2: unknown command \"jump\""},
      {"# a comment\n\nstart\nwait soon\n", "s:4: bad seconds \"soon\""},
      {"start\nwait -1\n", "s:2: bad seconds \"-1\""},
      {"start\naim\n", "s:2: \"aim\" takes 1 or 2 arguments, got 0"},
      {"start\npress 10\n", "s:2: \"press\" takes 2 arguments, got 1"},
      {"start\nmove 10 up\n", "s:2: bad coordinate \"up\""},
      {"start\nrelease 10\n", "s:2: \"release\" takes 0 or 2 arguments, got 1"},
      {"start\ntap 1 x\n", "s:2: bad coordinate \"x\""},
      {"start\ncall Nobody.Nothing\n", "s:2: unknown operation \"Nobody.Nothing\""},
      {"start\ncall DropGame.OnLevel_Clicked\n", "s:2: \"DropGame.OnLevel_Clicked\" takes one argument"},
      {"start\ncall DropGame.StartGame 1\n", "s:2: \"DropGame.StartGame\" takes no argument"},
      {"start\ncall DropGame.OnLevel_Clicked two\n", "s:2: bad argument \"two\""},
      {"start\nuntil nothing 3\n", "s:2: unknown event \"nothing\""},
      {"start\nshot\n", "s:2: \"shot\" takes 1 argument, got 0"},
      {"wait 1\n", "s:1: \"wait\" needs \"start\" first"},
      {"start\nseed 3\n", "s:2: \"seed\" must come before \"start\""},
      {"seed -1\n", "s:1: bad seed \"-1\""},
      {"screen 0 100\n", "s:1: bad screen size \"0\""},
      {"start\nstart\n", "s:2: \"start\" comes once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    RunResult run = Play(c.Script, {}, "s");
    EXPECT_EQ(run.Status, ScriptRunner::kBadScript);
    EXPECT_EQ(run.Errors, std::string(c.Error) + "\n");
    EXPECT_EQ(run.Text, "") << "a bad script runs nothing";
  }
}

TEST(ScriptedPlayTest, ARecordedRunReplaysToTheSameEvents) {
  TempFolder folder;
  ScriptRunner::Settings settings;
  settings.Seed = 7;
  settings.RecordPath = folder.Path() + "/run.script";
  // On level 30 a press and a drag by hand and a restart mix pointer input
  // and calls, and the shots meet a multiplier, whose copies scatter from
  // where the ball flew: a replayed drag must end on the very point recorded.
  std::string script = Opening(30) +
                       "press 540 1100\nmove 400 1000\nwait 0.2\nmove 380 950\nrelease 370 940\nwait 3\n"
                       "call DropGame.AddBall\nstate\npress 540 1000\nmove 500 950\ncancel\nwait 0.2\n"
                       "tap 540 1000\nwait 0.2\naim 20\nwait 3\n"
                       "call DropGame.RestartLevel\nwait 0.5\n"
                       "aim -45\nuntil outcome 15\nstate\n";
  RunResult first = Play(script, settings);
  ASSERT_EQ(first.Status, 0) << first.Errors;
  ASSERT_FALSE(first.Of("sound").empty());

  const std::string recording = ReadText(settings.RecordPath);
  EXPECT_NE(recording.find("seed 7\n"), std::string::npos) << recording;
  RunResult replay = Play(recording);
  ASSERT_EQ(replay.Status, 0) << replay.Errors << recording;
  EXPECT_EQ(replay.Text, first.Text);
}

// A played run hands the recorder whatever the window gave each frame: a
// tap shorter than a frame, a release away from the last move, idle frames.
TEST(ScriptedPlayTest, TheRecorderWritesEachFramesPointerInputAsOneLine) {
  using Kind = engine::PointerEvent::Kind;
  TempFolder folder;
  const std::string file = folder.Path() + "/played.script";
  {
    ScriptRecorder recorder(file);
    auto frame = [&](std::vector<engine::PointerEvent> rEvents) { recorder.Frame({std::move(rEvents)}); };
    recorder.Command("start");
    frame({});
    frame({});
    frame({{Kind::Move, 0, {10, 20}}, {Kind::Down, 0, {10, 20}}});
    frame({{Kind::Move, 0, {15.25f, 30}}});
    frame({{Kind::Move, 0, {16, 31}}, {Kind::Up, 0, {16, 31}}});
    frame({{Kind::Down, 1, {5, 5}}});  // the right button is not the pointer
    frame({{Kind::Down, 0, {200, 300}}, {Kind::Up, 0, {200, 300}}});
    recorder.Command("call DropGame.AddBall");
    frame({{Kind::Down, 0, {1, 2}}});
    frame({{Kind::Up, 0, {1, 2}}, {Kind::Down, 0, {3, 4}}});
    frame({{Kind::Cancel, 0, {3, 4}}});  // the phone took the touch
    frame({});
  }
  EXPECT_EQ(ReadText(file),
            "# dropgame recording: replay with dropgame --headless --script FILE\n"
            "start\n" +
                ScriptRecorder::WaitLine(2) +
                "\n"
                "press 10 20\nmove 15.25 30\nrelease 16 31\n" +
                ScriptRecorder::WaitLine(1) +
                "\n"
                "tap 200 300\ncall DropGame.AddBall\npress 1 2\nrelease 3 4\npress 3 4\ncancel\n" +
                ScriptRecorder::WaitLine(1) + "\n");
  // Waits read back as the frames they stand for.
  for (uint64_t frames : {1u, 2u, 7u, 59u, 61u, 1234u, 100000u}) {
    std::string line = ScriptRecorder::WaitLine(frames);
    EXPECT_EQ(engine::Time::FramesFor(std::strtod(line.c_str() + 5, nullptr)), frames) << line;
  }
}

// The rest of a window frame's input: fingers (the front-end's ids made
// small, a frame's changes on one line), the wheel, keys and what is held.
TEST(ScriptedPlayTest, TheRecorderWritesFingersTheWheelKeysAndHolds) {
  using Kind = engine::PointerEvent::Kind;
  using Input = ScriptRecorder::FrameInput;
  TempFolder folder;
  const std::string file = folder.Path() + "/played.script";
  {
    ScriptRecorder recorder(file);
    Input hash;
    hash.Keys = {{"#"}};  // no script line can name it: an idle frame
    recorder.Frame(hash);
    Input wheel{{{Kind::Move, 0, {5, 5}}}};
    wheel.WheelNotches = 2;
    wheel.WheelAt = {5, 5};  // "wheel" moves the pointer there itself
    recorder.Frame(wheel);
    recorder.Frame({{{Kind::Down, 0, {1, 1}}}, {{900, Kind::Down, {1, 1}}}});
    recorder.Frame({{{Kind::Move, 0, {2, 2}}}, {{900, Kind::Move, {2, 2}}, {77, Kind::Down, {3, 3}}}});
    recorder.Frame({{{Kind::Up, 0, {2, 2}}}, {{900, Kind::Up, {2, 2}}, {77, Kind::Up, {3, 3}}}});
    Input shifted{{{Kind::Down, 0, {4, 4}}, {Kind::Up, 0, {4, 4}}, {Kind::Down, 2, {4, 4}}}};
    shifted.Keys = {{"Keypad +", true}};
    shifted.Modifier = true;
    recorder.Frame(shifted);
  }
  EXPECT_EQ(ReadText(file),
            "# dropgame recording: replay with dropgame --headless --script FILE\n" + ScriptRecorder::WaitLine(1) +
                "\nwheel 5 5 2\nfinger 1 down 1 1\nfinger 1 move 2 2 2 down 3 3\nfinger 1 up 2 2 2 up 3 3\n"
                "hold shift on\nhold middle on\nkey Keypad + ctrl\ntap 4 4\n");
}

TEST(ScriptedPlayTest, ShotSavesThroughTheHookOrLogsAnErrorAndGoesOn) {
  const std::string script = Opening(1) + "shot /tmp/a board.png\nstate\n";
  {
    RunResult run = Play(script);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    ASSERT_EQ(run.ErrorLogs().size(), 1u);
    EXPECT_NE(run.ErrorLogs()[0].find("/tmp/a board.png"), std::string::npos) << run.ErrorLogs()[0];
    EXPECT_TRUE(run.Of("shot").empty());
    EXPECT_EQ(run.Of("state").size(), 1u) << "the run goes on";
  }
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved);
    std::vector<std::string> asked;
    ScriptRunner::Settings settings;
    settings.Screenshot = [&](const std::string& rPath) {
      asked.push_back(rPath);
      return saved;
    };
    RunResult run = Play(script, settings);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(asked, std::vector<std::string>{"/tmp/a board.png"});
    EXPECT_EQ(run.Of("shot").size(), saved ? 1u : 0u);
    EXPECT_EQ(run.ErrorLogs().size(), saved ? 0u : 1u);
    EXPECT_EQ(run.Of("state").size(), 1u);
  }
}

// Without "store" every run starts from nothing; with one, the progress of
// one run is where the next begins.
TEST(ScriptedPlayTest, ANamedStoreCarriesProgressToTheNextRun) {
  TempFolder folder;
  const std::string store = "store " + folder.Path() + "/my progress.db\n";
  RunResult won = Play(store + ReadText(kScripts / "Level1.win"));
  ASSERT_EQ(won.Status, 0) << won.Errors;
  ASSERT_EQ(won.Of("outcome").size(), 1u);

  const std::string resume = "start\ncomply 500\nuntil level 5\nstate\n";
  RunResult next = Play(store + resume);
  ASSERT_EQ(next.Status, 0) << next.Errors;
  ASSERT_EQ(next.Of("level").size(), 1u);
  EXPECT_EQ(next.Of("level")[0]["id"], 2);
  EXPECT_EQ(next.Of("state").back()["max_level"], 2);

  RunResult fresh = Play(resume);
  EXPECT_EQ(fresh.Of("level")[0]["id"], 1);
}

TEST(ScriptedPlayTest, AFailingOperationIsLoggedWithItsLineAndTheScriptGoesOn) {
  ScriptRunner::Calls()["Test.Fail"] = {false, [](int) { throw std::logic_error("no screen for Test.Fail"); }};
  RunResult run = Play("start\n\ncall Test.Fail\nstate\n");
  ScriptRunner::Calls().erase("Test.Fail");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.ErrorLogs(), std::vector<std::string>{"test:3: \"call\" failed: no screen for Test.Fail"});
  EXPECT_EQ(run.Of("state").size(), 1u);
}

// What runs is what was checked: a script file written to while it runs
// (here by a call that appends a line) ran the unchecked line, or crashed on
// one the check would have refused.
TEST(ScriptedPlayTest, OnlyTheLinesCheckedRun) {
  std::stringstream script;
  script << "start\ncall Test.Append\nwait 0.1\n";
  ScriptRunner::Calls()["Test.Append"] = {false, [&script](int) { script << "state\nno such command\n"; }};
  std::ostringstream out, err;
  int status = 0;
  {
    ScriptRunner runner(out, err, {});
    status = runner.Run(script, "test");
  }
  ScriptRunner::Calls().erase("Test.Append");
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str().find("\"event\":\"state\""), std::string::npos) << "an unchecked line ran";
}

// Runs one after another in one process each start from nothing: a run
// that won a level (coins, the next level unlocked, the result screen up, a
// pointer still held down) leaves nothing that the next one sees, whether
// it is a script or a run driven through GameRun's board.
TEST(ScriptedPlayTest, ARunLeavesNothingForTheNext) {
  struct Won {
    GameRun::Outcome Outcome;
    int PlayerCoins = 0, MaxLevel = 0, LevelsLoaded = 0;
  };
  auto winLevel1 = [] {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 1920;
    GameRun run(std::move(settings));
    run.Build();
    EXPECT_TRUE(run.Start()) << run.StartFailure();
    run.Comply(500);
    EXPECT_TRUE(run.StepUntilLevel(300));
    run.StartGame();
    for (double angle : {-12.0, 0.0, 0.0}) {
      run.Step(15);
      run.Aim(angle);
      EXPECT_TRUE(run.StepUntilSettled(600));
    }
    run.Step(60);
    engine::Input::PushDown({540, 960});  // still held as the run ends
    run.Frame();
    return Won{run.Result(), Model::Instance().Player().PlayerCoin(), Model::Instance().Player().MaxLevel(),
               run.LevelsLoaded()};
  };
  const std::string script = Opening(1) + "aim 0\nuntil outcome 15\nstate\n";
  const RunResult before = Play(script);
  const Won first = winLevel1();
  const Won second = winLevel1();
  const RunResult after = Play(script);

  EXPECT_TRUE(first.Outcome.Won);
  EXPECT_EQ(first.Outcome.Stars, 3);
  EXPECT_EQ(first.MaxLevel, 2);
  for (const Won* run : {&first, &second}) {
    EXPECT_EQ(run->LevelsLoaded, 1);
    EXPECT_EQ(run->PlayerCoins, first.Outcome.Coins) << "a fresh player has only this win's coins";
  }
  EXPECT_EQ(second.Outcome.Coins, first.Outcome.Coins);
  EXPECT_EQ(second.Outcome.Stars, first.Outcome.Stars);
  EXPECT_EQ(after.Text, before.Text);
}

// A level file that does not load is logged with its own error and the
// missing-asset error, the player is told, and the nearest level that loads
// is played and stored: on the first launch, at a stored level, and moving
// on from a won one. The next launch resumes there without a word.
TEST(ScriptedPlayTest, ALevelFileThatDoesNotLoadGivesWayToTheNearestThatDoes) {
  TempFolder folder;
  const fs::path assets = kSource / "assets";
  for (const auto& entry : fs::directory_iterator(assets)) {
    if (entry.path().filename() != "Level")
      fs::create_directory_symlink(entry.path(), folder.Path() + "/" + entry.path().filename().string());
  }
  fs::copy(assets / "Level", folder.Path() + "/Level");
  const std::string shipped2 = ReadText(assets / "Level/Level2.json");
  std::string farPiece = shipped2;
  farPiece.replace(farPiece.find("\"position\": [", farPiece.find("\"pieces\"")), 13, "\"position\": [500, ");
  std::string numberKind = shipped2;
  numberKind.replace(numberKind.find("\"kind\": \""), 9, "\"kind\": 7, \"was\": \"");
  struct Case {
    const char* Name;
    std::string Text;  // Level2's; empty: no file
    const char* Error;
  };
  const Case cases[] = {
      {"cut short", "{\"BallCount\": 3,\n \"Target\": {}\n", "Level/Level2: line 3, column 1"},
      {"a piece far off the board", farPiece, "Level/Level2: /pieces/0/position"},
      {"a kind that is a number", numberKind, "Level/Level2: /pieces/0"},
      {"no file", "", "No Level Asset! Path: Level/Level2"},
  };
  TempFolder data;  // not among the assets, which are never written over
  const std::string store = data.Path() + "/store.db";
  // Past the load's two seconds and the fallback's two more.
  const std::string opening = "store " + store + "\nstart\ncomply 500\nwait 4.5\n";
  engine::Assets::SetRoot(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Level 1 won while level 2 was whole: the store holds level 2.
    fs::remove(store);
    std::ofstream(folder.Path() + "/Level/Level2.json") << shipped2;
    ASSERT_EQ(Play("store " + store + "\n" + ReadText(kScripts / "Level1.win")).Status, 0);
    fs::remove(folder.Path() + "/Level/Level2.json");
    if (!c.Text.empty()) std::ofstream(folder.Path() + "/Level/Level2.json") << c.Text;

    RunResult run = Play(opening + "state\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<std::string> errors = run.ErrorLogs();
    ASSERT_FALSE(errors.empty()) << run.Text;
    EXPECT_EQ(errors[0].rfind(c.Error, 0), 0u) << errors[0];
    EXPECT_EQ(errors.back(), "No Level Asset! Path: Level/Level2");
    std::vector<json> levels = run.Of("level");
    ASSERT_EQ(levels.size(), 2u) << run.Text;
    EXPECT_EQ(levels[0]["id"], 2);
    EXPECT_EQ(levels[0]["loaded"], false);
    EXPECT_EQ(levels[1]["id"], 3);
    EXPECT_EQ(levels[1]["loaded"], true);
    std::vector<json> toasts = run.Of("toast");
    ASSERT_EQ(toasts.size(), 1u) << run.Text;
    EXPECT_EQ(toasts[0]["text"], "Level 2 could not be loaded. Playing level 3 instead.");
    json state = run.Of("state").back();
    EXPECT_EQ(state["cur_level"], 3);
    EXPECT_EQ(state["max_level"], 3) << "the level select offers the level played";
    EXPECT_NE(state["target"], nullptr) << "a board to play";
    EXPECT_EQ(state["remain"], 4);

    RunResult next = Play(opening + "state\n");
    EXPECT_EQ(next.Of("state").back()["level"], 3);
    EXPECT_TRUE(next.Of("toast").empty());
    EXPECT_TRUE(next.ErrorLogs().empty()) << next.Text;
  }
  engine::Assets::SetRoot("");
}

// The same through the built program, reading the script from standard input.
TEST(ScriptedPlayTest, TheProgramWinsLevel1FromStandardInputAndRefusesABadLine) {
  const fs::path program = fs::path(engine::Paths::ExecutableFolder()).parent_path() / "app/dropgame";
  if (!fs::exists(program)) GTEST_SKIP() << "no dropgame beside the tests: " << program;
  TempFolder folder;
  auto exec = [&](const std::string& rScript, std::string& rOut) {
    const std::string file = folder.Path() + "/in.script";
    std::ofstream(file) << rScript;
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program.string() +
                                "' --headless --script - < '" + file + "' 2>'" + folder.Path() + "/err'";
    FILE* pipe = popen(command.c_str(), "r");
    rOut.clear();
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) rOut.append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  ASSERT_EQ(exec(ReadText(kScripts / "Level1.win"), out), 0) << ReadText(folder.Path() + "/err");
  EXPECT_NE(out.find(R"("event":"outcome","won":true)"), std::string::npos) << out;

  EXPECT_EQ(exec("start\nwait 1\nfly away\n", out), ScriptRunner::kBadScript);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadText(folder.Path() + "/err"), "stdin:3: unknown command \"fly\"\n");
}
