/*
 * Runs the levelsolve tool on a board's text and keeps its latest progress and verdict for others
 * to poll. Start cancels the previous run, takes a new run number and launches the solver; each
 * JSON line that comes back goes through Read into the shared verdict. The run number is what
 * makes output from a superseded run harmless, since it is compared before anything is stored.
 * Outside the browser a worker thread does the reading, and a mutex guards the verdict and the
 * child's id. The serving functions connect a job to the game's hint and win-share searches
 * through callbacks.
 */
#include "game/editor/SolverJob.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Paths.h"
#include "game/scene/ShareProof.h"
#include "game/share/WinShare.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <set>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;
using nlohmann::json;

// Neither member changes after this, so the worker thread reads them without the lock.
SolverJob::SolverJob(std::string rTool, std::vector<std::string> rOptions)
    : mTool(std::move(rTool)), mOptions(std::move(rOptions)) {}

SolverJob::Verdict SolverJob::Current() const {
  // Returns a copy made under the lock, so a caller gets one consistent verdict while the worker
  // goes on writing.
  std::lock_guard<std::mutex> lock(mMutex);
  return mVerdict;
}

// A progress line updates one number and leaves the rest; a verdict line also ends the run and
// replaces the findings and the line of shots. Outside the browser the caller must hold mMutex
// when rVerdict is the shared one.
void SolverJob::Read(const json& rLine, Verdict& rVerdict) {
  if (rLine.contains("progress")) rVerdict.Progress = rLine["progress"].get<double>();
  if (!rLine.contains("verdict")) return;
  const json& v = rLine["verdict"];
  rVerdict.Done = true;
  rVerdict.Running = false;
  rVerdict.Progress = 1;
  rVerdict.Won = v.value("won", false);
  rVerdict.Aims = v.value("aims", std::vector<double>{});
  rVerdict.Stars = v.value("stars", 0);
  rVerdict.StarPieces = v.value("starPieces", 0);
  const int samples = v.value("samples", 0);
  rVerdict.Samples = samples;
  // The share is wins over samples, so 30 of 120 gives 0.25. Without samples it stays 0, which is
  // why readers must look at Samples to tell "none won" from "not measured".
  rVerdict.WinShare = samples > 0 ? static_cast<double>(v.value("sampleWon", 0)) / samples : 0;
  rVerdict.Findings.clear();
  auto at = [](const json& rPoint) {
    return rPoint.is_array() && rPoint.size() == 2 ? engine::Vector2{rPoint[0].get<float>(), rPoint[1].get<float>()}
                                                   : engine::Vector2{};
  };
  for (const json& ball : v.value("stuck", json::array())) {
    rVerdict.Findings.push_back({ball.value("resting", false) ? "a ball comes to rest outside every box"
                                                              : "a shot never ends: this ball keeps going",
                                 at(ball["position"])});
  }
  if (!v.value("targetReached", true)) rVerdict.Findings.push_back({"no shot reaches the target", at(v["target"])});
  rVerdict.Line.clear();
  for (const json& shot : v.value("line", json::array())) {
    const json direction = shot.value("direction", json::array());
    if (!shot.is_object() || !direction.is_array() || direction.size() != 3 || !direction[0].is_number() ||
        !direction[1].is_number() || !direction[2].is_number())
      continue;
    rVerdict.Line.push_back({shot.value("aim", 0.0),
                             {direction[0].get<float>(), direction[1].get<float>(), direction[2].get<float>()},
                             shot.value("wait", uint64_t{0})});
  }
  rVerdict.Seed = v.value("seed", uint64_t{1});
}

void SolverJob::ServeHints(SolverJob& rJob) {
  HintLine::StartSearch = [&rJob](int nLevel, const std::string& rLevelText) { rJob.Start(rLevelText, nLevel); };
  // Takes one snapshot and fills the answer from it, so progress, result and error belong to the
  // same moment. The shots are passed on for a won verdict alone. The callbacks hold rJob by
  // reference.
  HintLine::PollSearch = [&rJob] {
    const Verdict now = rJob.Current();
    HintLine::Search search;
    search.Running = now.Running;
    search.Progress = now.Progress;
    search.Done = now.Done;
    if (now.Won) search.Line = now.Line;
    search.Seed = now.Seed;
    search.Error = now.Error;
    return search;
  };
}

void SolverJob::StopServingHints() {
  HintLine::StartSearch = nullptr;
  HintLine::PollSearch = nullptr;
}

void SolverJob::ServeWinShare(SolverJob& rJob) {
  // Judged as the proof's replay plays the board.
  WinShare::StartSearch = [&rJob](const std::string& rLevelText) { rJob.Start(rLevelText, ShareProof::kSlot); };
  WinShare::PollSearch = [&rJob] {
    const Verdict now = rJob.Current();
    WinShare::Search search;
    search.Running = now.Running;
    search.Progress = now.Progress;
    search.Done = now.Done;
    // Set only once samples have been played; otherwise the search keeps its default share instead
    // of reporting a misleading 0.
    if (now.Done && now.Samples > 0) search.Share = now.WinShare;
    search.Error = now.Error;
    return search;
  };
}

