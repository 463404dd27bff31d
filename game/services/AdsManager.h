#pragma once
// Stand-in for the rewarded-ad service wrapper until an ad service is built
// in: the same interface, no video is ever ready, and it logs what the real
// one would ask of the service.
#include "engine/scene/Component.h"

class AdsManager : public engine::Component {
 public:
  static AdsManager* Instance;

  ~AdsManager() override;

  void Initialize();  // start-up step 5
  void LoadReward();
  bool IsRewardReady() const { return false; }
  void ShowRewardAd();

 protected:
  void Awake() override;
};
