#pragma once
// Coins coming in: a handful of coins fly in an arc from where they were
// earned (the result's coin count, the store's free-coins button) to a coin
// counter, which holds its number until the first one lands and then
// counts up to the balance. Only drawn; the balance itself is already
// saved when the coins take off.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasScaler;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// On a coin counter's label (UiFactory::CoinCounter): shows a balance,
// rolling up to a new one instead of jumping, and holding while coins are
// on their way to it.
class CoinCountUp : public engine::Component {
 public:
  static constexpr int kCountFrames = 30;  // a rise is counted up in half a second

  engine::Text* Counter = nullptr;

  // The balance to show; a rise is counted up, a fall is shown at once.
  void SetTarget(int nCoins);
  // Straight to the balance, unless coins are on their way (a screen that
  // has just been shown).
  void ShowNow();
  int Target() const { return mTarget; }
  int Shown() const { return mShown; }
  // The number stays where it is until Release (the first coin landing).
  void Hold() { mHeld = true; }
  void Release();
  bool Held() const { return mHeld; }

 protected:
  void Update() override;

 private:
  void Show(int nCoins);
  int mTarget = -1;
  int mShown = -1;
  int mStep = 1;
  bool mHeld = false;
};

class CoinFlight : public engine::Component {
 public:
  static CoinFlight* Instance;
  static constexpr int kMaxCoins = 8;
  static constexpr int kFlightFrames = 33;  // each coin's flight, about 0.55 s
  static constexpr int kStaggerFrames = 3;  // between two coins' take-offs

  // Over every screen, under the splash: kMaxCoins coin pictures, hidden.
  static engine::GameObject& Build(engine::GameObject& rCanvas, engine::CanvasScaler& rScaler);

  ~CoinFlight() override;

  engine::CanvasScaler* Scaler = nullptr;
  std::vector<engine::RectTransform*> Coins;

  // nCoins (1 to kMaxCoins) fly from the middle of rFrom to the middle of
  // rTo's counter, which holds until the first lands. A flight under way
  // is cut short: its counter is released.
  void Launch(const engine::RectTransform& rFrom, CoinCountUp& rTo, int nCoins);
  bool Flying() const { return mFrame < mLastFrame; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vector2 CanvasPoint(const engine::RectTransform& rRect) const;
  void Land();

  engine::Vector2 mFrom, mTo;
  CoinCountUp* mTarget = nullptr;
  int mCount = 0;
  int mFrame = 0;
  int mLastFrame = 0;
};
