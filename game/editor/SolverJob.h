#pragma once
// The solver's judgement of the board being edited, made in the background:
// a worker thread writes the board to a temporary file and runs the
// levelsolve tool on it as a child process, reading its progress and its
// verdict line by line. The game's code lives on singletons, so it cannot
// play a second board in the same process; a child plays it exactly as
// levelsolve does from the command line, so both judge alike by
// construction. A new board cancels the run under way and starts again.
// In the browser, which has no processes, levelsolve runs in a Web Worker
// instead and its lines come back between frames (SolverJob.cpp).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/play/HintLine.h"

class SolverJob {
 public:
  struct Finding {
    std::string Text;
    engine::Vector2 At;
  };
  struct Verdict {
    bool Running = false;  // a run is under way
    bool Done = false;
    double Progress = 0;  // 0 to 1
    bool Won = false;
    std::vector<double> Aims;  // the winning aims, degrees from straight down
    int Stars = 0;             // of the best win found
    int StarPieces = 0;        // stars on the board
    double WinShare = 0;       // random aim sequences that win
    int Samples = 0;           // of them played
    std::vector<Finding> Findings;
    std::vector<HintLine::Shot> Line;  // the winning shots as the game takes them
    uint64_t Seed = 1;                 // of the game's generator they were played on
    std::string Error;
  };

  // rTool: the levelsolve executable; rOptions go before the level.
  SolverJob(std::string rTool, std::vector<std::string> rOptions = {});
  ~SolverJob();
  SolverJob(const SolverJob&) = delete;
  SolverJob& operator=(const SolverJob&) = delete;

  // Judges a level file's text as level nLevel would play, cancelling the
  // run under way.
  void Start(const std::string& rLevelText, int nLevel = 1);
  // Stops the run under way and forgets its verdict.
  void Cancel();
  // Blocks until the run under way is over (tests). The browser cannot
  // block: there the run is given up, with an error.
  void Wait();

  Verdict Current() const;
  // Counts every change of Current().
  uint64_t Generation() const { return mGeneration.load(); }

  // levelsolve beside the running executable, or in its tools folder (the
  // browser: the worker's script).
  static std::string FindTool();
  // One line of levelsolve --json output read into a verdict.
  static void Read(const nlohmann::json& rLine, Verdict& rVerdict);

  // Makes rJob the game's hint solver (HintLine::StartSearch and
  // PollSearch) until StopServingHints; rJob must outlive that.
  static void ServeHints(SolverJob& rJob);
  static void StopServingHints();
  // Makes rJob the solver that measures shared boards new to this device
  // (WinShare::StartSearch and PollSearch) until StopServingWinShare.
  static void ServeWinShare(SolverJob& rJob);
  static void StopServingWinShare();
  // levelsolve's options for that: the random aims are all it needs, so
  // the search before them keeps to one line.
  static std::vector<std::string> WinShareOptions() { return {"--beam", "1"}; }

#if defined(__EMSCRIPTEN__)
  // A line of run nRun from the worker; an empty line when it ended,
  // rError when it failed.
  void Receive(uint64_t nRun, const std::string& rLine, const std::string& rError);
#endif

 private:
#if !defined(__EMSCRIPTEN__)
  void Run(std::string rFile, int nLevel, uint64_t nRun);
#endif

  std::string mTool;
  std::vector<std::string> mOptions;
  std::string mFolder;
  std::thread mWorker;
  mutable std::mutex mMutex;
  Verdict mVerdict;
  std::atomic<uint64_t> mGeneration{0};
  std::atomic<uint64_t> mRun{0};
#if !defined(__EMSCRIPTEN__)
  int mChild = 0;  // the child's process id while it runs
#endif
};
