#pragma once
// Hints from the solver. Once a level has been failed kFailsBeforeHint
// times, its winning line is searched for in the background (levelsolve,
// run by the program through Search), and each hint bought shows one more
// shot of it, drawn on the aim line.
//
// A hint followed must win as the line won for the solver, so an attempt
// follows it exactly:
// - the aim: a finger lands on whole pixels of a screen of any size, never
//   on the solver's aim; an aim within kSnapDegrees of the hinted one is
//   taken as the hinted direction itself, to the last bit, and the aim
//   line shows it so;
// - the attempt starts as a fresh start does: on a board made anew (a
//   restart re-enables pieces in an order of its own, and the physics
//   meets them so), the game's generator (it scatters a multiplier's
//   copies) on the seed the solver played, the balls as new ones
//   (DropGame::RestartAsNew, PlayAsNew);
// - the timing: the board holds still while a ball is in hand, so a shot
//   released sooner or later than the solver's plays as the solver's did.
// A shot off the line ends the following until the next attempt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class HintLine {
 public:
  struct Shot {
    double Aim = 0;             // degrees from straight down
    engine::Vector3 Direction;  // as the game takes the aim
    uint64_t WaitFrames = 0;    // from the previous aim (the solver's timing)
  };
  // What the program's solver has found so far.
  struct Search {
    bool Running = false;
    double Progress = 0;  // 0 to 1
    bool Done = false;    // the line below is the verdict (empty: no win found)
    std::vector<Shot> Line;
    uint64_t Seed = 1;
    std::string Error;  // the search could not be run
  };
  // The program's solver: starts judging a level file's text as level
  // nLevel plays (cancelling a search under way), and tells how it stands.
  // Unset: no hints are offered.
  static std::function<void(int nLevel, const std::string& rLevelText)> StartSearch;
  static std::function<Search()> PollSearch;

  static constexpr int kFailsBeforeHint = 2;
  static constexpr double kSnapDegrees = 3;

  static HintLine& Instance();

  // From the play field. A level other than the one hinted forgets it all;
  // 0 (a shared board) offers none.
  void OnLevelLoaded(int nLevel);
  void OnFail();
  // bAsNew: on a board just made, as the solver's trials begin.
  void OnAttemptBegin(bool bAsNew);
  void OnShot(engine::Vector3 rDirection);
  // rAim, or the hinted direction when rAim is near enough to it.
  engine::Vector3 Snap(engine::Vector3 rAim) const;
  // The hinted direction of the shot to come, while it is shown.
  std::optional<engine::Vector3> Shown() const;

  // For the panel: a hint is offered (the level failed often enough and a
  // solver there); the search is started on first asking.
  bool Offered();
  bool Searching() const { return mSearching; }
  double Progress() const { return mProgress; }
  // A shot more can be shown: the line is found and longer than what is shown.
  bool CanReveal() const;
  // The line was searched and no win found, or the search failed.
  bool NoLine() const { return mSearched && mLine.empty(); }
  // One more shot shown. An attempt must start with a hint to follow it,
  // and stay on the line: else it starts again (the caller restarts it).
  void Reveal();
  bool NeedsRestart() const;
  int Revealed() const { return mRevealed; }
  int ShotIndex() const { return mShotIndex; }
  bool Following() const { return mFollowing; }
  // This attempt began with a hint shown: it plays as the solver's did.
  bool AttemptFollows() const { return mAttemptFollows; }
  const std::vector<Shot>& Line() const { return mLine; }

  // Back to no level (a run's teardown, tests).
  void Reset();

 private:
  void Poll();
  void Reseed() const;

  int mLevel = 0;
  int mFails = 0;
  bool mSearching = false;
  bool mSearched = false;
  double mProgress = 0;
  std::vector<Shot> mLine;
  uint64_t mSeed = 1;
  int mRevealed = 0;
  int mShotIndex = 0;       // shots taken in this attempt
  bool mFollowing = false;  // every shot of this attempt was the line's
  bool mAttemptFollows = false;
};
