/*
 * Counts lost attempts on one level, then has a solver search for a winning line and shows it shot
 * by shot. Offered drives the search by polling, so progress moves on only while it is being
 * called. Reveal lengthens the shown part, OnAttemptBegin decides whether an attempt follows it,
 * and OnShot steps along it until a shot differs.
 */
#include "game/play/HintLine.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "game/play/LevelLoader.h"

std::function<void(int nLevel, const std::string& rLevelText)> HintLine::StartSearch;
std::function<HintLine::Search()> HintLine::PollSearch;

HintLine& HintLine::Instance() {
  static HintLine instance;
  return instance;
}

// The callbacks are static, so they stay set; all the per-level state goes back to its defaults.
void HintLine::Reset() { *this = HintLine(); }

void HintLine::OnLevelLoaded(int nLevel) {
  if (nLevel == mLevel) return;
  Reset();
  mLevel = nLevel;
}

void HintLine::OnFail() {
  if (mLevel > 0) ++mFails;
}

void HintLine::OnAttemptBegin(bool bAsNew) {
  mShotIndex = 0;
  mAttemptFollows = bAsNew && mRevealed > 0;
  mFollowing = mAttemptFollows;
  if (mAttemptFollows) Reseed();
}

// The solver's trials start on this seed and draw nothing before the first
// shot; nor does an attempt.
void HintLine::Reseed() const { engine::Random::Shared().Seed(mSeed); }

void HintLine::OnShot(engine::Vector3 rDirection) {
  // A shot past those shown, or off the one shown, plays as the player
  // likes; the line is only theirs again from the next attempt.
  const std::optional<engine::Vector3> hinted = Shown();
  // Exact equality works because Snap hands back the stored direction itself; an aim that is
  // merely close counts as leaving the line.
  mFollowing = hinted && hinted->x == rDirection.x && hinted->y == rDirection.y && hinted->z == rDirection.z;
  ++mShotIndex;
}

std::optional<engine::Vector3> HintLine::Shown() const {
  if (!mFollowing || mShotIndex >= mRevealed || mShotIndex >= static_cast<int>(mLine.size())) return std::nullopt;
  return mLine[static_cast<size_t>(mShotIndex)].Direction;
}

engine::Vector3 HintLine::Snap(engine::Vector3 rAim) const {
  const std::optional<engine::Vector3> hinted = Shown();
  if (!hinted) return rAim;
  const engine::Vector2 a = engine::Vector2{rAim.x, rAim.y}.Normalized();
  const engine::Vector2 h = engine::Vector2{hinted->x, hinted->y}.Normalized();
  const double cosine = static_cast<double>(a.x) * h.x + static_cast<double>(a.y) * h.y;
  // Cosine falls as the angle grows, so at least cos 3°, about 0.9986, means within three degrees
  // to either side.
  return cosine >= std::cos(kSnapDegrees * 3.14159265358979323846 / 180.0) ? *hinted : rAim;
}

bool HintLine::Offered() {
  if (mLevel <= 0 || mFails < kFailsBeforeHint || !StartSearch || !PollSearch) return false;
  Poll();
  return true;
}

void HintLine::Poll() {
  if (mSearched) return;
  if (!mSearching) {
    mSearching = true;
    mProgress = 0;
    const std::optional<engine::TextAsset> level = engine::Assets::LoadText(LevelLoader::LevelPath(mLevel));
    if (!level) {
      mSearching = false;
      mSearched = true;
      return;
    }
    StartSearch(mLevel, level->Text);
  }
  const Search now = PollSearch();
  mProgress = now.Progress;
  // An error ends the search even without Done; the line is then left empty, and mSearched bars
  // another try until Reset.
  if (!now.Done && now.Error.empty()) return;
  mSearching = false;
  mSearched = true;
  mLine = now.Error.empty() ? now.Line : std::vector<Shot>{};
  mSeed = now.Seed;
}

bool HintLine::CanReveal() const { return mSearched && mRevealed < static_cast<int>(mLine.size()); }

// A first hint bought mid-attempt needs a restart, as mAttemptFollows is false; a second, bought
// after following the first shot, needs none.
bool HintLine::NeedsRestart() const { return !mAttemptFollows || !mFollowing; }

void HintLine::Reveal() {
  if (!CanReveal()) return;
  ++mRevealed;
}
