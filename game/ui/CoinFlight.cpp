/*
 * Flies coin icons from a rectangle to a coin counter and lets the counter run up as they arrive.
 * Launch holds the counter, Update moves the coins frame by frame, and the counter is released
 * when the first coin lands, or by Land at the latest. The number shown comes from
 * CoinCountUp::SetTarget, not from how many icons fly.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/ui/UiFactory.h"

CoinFlight* CoinFlight::Instance = nullptr;

// ---- The counter -----------------------------------------------------------

void CoinCountUp::SetTarget(int nCoins) {
  // Setting the same target again must not disturb a count under way.
  if (nCoins == mTarget) return;
  // A negative mShown means nothing has been shown yet: the first amount appears at once, as does
  // a fall. Only a rise is counted up.
  const bool rise = mShown >= 0 && nCoins > mShown;
  mTarget = nCoins;
  if (!rise) {
    Show(nCoins);
    return;
  }
  // Rounded up, so that the count takes at most kCountFrames updates: a rise of kCountFrames gives
  // a step of 1, one coin more a step of 2.
  mStep = std::max(1, (nCoins - mShown + kCountFrames - 1) / kCountFrames);
}

void CoinCountUp::ShowNow() {
  // A held counter stays put, or it would give the new amount before the coins arrive.
  if (!mHeld && mTarget >= 0) Show(mTarget);
}

void CoinCountUp::Release() {
  // A flight can release twice, at the first coin and in Land; this keeps the bump to one.
  if (!mHeld) return;
  mHeld = false;
  // The pill it sits on bumps as the coins land.
  const engine::GameObject* pill = Counter ? Counter->GetGameObject().Parent() : nullptr;
  if (auto* bump = pill ? pill->GetComponent<engine::Animator>() : nullptr) bump->SetTrigger("bump");
}

void CoinCountUp::Update() {
  if (mHeld || mShown == mTarget || mTarget < 0) return;
  // The last step is cut short: from 95 towards 100 with a step of 10, it shows 100.
  Show(std::min(mTarget, mShown + mStep));
}

void CoinCountUp::Show(int nCoins) {
  mShown = nCoins;
  if (Counter) UiFactory::SetCount(*Counter, nCoins);
}

// ---- The flight ------------------------------------------------------------

engine::GameObject& CoinFlight::Build(engine::GameObject& rCanvas, engine::CanvasScaler& rScaler) {
  engine::GameObject& root = UiFactory::Fill(rCanvas, "CoinFlight");
  auto& flight = root.AddComponent<CoinFlight>();
  flight.Scaler = &rScaler;
  // The icons are made once and hidden; a flight only switches them on and off.
  for (int i = 0; i < kMaxCoins; ++i) {
    engine::Image& coin =
        UiFactory::Icon(root, "Coin" + std::to_string(i), "icon_coin", {0.5f, 0.5f}, {0, 0}, {84, 84});
    coin.GetGameObject().SetActive(false);
    flight.Coins.push_back(coin.GetGameObject().GetComponent<engine::RectTransform>());
  }
  return root;
}

CoinFlight::~CoinFlight() {
  // Leaves the pointer alone if another flight has taken it over since.
  if (Instance == this) Instance = nullptr;
}

void CoinFlight::Awake() { Instance = this; }

// A rectangle's middle in the flight's own units: canvas pixels from the
// screen's centre.
engine::Vector2 CoinFlight::CanvasPoint(const engine::RectTransform& rRect) const {
  const engine::Rect r = rRect.ScreenRect();
  const float scale = Scaler ? Scaler->ScaleFactor() : 1.0f;
  // With a screen 1920 wide and a scale of 2, a middle at x = 1500 gives (1500 - 960) / 2 = 270.
  return {(r.x + r.width * 0.5f - static_cast<float>(engine::Screen::Width()) * 0.5f) / scale,
          (r.y + r.height * 0.5f - static_cast<float>(engine::Screen::Height()) * 0.5f) / scale};
}

void CoinFlight::Launch(const engine::RectTransform& rFrom, CoinCountUp& rTo, int nCoins) {
  // Ends a flight under way first, so that its counter is released before mTarget is replaced.
  if (Flying()) Land();
  // Laid out afresh: what was switched on since the last drawing has no rectangle yet.
  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(GetGameObject().GetScene(), laidOut);
  const auto* to = rTo.Counter ? rTo.Counter->GetGameObject().Parent()->GetComponent<engine::RectTransform>() : nullptr;
  mFrom = CanvasPoint(rFrom);
  mTo = to ? CanvasPoint(*to) : mFrom;
  mTarget = &rTo;
  // At least one icon flies, even for 0 coins, and large sums stop at kMaxCoins.
  mCount = std::clamp(nCoins, 1, kMaxCoins);
  mFrame = 0;
  // The last coin leaves (mCount - 1) * kStaggerFrames after the first and needs a full flight of
  // its own.
  mLastFrame = kFlightFrames + (mCount - 1) * kStaggerFrames;
  rTo.Hold();
}

void CoinFlight::Land() {
  for (engine::RectTransform* coin : Coins) coin->GetGameObject().SetActive(false);
  mFrame = mLastFrame;
  if (mTarget) mTarget->Release();
  mTarget = nullptr;
}

void CoinFlight::Update() {
  if (!Flying()) return;
  ++mFrame;
  if (mFrame >= mLastFrame) {
    Land();
    return;
  }
  for (int i = 0; i < static_cast<int>(Coins.size()); ++i) {
    engine::RectTransform* coin = Coins[static_cast<size_t>(i)];
    // Negative until coin i's turn to leave; at kFlightFrames it has arrived and is hidden.
    const int age = mFrame - i * kStaggerFrames;
    const bool flying = i < mCount && age >= 0 && age < kFlightFrames;
    if (coin->GetGameObject().ActiveSelf() != flying) coin->GetGameObject().SetActive(flying);
    if (!flying) continue;
    // Out to the side and up, then in to the counter, gathering speed.
    const float t = static_cast<float>(age) / kFlightFrames;
    // Halfway, at t = 0.5, a coin has covered only a quarter of the way but is at its full lift of
    // 160. Both sines are 0 at t = 0, so it starts exactly at mFrom.
    const float ease = t * t;
    const float side = (static_cast<float>(i % 3) - 1) * 110 * std::sin(3.14159265f * t);
    const float lift = 160 * std::sin(3.14159265f * t);
    coin->SetAnchoredPosition({mFrom.x + (mTo.x - mFrom.x) * ease + side, mFrom.y + (mTo.y - mFrom.y) * ease + lift});
    const float size = 84 * (1 - 0.35f * t);
    coin->SetSizeDelta({size, size});
  }
  // The first coin in: the counter starts counting.
  if (mFrame == kFlightFrames && mTarget) mTarget->Release();
}
