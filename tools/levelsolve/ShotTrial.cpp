#include "tools/levelsolve/ShotTrial.h"

#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// Aims one shot with the ball in hand and plays it out onto rOut, which
// holds the shots before (and, after the first, the wait before this aim
// has been played).
Played PlayShot(GameRun& rRun, double nAngle, ShotTrial::Result& rOut) {
  ShotTrial::ShotResult shot;
  shot.Angle = nAngle;
  if (!rOut.Shots.empty()) shot.WaitFrames = rOut.Shots.back().FlightFrames + ShotTrial::kSettleFrames;
  rRun.Aim(shot.Angle);
  const engine::Vector3 direction = rRun.Board().LastShotDirection();
  shot.Direction[0] = direction.x;
  shot.Direction[1] = direction.y;
  shot.Direction[2] = direction.z;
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
  return now.Over ? Played::Ended : Played::Going;
}

// Plays rAngles onto rOut: Ended once no ball is in hand or the attempt is
// decided.
Played PlayShots(GameRun& rRun, const std::vector<double>& rAngles, ShotTrial::Result& rOut) {
  for (size_t i = 0; i < rAngles.size(); ++i) {
    if (!rRun.BallInHand()) return Played::Ended;
    if (i > 0) rRun.Step(ShotTrial::kSettleFrames);
    const Played how = PlayShot(rRun, rAngles[i], rOut);
    if (how != Played::Going) return how;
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
  const Played how = PlayShots(rRun, rAngles, out);
  return Finish(rRun, std::move(out), how);
}

// --- trials in forked processes --------------------------------------------

int Workers() {
#if defined(__EMSCRIPTEN__)
  return 1;  // never forks there (Sequential)
#else
  static const int workers = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
  }();
  return workers;
#endif
}

bool WriteAll(int nFd, const void* pData, size_t nSize) {
  const char* at = static_cast<const char*>(pData);
  while (nSize > 0) {
    ssize_t n = write(nFd, at, nSize);
    if (n < 0 && errno == EINTR) continue;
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
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    nSize -= static_cast<size_t>(n);
  }
  return true;
}

// The cores, shared out as tokens in a pipe (as make's job server does): a
// process plays only while it holds a token and hands it back while it
// waits for others, so that forks within forks never play more at once
// than there are cores. The first process holds one of its own.
class Tokens {
 public:
  static void Ready() { (void)Pipe(); }
  static void Take() {
    char token = 0;
    if (!ReadAll(Pipe()[0], &token, 1)) throw std::runtime_error("levelsolve: the cores' tokens are gone");
  }
  static void Give() {
    if (!GiveQuietly()) throw std::runtime_error("levelsolve: the cores' tokens are gone");
  }
  static bool GiveQuietly() noexcept {
    const char token = 't';
    return WriteAll(Pipe()[1], &token, 1);
  }

 private:
  static const int* Pipe() {
    static const std::array<int, 2> fds = [] {
      std::array<int, 2> made{};
      if (pipe(made.data()) != 0) throw std::runtime_error("levelsolve: no pipe for the cores' tokens");
      for (int i = 1; i < Workers(); ++i) {
        const char token = 't';
        WriteAll(made[1], &token, 1);
      }
      return made;
    }();
    return fds.data();
  }
};

// An answer from a child: its length, then its bytes.
bool SendAnswer(int nFd, const std::string& rAnswer) {
  const uint64_t size = rAnswer.size();
  return WriteAll(nFd, &size, sizeof size) && WriteAll(nFd, rAnswer.data(), rAnswer.size());
}

bool ReceiveAnswer(int nFd, std::string& rAnswer) {
  uint64_t size = 0;
  if (!ReadAll(nFd, &size, sizeof size)) return false;
  rAnswer.resize(size);
  return ReadAll(nFd, rAnswer.data(), rAnswer.size());
}

// Children forked from the board as it stands, a few waiting at a time:
// each plays with a token, gives it back, then writes its answer, which is
// read here as soon as it is ready (it need not fit the pipe).
class Brood {
 public:
  using Play = std::function<std::string()>;                                  // in the child
  using Read = std::function<void(size_t nTag, const std::string& rAnswer)>;  // here

  explicit Brood(Read rRead) : mRead(std::move(rRead)) { Tokens::Ready(); }
  Brood(const Brood&) = delete;
  Brood& operator=(const Brood&) = delete;
  ~Brood() {
    // Only when a child failed: the others end on their next write.
    for (const Running& r : mRunning) {
      close(r.Fd);
      waitpid(r.Pid, nullptr, 0);
    }
  }

