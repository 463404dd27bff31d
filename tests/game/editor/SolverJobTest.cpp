// The background solver: a run is cancelled and forgotten when the board
// changes, the next run judges the new board, and a missing tool says so;
// levelsolve judges alike whether it forks its trials or plays each from a
// fresh start of its own (as it must in the browser).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/editor/LevelDocument.h"
#include "game/editor/SolverJob.h"
#include "TestPaths.h"

namespace {

std::string ReadFile(const std::string& rFile) {
  std::ifstream in(rFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes whose parent is nParent (from /proc), their name beside.
std::vector<std::pair<pid_t, std::string>> ChildrenOf(pid_t nParent) {
  std::vector<std::pair<pid_t, std::string>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so from its last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == nParent && state != 'Z') {
      children.emplace_back(std::stoi(name), line.substr(line.find('(') + 1, close - line.find('(') - 1));
    }
  }
  return children;
}

bool Alive(pid_t nPid) {
  std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  return line.substr(line.rfind(')') + 2, 1) != "Z";
}

}  // namespace

// The editor's solver, with its trials, ends when the editor goes: when the
// pipe on its standard input closes (the editor's end of it), and when the
// editor dies outright while something else still holds that pipe.
TEST(SolverJobTest, TheSolverAndItsTrialsEndWithTheEditor) {
  const std::string tool = SolverJob::FindTool();
  const std::string level = std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level5.json";
  for (const bool bKillEditor : {false, true}) {
    SCOPED_TRACE(bKillEditor ? "the editor is killed" : "the pipe closes");
    int watch[2], go[2];  // go: the test tells the editor to close its end
    ASSERT_EQ(pipe(watch), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
      if (fork() == 0) {
        // A judgement far longer than the test; its lines go to no pipe
        // that could close under it.
        dup2(watch[0], STDIN_FILENO);
        close(watch[0]);
        close(watch[1]);
        close(go[0]);
        close(go[1]);
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        execl(tool.c_str(), tool.c_str(), "--watch-stdin", "--json", "--step", "0.1", "--beam", "100", "--samples",
              "100000", "--file", level.c_str(), "5", static_cast<char*>(nullptr));
        _exit(127);
      }
      close(watch[0]);
      close(go[1]);
      if (!bKillEditor) {
        // Once the test has seen the solver and its trials.
        char c = 0;
        if (read(go[0], &c, 1) < 0) c = 0;  // closed or failed: close all the same
        close(watch[1]);
      }
      pause();
      _exit(0);
    }
    close(watch[0]);
    close(go[0]);
    struct Reaper {
      pid_t Pid;
      ~Reaper() {
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
      }
    } reaper{editor};
    if (!bKillEditor) close(watch[1]);  // only the editor holds it
    // The first trials fork once the level is built and its first shots
    // played, which takes a while on a loaded machine.
    std::vector<pid_t> solvers;
    for (int tries = 0; tries < 2000 && solvers.size() < 2; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      solvers.clear();
      for (const auto& [pid, name] : ChildrenOf(editor)) {
        if (name != "levelsolve") continue;
        solvers.push_back(pid);
        for (const auto& trial : ChildrenOf(pid)) solvers.push_back(trial.first);
      }
    }
    close(go[1]);  // the editor closes its end of the watched pipe (or is killed)
    ASSERT_GE(solvers.size(), 2u) << "no solver with trials running";
    if (bKillEditor) kill(editor, SIGKILL);
    for (int tries = 0; tries < 300 && std::any_of(solvers.begin(), solvers.end(), Alive); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (pid_t pid : solvers) {
      EXPECT_FALSE(Alive(pid)) << pid << " outlived the editor";
      if (Alive(pid)) kill(pid, SIGKILL);
    }
    if (bKillEditor) close(watch[1]);
  }
}

TEST(SolverJobTest, ARunIsCancelledWhenTheBoardChangesAndTheNextJudgesTheNewBoard) {
  SolverJob job(SolverJob::FindTool());
  // A long judgement (a shipped level with four balls), stopped part-way.
  job.Start(ReadFile(std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level5.json"), 5);
  EXPECT_TRUE(job.Current().Running);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  job.Cancel();
  EXPECT_FALSE(job.Current().Running);
  EXPECT_FALSE(job.Current().Done) << "a cancelled run leaves no verdict";

  // A new empty board with a one-ball target straight below: won by aiming down.
  LevelDocument board = LevelDocument::Empty();
  board.Root()["BallCount"] = 1;
  board.Root()["Target"]["TargetNumber"] = 1;
  job.Start(board.Text());
  job.Wait();
  const SolverJob::Verdict verdict = job.Current();
  ASSERT_EQ(verdict.Error, "");
  EXPECT_TRUE(verdict.Done);
  EXPECT_TRUE(verdict.Won);
  EXPECT_EQ(verdict.Aims.size(), 1u);
  EXPECT_EQ(verdict.Progress, 1);

  SolverJob missing("/nonexistent/levelsolve");
  missing.Start(board.Text());
  missing.Wait();
  EXPECT_EQ(missing.Current().Error, "cannot run /nonexistent/levelsolve");
}

TEST(SolverJobTest, TrialsFromFreshStartsJudgeAsTheForkedOnesDo) {
  // A coarse grid and few samples: the search, the samples, the replay and
  // the other seeds all run, in a debug build's time.
  const std::vector<std::string> coarse{"--step", "10", "--samples", "20"};
  std::vector<std::string> fresh = coarse;
  fresh.push_back("--sequential");
  // Level 10 (multipliers, whose copies the seed scatters) and a board whose
  // missed ball rolls for ever (a stuck shot, and where its ball is).
  LevelDocument rolling = LevelDocument::Empty();
  rolling.Root()["BallCount"] = 1;
  rolling.Root()["Target"]["TargetNumber"] = 1;
  rolling.Pieces().erase(rolling.Pieces().size() - 1);  // the drain
  const std::pair<std::string, int> boards[] = {
      {ReadFile(std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level10.json"), 10}, {rolling.Text(), 1}};
  for (const auto& [text, level] : boards) {
    SCOPED_TRACE(level);
    SolverJob forked(SolverJob::FindTool(), coarse), sequential(SolverJob::FindTool(), fresh);
    forked.Start(text, level);
    sequential.Start(text, level);
    forked.Wait();
    sequential.Wait();
    const SolverJob::Verdict a = forked.Current(), b = sequential.Current();
    ASSERT_TRUE(a.Done && b.Done) << a.Error << b.Error;
    EXPECT_EQ(a.Won, b.Won);
    EXPECT_EQ(a.Aims, b.Aims);
    EXPECT_EQ(a.Stars, b.Stars);
    EXPECT_EQ(a.WinShare, b.WinShare);
    ASSERT_EQ(a.Findings.size(), b.Findings.size());
    for (size_t i = 0; i < a.Findings.size(); ++i) {
      EXPECT_EQ(a.Findings[i].Text, b.Findings[i].Text);
      EXPECT_EQ(a.Findings[i].At, b.Findings[i].At);
    }
    if (level == 1) {
      EXPECT_FALSE(a.Findings.empty()) << "the rolling ball is found";
    }
  }
}
