// The game killed with SIGKILL at random moments while it plays levels in a
// row: every reopened store opens as it was left and holds the progress the
// game had saved, and a win's level and coins are there together or not at
// all. $DROPGAME_KILLS and $DROPGAME_CRASH_LEVELS make it longer
// (scripts/crash-test.sh plays all forty levels).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/KillLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "game/script/ScriptRunner.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Progress as the store holds it: current level, highest level, coins.
using Progress = std::tuple<int, int, int>;

std::string ReadText(const fs::path& rFile) {
  std::ifstream in(rFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each wait as single frames with a snapshot after each, so that every
// save the game makes is reported within the frame it returned in.
std::string FrameByFrame(const std::string& rBody) {
  std::istringstream lines(rBody);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("wait ", 0) == 0) {
      const uint64_t frames = engine::Time::FramesFor(std::strtod(line.c_str() + 5, nullptr));
      for (uint64_t i = 0; i < frames; ++i) out += "wait 0.0167\nstate\n";
    } else {
      out += line + "\nstate\n";
    }
  }
  return out;
}

// Levels 1 to nLevels in a row, each by its winning script, each in a run
// of its own (as if the game were closed and opened again) on the same store.
std::vector<std::string> PlayInARow(int nLevels) {
  const fs::path scripts = fs::path(DROPGAME_SOURCE_DIR) / "tests/game/levels/scripts";
  const std::string opening = "until level 5\n";
  std::vector<std::string> runs;
  for (int level = 1; level <= nLevels; ++level) {
    const std::string win = ReadText(scripts / ("Level" + std::to_string(level) + ".win"));
    const size_t from = win.find(opening) + opening.size();
    const size_t to = win.find("until outcome");
    // The new-skin offer comes up once the coins allow it; it is turned down.
    runs.push_back("start\ncomply 500\nuntil level 5\nstate\ncall NewBallView.OnClose_Clicked\n" +
                   FrameByFrame(win.substr(from, to - from)) +
                   // The outcome, then the two seconds to the result screen and its reveal.
                   "until outcome 15\nstate\n" + FrameByFrame("wait 3\n"));
  }
  return runs;
}

// A stream that hands each line to the pipe as it is printed.
class LineToPipe : public std::streambuf {
 public:
  explicit LineToPipe(int nFd) : mFd(nFd) {}

 protected:
  int overflow(int nChar) override {
    if (nChar == '\n') {
      killloop::Report(mFd, mLine);
      mLine.clear();
    } else if (nChar != traits_type::eof()) {
      mLine += static_cast<char>(nChar);
    }
    return nChar;
  }

 private:
  int mFd;
  std::string mLine;
};

void PlayChild(int nFd, const std::string& rStore, const std::vector<std::string>& rRuns) {
  LineToPipe pipe(nFd);
  std::ostream out(&pipe);
  for (const std::string& run : rRuns) {
    std::ostringstream err;
    ScriptRunner::Settings settings;
    settings.StorePath = rStore;
    ScriptRunner runner(out, err, settings);
    std::istringstream script(run);
    if (runner.Run(script, "crash") != 0) killloop::Report(nFd, "bad script: " + err.str());
  }
}

std::vector<Progress> Reported(const killloop::Run& rRun) {
  std::vector<Progress> states;
  for (const std::string& line : rRun.Lines) {
    if (line.find("\"event\":\"state\"") == std::string::npos) continue;
    nlohmann::json state = nlohmann::json::parse(line);
    Progress p{state["cur_level"], state["max_level"], state["player_coin"]};
    if (states.empty() || states.back() != p) states.push_back(p);
  }
  return states;
}

int Int(const engine::KeyValueStore& rStore, const char* pKey, int nDefault) {
  return rStore.HasKey(pKey) ? rStore.GetInt(pKey) : nDefault;
}

TEST(GameCrashTest, KilledWhilePlayingKeepsEverySavedWinWhole) {
  const char* levelsEnv = std::getenv("DROPGAME_CRASH_LEVELS");
  const int levels = levelsEnv && std::atoi(levelsEnv) > 0 ? std::atoi(levelsEnv) : 3;
  const int kills = killloop::Kills(12);
  const std::string folder = engine::Paths::TempFolder("game-crash-");
  const std::string store = folder + "/store.db";
  const std::vector<std::string> script = PlayInARow(levels);

  // The run played to its end gives the states a killed run may stop in.
  const auto start = std::chrono::steady_clock::now();
  killloop::Run whole = killloop::RunAndKill([&](int nFd) { PlayChild(nFd, store, script); }, std::chrono::minutes(10));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_FALSE(whole.Killed);
  const std::vector<Progress> states = Reported(whole);
  std::string shown;
  for (const Progress& p : states)
    shown += " " + std::to_string(std::get<0>(p)) + "/" + std::to_string(std::get<1>(p)) + "/" +
             std::to_string(std::get<2>(p));
  ASSERT_EQ(states.size(), static_cast<size_t>(levels) + 1) << "one state a win, none between:" << shown;
  for (size_t i = 1; i < states.size(); ++i) {
    SCOPED_TRACE("win " + std::to_string(i));
    // The level and the coins move on in the same save.
    EXPECT_NE(std::get<0>(states[i]), std::get<0>(states[i - 1]));
    EXPECT_GT(std::get<2>(states[i]), std::get<2>(states[i - 1]));
  }

  std::mt19937 random(20261224);
  std::uniform_int_distribution<int64_t> after(0, took.count());
  int lost = 0, foreign = 0, troubled = 0, killed = 0, wins = 0;
  for (int round = 0; round < kills; ++round) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    killloop::Run run =
        killloop::RunAndKill([&](int nFd) { PlayChild(nFd, store, script); }, std::chrono::microseconds(after(random)));
    killed += run.Killed ? 1 : 0;
    const std::vector<Progress> seen = Reported(run);
    engine::LogCapture log;
    engine::KeyValueStore reopened(store);
    troubled += log.Lines().empty() ? 0 : 1;
    const Progress held{Int(reopened, "cur_level", 1), Int(reopened, "max_level", 1), Int(reopened, "player_coin", 0)};
    // Where the last report stands in the whole run, and where the store does.
    size_t last = 0;
    if (!seen.empty())
      last = static_cast<size_t>(std::find(states.begin(), states.end(), seen.back()) - states.begin());
    const size_t at = static_cast<size_t>(std::find(states.begin(), states.end(), held) - states.begin());
    wins += static_cast<int>(seen.empty() ? 0 : seen.size() - 1);
    if (at == states.size()) {
      ++foreign;
      ADD_FAILURE() << "kill " << round << ": the store holds level " << std::get<0>(held) << " with "
                    << std::get<2>(held) << " coins, a state the game never saved";
    } else if (at < last) {
      ++lost;
      ADD_FAILURE() << "kill " << round << ": the store is " << last - at << " wins behind what was saved";
    }
  }
  std::cout << "[ figures ] game playing " << levels << " levels: " << kills << " kills (" << kills - killed
            << " ended first), " << wins << " saved wins seen, " << lost << " lost, " << foreign
            << " stores split or wrong, " << troubled << " reopened with a complaint\n";
  EXPECT_EQ(troubled, 0);
  fs::remove_all(folder);
}

}  // namespace
