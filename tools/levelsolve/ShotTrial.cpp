#include "tools/levelsolve/ShotTrial.h"

#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"
#include "game/editor/LevelEditor.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/scene/GameRun.h"
#include "game/script/ScriptRecorder.h"
#include "game/script/ScriptRunner.h"

namespace {

// Each trial starts from a fresh player; in memory that costs nothing, and
// a forked trial writes to its own copy.
constexpr const char* kTrialStore = ":memory:";
// A script's screen, which the scripts it writes keep.
constexpr int kScreenWidth = 1080, kScreenHeight = 1920;

// As long as a script's "until level 5" waits.
constexpr uint64_t kLevelWaitFrames = 300;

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

enum class Played { Going, Ended, Stuck };

// Plays the shots [nFrom, nTo) of rAngles onto rOut, which holds the ones
// before: Ended once no ball is in hand or the attempt is decided.
Played PlayShots(GameRun& rRun, const std::vector<double>& rAngles, size_t nFrom, size_t nTo, ShotTrial::Result& rOut) {
  for (size_t i = nFrom; i < nTo; ++i) {
    if (!rRun.BallInHand()) return Played::Ended;
    ShotTrial::ShotResult shot;
    shot.Angle = rAngles[i];
    if (i > 0) {
      rRun.Step(ShotTrial::kSettleFrames);
      shot.WaitFrames = rOut.Shots.back().FlightFrames + ShotTrial::kSettleFrames;
    }
    rRun.Aim(shot.Angle);
    const uint64_t before = rRun.Scene().FrameCount();
    if (!rRun.StepUntilSettled(ShotTrial::kShotTimeoutFrames)) {
      rOut.Stuck = true;
      rOut.StuckBalls = BallsInPlay(rRun.Board());
      rOut.Shots.push_back(shot);
      return Played::Stuck;
    }
    const GameRun::Outcome now = rRun.Result();
    shot.TargetLeft = now.TargetLeft;
    shot.Stars = now.Stars;
    shot.FlightFrames = rRun.Scene().FrameCount() - before;
    rOut.Shots.push_back(shot);
    if (now.Over) return Played::Ended;
  }
  return Played::Going;
}

// The outcome once the shots are played (a stuck shot leaves it undecided).
ShotTrial::Result Finish(const GameRun& rRun, ShotTrial::Result rOut, Played eHow) {
  if (eHow == Played::Stuck) return rOut;
  const GameRun::Outcome outcome = rRun.Result();
  rOut.Over = outcome.Over;
  rOut.Won = outcome.Won;
  rOut.Coins = outcome.Coins;
  return rOut;
}

ShotTrial::Result PlayOn(GameRun& rRun, const std::vector<double>& rAngles) {
  ShotTrial::Result out;
  const Played how = PlayShots(rRun, rAngles, 0, rAngles.size(), out);
  return Finish(rRun, std::move(out), how);
}

// --- trials in forked processes --------------------------------------------

int Workers() {
#if defined(__EMSCRIPTEN__)
  return 1;  // never forks there (Sequential)
#else
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
#endif
}

struct WireHeader {
  uint8_t Stuck, Over, Won;
  int32_t Coins;
  uint32_t Shots;
  uint32_t StuckBalls;
};

bool WriteAll(int nFd, const void* pData, size_t nSize) {
  const char* at = static_cast<const char*>(pData);
  while (nSize > 0) {
    ssize_t n = write(nFd, at, nSize);
    if (n <= 0) return false;
    at += n;
    nSize -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int nFd, void* pData, size_t nSize) {
  char* at = static_cast<char*>(pData);
  while (nSize > 0) {
    ssize_t n = read(nFd, at, nSize);
    if (n <= 0) return false;
    at += n;
    nSize -= static_cast<size_t>(n);
  }
  return true;
}

bool Send(int nFd, const ShotTrial::Result& rResult) {
  WireHeader header{rResult.Stuck,
                    rResult.Over,
                    rResult.Won,
                    rResult.Coins,
                    static_cast<uint32_t>(rResult.Shots.size()),
                    static_cast<uint32_t>(rResult.StuckBalls.size())};
  return WriteAll(nFd, &header, sizeof header) &&
         WriteAll(nFd, rResult.Shots.data(), rResult.Shots.size() * sizeof(ShotTrial::ShotResult)) &&
         WriteAll(nFd, rResult.StuckBalls.data(), rResult.StuckBalls.size() * sizeof(ShotTrial::StuckBall));
}

bool Receive(int nFd, ShotTrial::Result& rResult) {
  WireHeader header{};
  if (!ReadAll(nFd, &header, sizeof header)) return false;
  rResult.Stuck = header.Stuck;
  rResult.Over = header.Over;
  rResult.Won = header.Won;
  rResult.Coins = header.Coins;
  rResult.Shots.resize(header.Shots);
  rResult.StuckBalls.resize(header.StuckBalls);
  return ReadAll(nFd, rResult.Shots.data(), rResult.Shots.size() * sizeof(ShotTrial::ShotResult)) &&
         ReadAll(nFd, rResult.StuckBalls.data(), rResult.StuckBalls.size() * sizeof(ShotTrial::StuckBall));
}

// rPlay(i) for each i below nCount, each in a child forked from the board as
// it stands, up to one child per core at a time; rDone(i, fd) reads the
// answer the child wrote before it ended.
void ForEachForked(size_t nCount, const std::function<bool(size_t, int)>& rPlay,
                   const std::function<bool(size_t, int)>& rDone) {
  struct Running {
    pid_t Pid;
    int Fd;
    size_t Index;
  };
  std::fflush(nullptr);  // so that no child writes out what is buffered here
  const size_t workers = static_cast<size_t>(Workers());
  std::vector<Running> running;
  size_t next = 0;
  // The first child with its answer ready; the answer is read before the
  // child is waited for, as it need not fit the pipe.
  std::vector<pollfd> polls;
  auto reapOne = [&] {
    polls.clear();
    for (const Running& r : running) polls.push_back({r.Fd, POLLIN, 0});
    while (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno != EINTR) throw std::runtime_error("levelsolve: cannot wait for a trial");
    }
    size_t ready = 0;
    while (ready + 1 < polls.size() && polls[ready].revents == 0) ++ready;
    const Running r = running[ready];
    const bool received = rDone(r.Index, r.Fd);
    close(r.Fd);
    int status = 0;
    waitpid(r.Pid, &status, 0);
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(ready));
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("levelsolve: a trial process failed");
  };
  while (next < nCount || !running.empty()) {
    if (next >= nCount || running.size() >= workers) {
      reapOne();
      continue;
    }
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("levelsolve: no pipe for a trial");
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("levelsolve: cannot fork a trial");
    if (pid == 0) {
#ifdef __linux__
      // A trial ends with the search that forked it, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
#endif
      close(fds[0]);
      for (const Running& r : running) close(r.Fd);
      bool sent = false;
      try {
        sent = rPlay(next, fds[1]);
      } catch (...) {
      }
      _exit(sent ? 0 : 1);  // nothing of the parent's is torn down or flushed
    }
    close(fds[1]);
    running.push_back({pid, fds[0], next++});
  }
}

