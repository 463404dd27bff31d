#pragma once
// The game's side of advertising. Screens ask it whether a rewarded video is
// ready and leave the reward to grant here; the ad service runs that reward
// when a video closes. The reward is not cleared when it runs: it stays
// pending until the next one replaces it.
#include <functional>
#include <string>

#include "game/model/ModelBase.h"

class AdsModel : public ModelBase {
 public:
  using Callback = std::function<void()>;

  bool InterAdsReady = false;
  int CoinCount = 0;  // coins of an ad offer (ShowAdsTip); no screen reads it yet
  Callback AdsAction;  // the pending reward; empty for none

  bool AdsEnable() const;  // store "ads_enable", default true
  void SetAdsEnable(bool bValue);  // writes only on a change
  bool RewardAdsReady() const;  // asks the ad service at every read
  const std::string& AdsContent() const { return mAdsContent; }
  void SetAdsContent(const std::string& rValue) { mAdsContent = rValue; }

  void ShowAdsTip(int nCoinCount, const std::string& rAdsContent, Callback rAdsAction);
  void PlayRewardAds(Callback rAction);
  // Runs the pending reward, if any, whatever bSuccess says.
  void OnRewardAds_Close(bool bSuccess);
  void PlayInterAds();
  void BuyRemoveAds();
  void RemoveAds();
  void ShowRewardAdsNotReady();  // toast with text 30

 private:
  static constexpr const char* AdsEnableKey = "ads_enable";

  std::string mAdsContent;
};
