#pragma once
// One attempt at a level with a given list of aims, played headless on a
// GameRun from a fresh start, step for step as a script plays it, so that
// what it finds replays exactly from a winning script. Each aim is taken as soon as the next ball
// is in hand (plus a short pause), the way a script's "wait" lines would.
//
// Many attempts at once (PlayAll) share one start: the game is started and
// the level loaded once, and the attempts are played in processes forked
// from that moment, no more playing at once than there are cores.
// Attempts that begin with the same aims share those shots: they are played
// once, and the attempts part in processes forked from the board where
// their aims part. A fork is the same process state a fresh start reaches
// there, so the results are those of fresh starts; the store lives in
// memory, so each fork has its own.
// Where no process can be forked (the browser), Sequential plays each
// attempt from a fresh start of its own, one after another: what the forks
// stand for, so the results are the same, only slower.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ShotTrial {
 public:
  // Frames to wait after a ball is in hand before aiming it; the scripts
  // then do not depend on the very frame the ball appears.
  static constexpr uint64_t kSettleFrames = 15;
  // A shot whose balls have not all left play by then is stuck: only the
  // target and the drains take balls out, so a board must not hold one.
  static constexpr uint64_t kShotTimeoutFrames = 600;

  struct ShotResult {
    double Angle = 0;
    float Direction[3] = {0, 0, 0};  // as the game took the aim: a hint replays it exactly
    uint64_t WaitFrames = 0;         // frames from the previous aim to this one
    uint64_t FlightFrames = 0;       // frames from this aim to the next ball in hand
    int TargetLeft = 0;              // balls the target still wants once the shot is over
    int Stars = 0;                   // stars collected so far
  };

  // A ball still in play when a shot timed out.
  struct StuckBall {
    double X = 0, Y = 0;
    bool Resting = false;  // at rest, rather than moving for ever
  };

  struct Result {
    std::vector<ShotResult> Shots;  // the shots played, in order
    bool Stuck = false;             // a shot did not end within the timeout
    std::vector<StuckBall> StuckBalls;
    bool Over = false;  // every ball shot and the attempt decided
    bool Won = false;
    int Coins = 0;
  };

  // Plays level nLevel with rAngles (degrees from straight down, positive
  // towards +x). With fewer angles than the budget the trial stops after the
  // last one's shot is over, leaving the attempt undecided.
  // nSeed seeds the game's generator, which scatters a multiplier's copies.
  static Result Play(int nLevel, const std::vector<double>& rAngles, uint64_t nSeed = 1);

  // Play for each list of rAngleLists, from one start; results in order.
  static std::vector<Result> PlayAll(int nLevel, const std::vector<std::vector<double>>& rAngleLists,
                                     uint64_t nSeed = 1);

  // As PlayAll, any number of times from one start of the level: rBody is
  // handed the batch player while the level waits at its first aim. It must
  // not start another trial of its own (Play, PlayAll, ScriptWins).
  using Batch = std::function<std::vector<Result>(const std::vector<std::vector<double>>&)>;
  static void WithLevel(int nLevel, const std::function<void(const Batch&)>& rBody, uint64_t nSeed = 1);

  // Play for each of nCount seeds from nFirstSeed, side by side.
  static std::vector<Result> PlayOnSeeds(int nLevel, const std::vector<double>& rAngles, uint64_t nFirstSeed,
                                         int nCount);

  // Plays each of rAngleLists as a script's own "aim" and "wait" lines
  // play it, side by side from one start: aim i comes rWaits[i] frames after
  // the one before (the first after the level starts), or, when no ball is
  // in hand by then, once one is (plus the settling pause), and the last
  // shot is played out. A line a designer wrote keeps its waits when one
  // of its aims is moved.
  static std::vector<Result> PlayTimed(int nLevel, const std::vector<std::vector<double>>& rAngleLists,
                                       const std::vector<uint64_t>& rWaits, uint64_t nSeed = 1);

  // Levels side by side, where forks are possible and rLevels holds more
  // than one: each plays in a process of its own, which this returns in
  // with rLevels its one level (none: go on), while here it returns the
  // exit status of them all once their lines are printed, in order.
  static std::optional<int> LevelsApart(std::vector<int>& rLevels);

  // The script that replays rResult's shots and ends with the outcome.
  static std::string Script(int nLevel, const Result& rResult, const std::string& rComment);

  // Runs a script through a fresh runner; true when it prints a won outcome
  // and no error.
  static bool ScriptWins(const std::string& rScript, std::string& rWhy);

  // Runs a script through a fresh runner: false, with rWhy, when it does
  // not run, logs an error or prints no outcome; otherwise the outcome's
  // win and stars.
  static bool ScriptOutcome(const std::string& rScript, bool& rWon, int& rStars, std::string& rWhy);

  // The number of balls level nLevel gives; 0 when it does not load.
  static int BallBudget(int nLevel);

  static std::string AngleText(double nAngle);

  // Set: every trial plays this level file instead of a shipped level (as
  // the editor's play-test does), whatever level number it is given.
  static std::string LevelFile;

  // Each trial from a fresh start of its own, one at a time (no forks);
  // always so in the browser.
  static bool Sequential;

  // Called in this process as each trial of PlayAll or WithLevel's batches
  // comes back from the process it was played in (for a progress line).
  static std::function<void()> OnTrialDone;
};