void SolverJob::StopServingWinShare() {
  // The callbacks go first, so that nothing reaches the job through them by the time WinShare is
  // reset.
  WinShare::StartSearch = nullptr;
  WinShare::PollSearch = nullptr;
  WinShare::Instance().Reset();
}

#if defined(__EMSCRIPTEN__)
// In the browser there are no processes: the page runs levelsolve, built for
// the browser, in a Web Worker (web/solver-worker.js) and hands its --json
// lines back between frames (dropgame_solver_line below); a cancel
// terminates the worker. Nothing here blocks, and no thread is started.

namespace {

// The jobs alive, so that a line for one already gone is dropped.
std::set<SolverJob*>& Jobs() {
  static std::set<SolverJob*> jobs;
  return jobs;
}

// clang-format off
EM_JS(void, dropgame_solver_start, (void* pJob, double nRun, const char* pWorker, const char* pOptions,
                                   const char* pText, int nLevel), {
  Module.dropgameSolver.start(pJob, nRun, UTF8ToString(pWorker), JSON.parse(UTF8ToString(pOptions)),
                              UTF8ToString(pText), nLevel);
});
// Cancel calls this even in a page that has no solver, hence the check; Start asks
// dropgame_solver_available before it calls the start function.
EM_JS(void, dropgame_solver_stop, (void* pJob), {
  if (Module.dropgameSolver) Module.dropgameSolver.stop(pJob);
});
EM_JS(int, dropgame_solver_available, (), {
  return Module.dropgameSolver ? 1 : 0;
});
// clang-format on

}  // namespace

SolverJob::~SolverJob() {
  // Cancelling still needs the job's address as the page's handle for the worker; afterwards the
  // address is struck off, and later lines for it are dropped.
  Cancel();
  Jobs().erase(this);
}

// The worker's script, beside the page.
std::string SolverJob::FindTool() { return "solver-worker.js"; }

void SolverJob::Start(const std::string& rLevelText, int nLevel) {
  Cancel();
  Jobs().insert(this);
  const uint64_t run = ++mRun;
  mVerdict = Verdict();
  if (!dropgame_solver_available()) {
    mVerdict.Error = "no solver in this page";
  } else {
    // Set before the worker starts, because Receive turns away lines for a job that is not
    // running.
    mVerdict.Running = true;
    // The run number crosses to JavaScript as a double, which holds whole numbers exactly up to
    // 2^53.
    dropgame_solver_start(this, static_cast<double>(run), mTool.c_str(), json(mOptions).dump().c_str(),
                          rLevelText.c_str(), nLevel);
  }
  ++mGeneration;
}

void SolverJob::Cancel() {
  ++mRun;
  dropgame_solver_stop(this);
  mVerdict = Verdict();
  ++mGeneration;
}

// A browser's page cannot wait for its worker: the run is given up.
void SolverJob::Wait() {
  if (!mVerdict.Running) return;
  Cancel();
  // Written after Cancel, which would otherwise wipe it along with the verdict.
  mVerdict.Error = "the browser's solver cannot be waited for";
}

// A line from the worker (pText: one line of levelsolve --json output, or
// none when the worker ended; pError: why it failed, or none).
extern "C" EMSCRIPTEN_KEEPALIVE void dropgame_solver_line(SolverJob* pJob, double nRun, const char* pText,
                                                          const char* pError) {
  // The pointer is looked up before it is used, as it may name a job already destroyed.
  if (!Jobs().count(pJob)) return;
  pJob->Receive(static_cast<uint64_t>(nRun), pText ? pText : "", pError ? pError : "");
}

void SolverJob::Receive(uint64_t nRun, const std::string& rLine, const std::string& rError) {
  // Drops lines of an older run. A verdict also clears Running, so the empty line sent when the
  // worker ends afterwards is not taken for a failure.
  if (mRun.load() != nRun || !mVerdict.Running) return;
  if (!rError.empty() || rLine.empty()) {
    mVerdict.Error = rError.empty() ? "levelsolve gave no verdict" : rError;
    mVerdict.Running = false;
  } else {
    const json parsed = json::parse(rLine, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return;
    Read(parsed, mVerdict);
  }
  ++mGeneration;
}

#else

SolverJob::~SolverJob() {
  // Cancel joins the worker first, so no run is still using the folder when it is removed.
  Cancel();
  if (!mFolder.empty()) {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
}

std::string SolverJob::FindTool() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return "levelsolve";
  // For an executable at /opt/game/bin/editor this tries /opt/game/bin/levelsolve, then
  // /opt/game/tools/levelsolve.
  for (const fs::path& candidate :
       {self.parent_path() / "levelsolve", self.parent_path().parent_path() / "tools/levelsolve"}) {
    if (fs::exists(candidate)) return candidate.string();
  }
  return "levelsolve";
}

// Call Start, Cancel and Wait from one thread: mWorker and mFolder are not under the lock. The
// opening Cancel also joins the old thread, without which assigning a new one to mWorker would
// terminate the program.
void SolverJob::Start(const std::string& rLevelText, int nLevel) {
  Cancel();
  if (mFolder.empty()) {
    // The board goes to levelsolve as a file; with nowhere to write one the
    // editor goes on without a verdict, and says why.
    try {
      mFolder = engine::Paths::TempFolder("dropgame-solver-");
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> lock(mMutex);
      mVerdict = Verdict();
      mVerdict.Error = std::string("no temporary folder for the board (") + e.what() + ")";
      ++mGeneration;
      return;
    }
  }
  const uint64_t run = ++mRun;
  const std::string file = (fs::path(mFolder) / ("board" + std::to_string(run) + ".json")).string();
  // The temporary stream closes at the end of this statement, so the board is flushed before the
  // worker can launch the solver on it.
  std::ofstream(file, std::ios::binary) << rLevelText;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mVerdict = Verdict();
    mVerdict.Running = true;
  }
  ++mGeneration;
  mWorker = std::thread([this, file, nLevel, run] { Run(file, nLevel, run); });
}