  void Spawn(size_t nTag, const Play& rPlay) {
    if (mRunning.size() >= static_cast<size_t>(Workers()) + 1) Reap(mRunning.size() - 1);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("levelsolve: no pipe for a trial");
    std::fflush(nullptr);  // so that no child writes out what is buffered here
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("levelsolve: cannot fork a trial");
    if (pid == 0) {
      // A trial ends with the search that forked it, however that ends: a
      // child whose parent is gone has no one to answer, and would wait for
      // a token for ever.
#ifdef __linux__
      prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      for (const Running& r : mRunning) close(r.Fd);
      bool played = false;
      std::string answer;
      try {
        Tokens::Take();
        answer = rPlay();
        played = true;
        Tokens::Give();
      } catch (...) {
      }
      _exit(played && SendAnswer(fds[1], answer) ? 0 : 1);  // nothing of the parent's is torn down or flushed
    }
    close(fds[1]);
    mRunning.push_back({pid, fds[0], nTag});
  }

  // Every child answered.
  void Wait() { Reap(0); }

 private:
  struct Running {
    pid_t Pid;
    int Fd;
    size_t Tag;
  };

  // Reads answers until at most nLeft children are out, without a token.
  void Reap(size_t nLeft) {
    if (mRunning.size() <= nLeft) return;
    Tokens::Give();
    std::vector<std::pair<size_t, std::string>> answers;
    while (mRunning.size() > nLeft) {
      mPolls.clear();
      for (const Running& r : mRunning) mPolls.push_back({r.Fd, POLLIN, 0});
      while (poll(mPolls.data(), mPolls.size(), -1) < 0) {
        if (errno != EINTR) throw std::runtime_error("levelsolve: cannot wait for a trial");
      }
      size_t ready = 0;
      while (ready + 1 < mPolls.size() && mPolls[ready].revents == 0) ++ready;
      const Running r = mRunning[ready];
      mRunning.erase(mRunning.begin() + static_cast<std::ptrdiff_t>(ready));
      std::string answer;
      const bool received = ReceiveAnswer(r.Fd, answer);
      close(r.Fd);
      int status = 0;
      waitpid(r.Pid, &status, 0);
      if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("levelsolve: a trial process failed");
      answers.emplace_back(r.Tag, std::move(answer));
    }
    Tokens::Take();
    for (const auto& [tag, answer] : answers) mRead(tag, answer);
  }

  Read mRead;
  std::vector<Running> mRunning;
  std::vector<pollfd> mPolls;
};

// Results, and the lists they answer, as bytes.
template <typename T>
void Put(std::string& rOut, const T& rValue) {
  rOut.append(reinterpret_cast<const char*>(&rValue), sizeof rValue);
}

template <typename T>
T Take(const std::string& rIn, size_t& rAt) {
  T value;
  if (rAt + sizeof value > rIn.size()) throw std::runtime_error("levelsolve: a short answer from a trial");
  std::memcpy(&value, rIn.data() + rAt, sizeof value);
  rAt += sizeof value;
  return value;
}

using Answers = std::vector<std::pair<size_t, ShotTrial::Result>>;

std::string Pack(const Answers& rAnswers) {
  std::string out;
  Put(out, static_cast<uint64_t>(rAnswers.size()));
  for (const auto& [index, result] : rAnswers) {
    Put(out, static_cast<uint64_t>(index));
    Put(out, static_cast<uint8_t>(result.Stuck));
    Put(out, static_cast<uint8_t>(result.Over));
    Put(out, static_cast<uint8_t>(result.Won));
    Put(out, static_cast<int32_t>(result.Coins));
    Put(out, static_cast<uint64_t>(result.Shots.size()));
    for (const ShotTrial::ShotResult& shot : result.Shots) Put(out, shot);
    Put(out, static_cast<uint64_t>(result.StuckBalls.size()));
    for (const ShotTrial::StuckBall& ball : result.StuckBalls) Put(out, ball);
  }
  return out;
}

Answers Unpack(const std::string& rIn) {
  size_t at = 0;
  Answers answers(Take<uint64_t>(rIn, at));
  for (auto& [index, result] : answers) {
    index = Take<uint64_t>(rIn, at);
    result.Stuck = Take<uint8_t>(rIn, at);
    result.Over = Take<uint8_t>(rIn, at);
    result.Won = Take<uint8_t>(rIn, at);
    result.Coins = Take<int32_t>(rIn, at);
    result.Shots.resize(Take<uint64_t>(rIn, at));
    for (ShotTrial::ShotResult& shot : result.Shots) shot = Take<ShotTrial::ShotResult>(rIn, at);
    result.StuckBalls.resize(Take<uint64_t>(rIn, at));
    for (ShotTrial::StuckBall& ball : result.StuckBalls) ball = Take<ShotTrial::StuckBall>(rIn, at);
  }
  return answers;
}