// Plays each list from the board as it stands. Lists that share all but
// their last aim (the children of one node of the search) play the shared
// shots once, in a process the last shots are then forked from.
void PlayForked(GameRun& rRun, const std::vector<std::vector<double>>& rLists, std::vector<ShotTrial::Result>& rOut) {
  std::vector<std::vector<double>> prefixes;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < rLists.size(); ++i) {
    std::vector<double> prefix(rLists[i].begin(), rLists[i].end() - (rLists[i].empty() ? 0 : 1));
    auto at = std::find(prefixes.begin(), prefixes.end(), prefix);
    if (at == prefixes.end()) {
      prefixes.push_back(std::move(prefix));
      groups.emplace_back();
      at = prefixes.end() - 1;
    }
    groups[static_cast<size_t>(at - prefixes.begin())].push_back(i);
  }
  auto receiveInto = [&](size_t nIndex, int nFd) {
    if (!Receive(nFd, rOut[nIndex])) return false;
    if (ShotTrial::OnTrialDone) ShotTrial::OnTrialDone();
    return true;
  };
  // Few, large groups: each group's shared shots once; else every list whole.
  if (prefixes.size() * 8 > rLists.size()) {
    ForEachForked(
        rLists.size(), [&](size_t i, int nFd) { return Send(nFd, PlayOn(rRun, rLists[i])); }, receiveInto);
    return;
  }
  // The groups side by side, and the last shots of each: more processes than
  // cores for a while, but none waits for another's shared shots.
  auto playGroup = [&](size_t g, int nFd) {
    const std::vector<size_t>& members = groups[g];
    const size_t shared = prefixes[g].size();
    ShotTrial::Result prefix;
    const Played how = PlayShots(rRun, prefixes[g], 0, shared, prefix);
    std::vector<ShotTrial::Result> results(members.size());
    if (how != Played::Going) {
      std::fill(results.begin(), results.end(), Finish(rRun, prefix, how));
    } else {
      ForEachForked(
          members.size(),
          [&](size_t k, int nLastFd) {
            ShotTrial::Result result = prefix;
            const std::vector<double>& angles = rLists[members[k]];
            const Played last = PlayShots(rRun, angles, shared, angles.size(), result);
            return Send(nLastFd, Finish(rRun, std::move(result), last));
          },
          [&](size_t k, int nLastFd) { return Receive(nLastFd, results[k]); });
    }
    for (const ShotTrial::Result& result : results) {
      if (!Send(nFd, result)) return false;
    }
    return true;
  };
  auto receiveGroup = [&](size_t g, int nFd) {
    for (size_t k : groups[g]) {
      if (!Receive(nFd, rOut[k])) return false;
      if (ShotTrial::OnTrialDone) ShotTrial::OnTrialDone();
    }
    return true;
  };
  ForEachForked(groups.size(), playGroup, receiveGroup);
}