void SolverJob::Cancel() {
  // Raised before taking the lock. Run checks the number under that same lock before spawning, so
  // it either sees the change and starts nothing, or has already stored the child to be stopped
  // below.
  ++mRun;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The whole group: a solver that forks its trials leaves none behind
    // holding the pipe open.
    if (mChild > 0) kill(-mChild, SIGTERM);
  }
  // Joined with the lock released, because the worker needs it to finish. The verdict is cleared
  // only afterwards, when nothing can write to it any more.
  if (mWorker.joinable()) mWorker.join();
  std::lock_guard<std::mutex> lock(mMutex);
  mVerdict = Verdict();
  ++mGeneration;
}

void SolverJob::Wait() {
  if (mWorker.joinable()) mWorker.join();
}

void SolverJob::Run(std::string rFile, int nLevel, uint64_t nRun) {
  // Records why the run failed, unless a newer number shows it was cancelled; then the reason is
  // dropped.
  auto fail = [&](const std::string& rWhy) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRun.load() != nRun) return;
    mVerdict.Error = rWhy;
    mVerdict.Running = false;
    ++mGeneration;
  };
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return fail("no pipe");
  // The solver's standard input: a pipe only this process holds the other
  // end of, so the solver sees it close when the editor dies, however.
  int watch[2];
  // Close-on-exec keeps the child from inheriting the writing end, which would hold its own input
  // open for good. The copy made onto standard input below does not carry the flag and survives.
  if (pipe2(watch, O_CLOEXEC) != 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return fail("no pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, watch[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered after the child itself, which is what Cancel's negative id
  // relies on.
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> words{mTool};
  words.insert(words.end(), mOptions.begin(), mOptions.end());
  // With options "--beam 1", a first run gives: levelsolve --beam 1 --json --watch-stdin --file
  // board2.json 1, the file with its full path. It is number 2 because Cancel and Start each raise
  // the counter.
  words.insert(words.end(), {"--json", "--watch-stdin", "--file", rFile, std::to_string(nLevel)});
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change from here until the
  // spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int spawned = 0;
  {
    // Under the lock, so that a cancel sees the child it must stop.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRun.load() != nRun) {
      // posix_spawn returns 0 or a positive error number, so -1 can stand for "cancelled before
      // the start" and is not reported as a failure below.
      spawned = -1;
    } else {
      spawned = posix_spawn(&child, mTool.c_str(), &actions, &attributes, argv.data(), environ);
      if (spawned == 0) mChild = child;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child has its own copies. Keeping this writing end open would stop the read loop from ever
  // seeing the end of the output.
  close(pipeEnds[1]);
  close(watch[0]);
  if (spawned != 0) {
    close(watch[1]);
    close(pipeEnds[0]);
    if (spawned > 0) fail("cannot run " + mTool);
    return;
  }
  // The stream takes over the descriptor, so fclose closes both.
  std::FILE* out = fdopen(pipeEnds[0], "r");
  char* line = nullptr;
  size_t capacity = 0;
  bool verdict = false;
  while (out && getline(&line, &capacity, out) > 0) {
    // Parsing without exceptions lets a line that is not JSON be skipped instead of ending the
    // thread.
    json parsed = json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) continue;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRun.load() != nRun) continue;  // cancelled: read to the end, show nothing
    Read(parsed, mVerdict);
    // Remembered locally, since a Cancel may reset the shared verdict before the check at the end.
    verdict = verdict || mVerdict.Done;
    ++mGeneration;
  }
  std::free(line);
  if (out) std::fclose(out);
  int status = 0;
  waitpid(child, &status, 0);
  // Closed only after the child has exited; any sooner and the solver would take it for the
  // editor's death.
  close(watch[1]);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mChild = 0;
  }
  std::error_code ignored;
  fs::remove(rFile, ignored);
  // The output ended without a verdict, for instance because the solver crashed. After a cancel
  // this does nothing, as the run number no longer matches.
  if (!verdict) fail("levelsolve gave no verdict");
}

#endif