// The lists of a batch as a tree of shots: lists that begin alike (the
// children of one node of the search, random sequences with the same first
// aim) share the shots they begin with, which are then played once.
struct ShotTree {
  struct Node {
    double Angle = 0;
    std::vector<size_t> Children;  // nodes, each a different next aim
    std::vector<size_t> Ends;      // the lists that end here
    std::vector<size_t> Through;   // every list that reaches here
  };
  std::vector<Node> Nodes;  // Nodes[0]: the board before the first shot

  explicit ShotTree(const std::vector<std::vector<double>>& rLists) : Nodes(1) {
    for (size_t i = 0; i < rLists.size(); ++i) {
      size_t at = 0;
      Nodes[0].Through.push_back(i);
      for (double angle : rLists[i]) {
        const std::vector<size_t>& children = Nodes[at].Children;
        auto next = std::find_if(children.begin(), children.end(), [&](size_t c) { return Nodes[c].Angle == angle; });
        size_t child = 0;
        if (next != children.end()) {
          child = *next;
        } else {
          child = Nodes.size();
          Nodes[at].Children.push_back(child);
          Nodes.emplace_back().Angle = angle;
        }
        at = child;
        Nodes[at].Through.push_back(i);
      }
      Nodes[at].Ends.push_back(i);
    }
  }
};

// Plays the tree below nNode from the board as it stands, which has played
// rSoFar's shots (eHow: how they went); every list that reaches nNode gets
// its result in rOut. The children of a node play in processes forked from
// its board, all but the last, which plays on this board once the others
// are forked; bKeep keeps the board as it is (the batch's start, which the
// next batch plays from again).
void PlayBelow(GameRun& rRun, const ShotTree& rTree, size_t nNode, const ShotTrial::Result& rSoFar, Played eHow,
               bool bKeep, Answers& rOut) {
  const ShotTree::Node& node = rTree.Nodes[nNode];
  if (eHow == Played::Going && !node.Children.empty() && !rRun.BallInHand()) eHow = Played::Ended;
  // A decided or stuck board ends every list that reaches it as it is.
  const bool ended = eHow != Played::Going || node.Children.empty();
  for (size_t list : ended ? node.Through : node.Ends) rOut.emplace_back(list, Finish(rRun, rSoFar, eHow));
  if (ended) return;
  // The wait before the next aim is the same whatever the aim.
  if (!rSoFar.Shots.empty()) rRun.Step(ShotTrial::kSettleFrames);
  auto playChild = [&](size_t nChild, Answers& rInto) {
    ShotTrial::Result result = rSoFar;
    const Played how = PlayShot(rRun, rTree.Nodes[nChild].Angle, result);
    PlayBelow(rRun, rTree, nChild, result, how, false, rInto);
  };
  Brood brood([&](size_t, const std::string& rAnswer) {
    for (auto& answer : Unpack(rAnswer)) {
      rOut.push_back(std::move(answer));
      if (bKeep && ShotTrial::OnTrialDone) ShotTrial::OnTrialDone();
    }
  });
  const size_t forked = bKeep ? node.Children.size() : node.Children.size() - 1;
  for (size_t k = 0; k < forked; ++k) {
    brood.Spawn(k, [&, k] {
      Answers answers;
      playChild(node.Children[k], answers);
      return Pack(answers);
    });
  }
  if (forked < node.Children.size()) playChild(node.Children.back(), rOut);
  brood.Wait();
}

// Plays each list from the board as it stands, leaving it so.
void PlayForked(GameRun& rRun, const std::vector<std::vector<double>>& rLists, std::vector<ShotTrial::Result>& rOut) {
  const ShotTree tree(rLists);
  Answers answers;
  PlayBelow(rRun, tree, 0, {}, Played::Going, true, answers);
  for (auto& [index, result] : answers) rOut[index] = std::move(result);
}

