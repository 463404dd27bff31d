#include "game/share/WinShare.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"

namespace {

constexpr int kWinShareTextId = 167;  // "Random aims win: {0}%"
constexpr int kTryingTextId = 168;    // "Trying random aims... {0}%"

int Percent(double nShare) { return static_cast<int>(std::lround(std::clamp(nShare, 0.0, 1.0) * 100)); }

}  // namespace

std::function<void(const std::string&)> WinShare::StartSearch;
std::function<WinShare::Search()> WinShare::PollSearch;

WinShare& WinShare::Instance() {
  static WinShare instance;
  return instance;
}

std::string WinShare::Figure(std::optional<double> rShare, std::optional<double> rProgress) {
  const LanguageModel& language = Model::Instance().Language();
  if (rShare) return language.GetLanguage(kWinShareTextId, Percent(*rShare));
  if (rProgress) return language.GetLanguage(kTryingTextId, Percent(*rProgress));
  return {};
}

std::string WinShare::Badge(ShareVerdict rVerdict, std::optional<double> rShare, std::optional<double> rProgress) {
  const std::string figure = Figure(rShare, rProgress);
  return SharedBoards::VerdictText(rVerdict) + (figure.empty() ? "" : "  ·  " + figure);
}

void WinShare::Open(const std::string& rCode, const std::string& rLevelText, ShareVerdict rVerdict) {
  // A code too long to keep is measured at each opening.
  const std::optional<SharedBoards::Entry> entry = SharedBoards::Find(rCode);
  const ShareVerdict verdict = rVerdict;
  if (entry && entry->WinShare) {
    if (DropGame::Instance) DropGame::Instance->SetSharedBadge(Badge(verdict, entry->WinShare));
    return;
  }
  // The same board again while it is measured: the search goes on.
  if (rCode != mCode) {
    Reset();
    if (!StartSearch || !PollSearch) {
      if (DropGame::Instance) DropGame::Instance->SetSharedBadge(Badge(verdict, {}));
      return;
    }
    mCode = rCode;
    StartSearch(rLevelText);
  }
  mVerdict = verdict;
  mShownBadge.clear();
  mShownPercent = -1;
  if (DropGame::Instance) {
    // Shown as this board's own, so that Update knows the board is still played.
    DropGame::Instance->SetSharedBadge(SharedBoards::VerdictText(verdict));
    mShownBadge = DropGame::Instance->SharedBadge();
  }
  Update();
}

void WinShare::Update() {
  if (mCode.empty() || !PollSearch) return;
  const Search search = PollSearch();
  if (search.Running && !search.Done) {
    if (Percent(search.Progress) != mShownPercent) {
      mShownPercent = Percent(search.Progress);
      ShowBadge({}, search.Progress);
    }
    return;
  }
  if (search.Done && search.Share) {
    SharedBoards::RecordWinShare(mCode, *search.Share);
    ShowBadge(search.Share, {});
  } else {
    // A solver that failed (or gave no figure) takes nothing from the verdict.
    if (!search.Error.empty()) engine::Log::Info("no share of random wins for a shared board: " + search.Error);
    ShowBadge({}, {});
  }
  mCode.clear();
  mShownBadge.clear();
}

void WinShare::ShowBadge(std::optional<double> rShare, std::optional<double> rProgress) {
  DropGame* game = DropGame::Instance;
  // The player has moved on from the board: only the list takes the figure.
  if (!game || mShownBadge.empty() || game->SharedBadge() != mShownBadge) return;
  game->SetSharedBadge(Badge(mVerdict, rShare, rProgress));
  mShownBadge = game->SharedBadge();
}

void WinShare::Reset() {
  mCode.clear();
  mShownBadge.clear();
  mShownPercent = -1;
  mVerdict = {};
}
