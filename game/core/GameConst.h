#pragma once
// The scene's tuning constants. The scene may override the defaults; nothing
// changes them at run time.
#include "engine/scene/Component.h"

class GameConst : public engine::Component {
 public:
  static GameConst* Instance;

  int MaxLevel = 40;            // level numbers run 1 to MaxLevel
  int UnlockSpriteCost = 200;   // coins per skin; also the balance that triggers the new-skin offer
  int AdsCoinRewardCount = 40;  // coins for a rewarded ad in the store
  int MaxBallSpriteCount = 27;  // skin ids run 0 to MaxBallSpriteCount - 1

  ~GameConst() override;

 protected:
  void Awake() override;
};