// The opening of a script that replays a trial: the steps WithBoard takes.
std::string Opening(int nLevel) {
  const std::string level = std::to_string(nLevel);
  std::string script = "start\ncomply 500\nuntil level 5\n";
  if (!ShotTrial::LevelFile.empty()) {
    script += "edit open " + ShotTrial::LevelFile + "\nedit source " + level + "\ncall DropGame.ReloadLevel " + level +
              "\nuntil level 5\n";
  } else if (nLevel != 1) {
    script += "call DropGame.OnLevel_Clicked " + level + "\nuntil level 5\n";
  }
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
  settings.Watched = false;  // a trial's frames are never drawn
  GameRun run(std::move(settings));
  run.Build();
  if (!run.Start()) throw std::runtime_error("levelsolve: the game cannot start: " + run.StartFailure());
  run.Comply(500);
  run.StepUntilLevel(kLevelWaitFrames);
  // A level file stands in for level nLevel, read by the same load, and is
  // opened from the first level's board, whatever nLevel is: a board plays
  // differently as the first the physics ever holds than after another
  // (bodies made where a board's were torn down), and the game always
  // opens a shared board's proof after the first level, so that the
  // solver's win is a proof that replays to the same stars.
  LevelEditor editor;
  if (!ShotTrial::LevelFile.empty() && editor.OpenFile(ShotTrial::LevelFile) && editor.Fault().empty()) {
    const std::string path = LevelLoader::LevelPath(nLevel);
    const engine::Template board = editor.Document().Template(path);
    run.Board().LevelSource = [board, path](const std::string& rPath) -> std::optional<engine::Template> {
      return rPath == path ? std::optional<engine::Template>(board) : LevelLoader::Load(rPath);
    };
    run.Board().ReloadLevel(nLevel);
    run.StepUntilLevel(kLevelWaitFrames);
  } else if (nLevel != 1) {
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
  Brood brood([&](size_t i, const std::string& rAnswer) { results[i] = Unpack(rAnswer).at(0).second; });
  for (size_t i = 0; i < results.size(); ++i)
    brood.Spawn(i, [&, i] { return Pack({{i, Play(nLevel, rAngles, nFirstSeed + i)}}); });
  brood.Wait();
  return results;
}

std::optional<int> ShotTrial::LevelsApart(std::vector<int>& rLevels) {
  if (Sequential || rLevels.size() < 2) return std::nullopt;
  struct Apart {
    pid_t Pid = 0;
    int Fd = -1;  // below 0: over, its lines all read
    std::string Lines;
    int Status = 0;
  };
  // More levels under way than there are cores, so that one that takes
  // long does not leave the others idle; the tokens keep the pace. A level
  // that is over makes room at once, whichever it is; its lines wait here
  // until those of the levels before it are printed.
  const size_t most = 2 * static_cast<size_t>(Workers()) + 2;
  const std::vector<int> levels = rLevels;
  std::deque<Apart> apart;  // from the first level not yet printed
  size_t next = 0, running = 0;
  int status = 0;
  Tokens::Ready();
  Tokens::Give();  // this process only passes on what the levels print
  const pid_t parent = getpid();
  std::vector<pollfd> polls;
  std::vector<Apart*> polled;
  while (next < levels.size() || !apart.empty()) {
    while (next < levels.size() && running < most) {
      int fds[2];
      if (pipe(fds) != 0) throw std::runtime_error("levelsolve: no pipe for a level");
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) throw std::runtime_error("levelsolve: cannot fork a level");
      if (pid == 0) {
        close(fds[0]);
        for (const Apart& a : apart) {
          if (a.Fd >= 0) close(a.Fd);
        }
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
#if defined(__linux__)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (getppid() != parent) _exit(1);
        Tokens::Take();
        std::atexit([] { (void)Tokens::GiveQuietly(); });
        rLevels = {levels[next]};
        return std::nullopt;
      }
      close(fds[1]);
      apart.push_back({pid, fds[0]});
      ++next;
      ++running;
    }
    // Whatever the levels under way print, as it comes, so that none waits
    // on a full pipe.
    polls.clear();
    polled.clear();
    for (Apart& a : apart) {
      if (a.Fd < 0) continue;
      polls.push_back({a.Fd, POLLIN, 0});
      polled.push_back(&a);
    }
    if (!polls.empty()) {
      while (poll(polls.data(), polls.size(), -1) < 0) {
        if (errno != EINTR) throw std::runtime_error("levelsolve: cannot wait for a level");
      }
    }
    for (size_t i = 0; i < polls.size(); ++i) {
      if (polls[i].revents == 0) continue;
      Apart& a = *polled[i];
      char buffer[4096];
      const ssize_t n = read(a.Fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        a.Lines.append(buffer, static_cast<size_t>(n));
        continue;
      }
      close(a.Fd);
      a.Fd = -1;
      --running;
      int how = 0;
      waitpid(a.Pid, &how, 0);
      a.Status = WIFEXITED(how) ? WEXITSTATUS(how) : 128 + (WIFSIGNALED(how) ? WTERMSIG(how) : 0);
    }
    // The levels over, in order, up to the first still under way.
    while (!apart.empty() && apart.front().Fd < 0) {
      std::fwrite(apart.front().Lines.data(), 1, apart.front().Lines.size(), stdout);
      std::fflush(stdout);
      status = std::max(status, apart.front().Status);
      apart.pop_front();
    }
  }
  return status;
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
  bool won = false;
  int stars = 0;
  if (!ScriptOutcome(rScript, won, stars, rWhy)) return false;
  if (!won) rWhy = "no won outcome";
  return won;
}

