#pragma once
// The share of random aim sequences that win a shared board new to this
// device: the solver measures it in the background (the program's solver,
// the hints' channel) while the board is played, and the figure is shown
// beside the proof's verdict and kept with the board in the list of shared
// boards, so that a later opening shows it without measuring again. A
// search that fails, or no solver at all, leaves the verdict alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/share/SharedBoards.h"  // ShareVerdict

class WinShare {
 public:
  // What the program's solver has found so far.
  struct Search {
    bool Running = false;
    double Progress = 0;  // 0 to 1
    bool Done = false;
    std::optional<double> Share;  // once done: none when no aims were sampled
    std::string Error;            // the search could not be run
  };
  // The program's solver: starts judging a level file's text (cancelling a
  // search under way), and tells how it stands. Unset: no figure is measured.
  static std::function<void(const std::string& rLevelText)> StartSearch;
  static std::function<Search()> PollSearch;

  static WinShare& Instance();

  // The board with rCode is opened, its proof's verdict rVerdict: measures
  // it unless its figure is kept, or it is being measured.
  void Open(const std::string& rCode, const std::string& rLevelText, ShareVerdict rVerdict);
  // Follows the search (every few frames): the figure, once found, goes to
  // the list, and to the board's badge while the board is played.
  void Update();
  bool Measuring() const { return !mCode.empty(); }

  // The badge under a shared board's title: the verdict, and beside it the
  // figure or the search's progress.
  static std::string Badge(ShareVerdict rVerdict, std::optional<double> rShare, std::optional<double> rProgress = {});
  // The figure ("Random aims win: 29%"), or the progress, alone; empty for neither.
  static std::string Figure(std::optional<double> rShare, std::optional<double> rProgress = {});

  // Back to no search (a run's teardown, tests).
  void Reset();

 private:
  void ShowBadge(std::optional<double> rShare, std::optional<double> rProgress);

  std::string mCode;  // of the board being measured
  ShareVerdict mVerdict;
  std::string mShownBadge;  // the badge this set, while the board shows it
  int mShownPercent = -1;
};