// The opening of a script that replays a trial: the steps WithBoard takes.
std::string Opening(int nLevel) {
  const std::string file = ShotTrial::LevelFile.empty()
                               ? ""
                               : "edit open " + ShotTrial::LevelFile + "\nedit source " + std::to_string(nLevel) + "\n";
  std::string script = "start\n" + file + "comply 500\nuntil level 5\n";
  if (nLevel != 1) script += "call DropGame.OnLevel_Clicked " + std::to_string(nLevel) + "\nuntil level 5\n";
  return script + "call DropGame.StartGame\n";
}

}  // namespace

std::string ShotTrial::AngleText(double nAngle) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(nAngle * 100) / 100);
  return text;
}

namespace {

// Starts level nLevel from a fresh player and hands its board to rBody, as
// the script Opening writes would.
void WithBoard(int nLevel, uint64_t nSeed, const std::function<void(GameRun&)>& rBody) {
  GameRun::Settings settings;
  settings.ScreenWidth = kScreenWidth;
  settings.ScreenHeight = kScreenHeight;
  settings.Seed = nSeed;
  settings.StorePath = kTrialStore;
  GameRun run(std::move(settings));
  run.Build();
  if (!run.Start()) throw std::runtime_error("levelsolve: the game cannot start: " + run.StartFailure());
  // A level file stands in for level nLevel, read by the same load, so that
  // it plays exactly as that level would.
  LevelEditor editor;
  if (!ShotTrial::LevelFile.empty() && editor.OpenFile(ShotTrial::LevelFile) && editor.Fault().empty()) {
    const std::string path = LevelLoader::LevelPath(nLevel);
    const engine::Template board = editor.Document().Template(path);
    run.Board().LevelSource = [board, path](const std::string& rPath) -> std::optional<engine::Template> {
      return rPath == path ? std::optional<engine::Template>(board) : LevelLoader::Load(rPath);
    };
  }
  run.Comply(500);
  run.StepUntilLevel(kLevelWaitFrames);
  if (nLevel != 1) {
    run.OpenLevel(nLevel);
    run.StepUntilLevel(kLevelWaitFrames);
  }
  run.StartGame();
  rBody(run);
}

}  // namespace

ShotTrial::Result ShotTrial::Play(int nLevel, const std::vector<double>& rAngles, uint64_t nSeed) {
  Result result;
  WithBoard(nLevel, nSeed, [&](GameRun& rRun) { result = PlayOn(rRun, rAngles); });
  return result;
}

std::vector<ShotTrial::Result> ShotTrial::PlayAll(int nLevel, const std::vector<std::vector<double>>& rAngleLists,
                                                  uint64_t nSeed) {
  std::vector<Result> results;
  WithLevel(
      nLevel, [&](const Batch& rPlay) { results = rPlay(rAngleLists); }, nSeed);
  return results;
}

void ShotTrial::WithLevel(int nLevel, const std::function<void(const Batch&)>& rBody, uint64_t nSeed) {
  if (Sequential) {
    const Batch play = [nLevel, nSeed](const std::vector<std::vector<double>>& rLists) {
      std::vector<Result> results;
      for (const std::vector<double>& angles : rLists) {
        results.push_back(Play(nLevel, angles, nSeed));
        if (OnTrialDone) OnTrialDone();
      }
      return results;
    };
    rBody(play);
    return;
  }
  WithBoard(nLevel, nSeed, [&](GameRun& rRun) {
    const Batch play = [&rRun](const std::vector<std::vector<double>>& rLists) {
      std::vector<Result> results(rLists.size());
      if (!rLists.empty()) PlayForked(rRun, rLists, results);
      return results;
    };
    rBody(play);
  });
}

std::vector<ShotTrial::Result> ShotTrial::PlayOnSeeds(int nLevel, const std::vector<double>& rAngles,
                                                      uint64_t nFirstSeed, int nCount) {
  std::vector<Result> results(static_cast<size_t>(std::max(nCount, 0)));
  if (Sequential) {
    for (size_t i = 0; i < results.size(); ++i) results[i] = Play(nLevel, rAngles, nFirstSeed + i);
    return results;
  }
  ForEachForked(
      results.size(), [&](size_t i, int nFd) { return Send(nFd, Play(nLevel, rAngles, nFirstSeed + i)); },
      [&](size_t i, int nFd) { return Receive(nFd, results[i]); });
  return results;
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
#if defined(__EMSCRIPTEN__)
bool ShotTrial::Sequential = true;
#else
bool ShotTrial::Sequential = false;
#endif
std::function<void()> ShotTrial::OnTrialDone;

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