bool ShotTrial::ScriptOutcome(const std::string& rScript, bool& rWon, int& rStars, std::string& rWhy) {
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream script(rScript);
    if (runner.Run(script, "levelsolve") != 0) {
      rWhy = err.str();
      return false;
    }
  }
  bool decided = false;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "log" && event["level"] == "error") {
      rWhy = "error: " + event["text"].get<std::string>();
      return false;
    }
    if (event["event"] == "outcome") {
      decided = true;
      rWon = event["won"].get<bool>();
      rStars = event.value("stars", 0);
    }
  }
  if (!decided) rWhy = "no outcome";
  return decided;
}

namespace {

// rAngles as a script plays them (PlayTimed), from the board as it stands.
ShotTrial::Result PlayTimedOn(GameRun& rRun, const std::vector<double>& rAngles, const std::vector<uint64_t>& rWaits) {
  ShotTrial::Result out;
  for (size_t i = 0; i < rAngles.size(); ++i) {
    uint64_t waited = i < rWaits.size() ? rWaits[i] : 0;
    rRun.Step(waited);
    // A moved aim can fly longer than the script waited for: the next ball
    // is then shot once it is in hand, as a player would, rather than lost.
    if (i > 0 && !rRun.BallInHand() && !rRun.AttemptOver()) {
      const uint64_t before = rRun.Scene().FrameCount();
      if (!rRun.StepUntilSettled(ShotTrial::kShotTimeoutFrames)) {
        out.Stuck = true;
        out.StuckBalls = BallsInPlay(rRun.Board());
        return out;
      }
      rRun.Step(ShotTrial::kSettleFrames);
      waited += rRun.Scene().FrameCount() - before;
    }
    if (i > 0) {
      // The shot before as it stands when this aim is taken.
      const GameRun::Outcome now = rRun.Result();
      out.Shots.back().TargetLeft = now.TargetLeft;
      out.Shots.back().Stars = now.Stars;
    }
    ShotTrial::ShotResult shot;
    shot.Angle = rAngles[i];
    shot.WaitFrames = waited;
    rRun.Aim(shot.Angle);
    out.Shots.push_back(shot);
  }
  if (!rRun.StepUntilSettled(ShotTrial::kShotTimeoutFrames)) {
    out.Stuck = true;
    out.StuckBalls = BallsInPlay(rRun.Board());
    return out;
  }
  if (!out.Shots.empty()) {
    const GameRun::Outcome now = rRun.Result();
    out.Shots.back().TargetLeft = now.TargetLeft;
    out.Shots.back().Stars = now.Stars;
  }
  return Finish(rRun, std::move(out), Played::Ended);
}

}  // namespace

std::vector<ShotTrial::Result> ShotTrial::PlayTimed(int nLevel, const std::vector<std::vector<double>>& rAngleLists,
                                                    const std::vector<uint64_t>& rWaits, uint64_t nSeed) {
  std::vector<Result> results(rAngleLists.size());
  if (Sequential) {
    for (size_t i = 0; i < results.size(); ++i) {
      WithBoard(nLevel, nSeed, [&](GameRun& rRun) { results[i] = PlayTimedOn(rRun, rAngleLists[i], rWaits); });
    }
    return results;
  }
  WithBoard(nLevel, nSeed, [&](GameRun& rRun) {
    Brood brood([&](size_t i, const std::string& rAnswer) { results[i] = Unpack(rAnswer).at(0).second; });
    for (size_t i = 0; i < results.size(); ++i)
      brood.Spawn(i, [&, i] { return Pack({{i, PlayTimedOn(rRun, rAngleLists[i], rWaits)}}); });
    brood.Wait();
  });
  return results;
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
