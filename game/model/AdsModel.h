#pragma once
// The game's side of advertising. Screens ask it whether a rewarded video is
// ready and hand it the reward to grant, which starts the video; the ad
// service grants that reward when the video closes with its reward earned.
// A reward is granted at most once: the close takes it, earned or not.
#include <functional>
#include <string>

#include "game/model/ModelBase.h"

class AdsModel : public ModelBase {
 public:
  using Callback = std::function<void()>;

  bool InterAdsReady = false;
  int CoinCount = 0;   // coins of an ad offer (ShowAdsTip); no screen reads it yet
  Callback AdsAction;  // the pending reward; empty for none

  bool AdsEnable() const;          // store "ads_enable", default true
  void SetAdsEnable(bool bValue);  // writes only on a change
  bool RewardAdsReady() const;     // asks the ad service at every read
  const std::string& AdsContent() const { return mAdsContent; }
  void SetAdsContent(const std::string& rValue) { mAdsContent = rValue; }

  void ShowAdsTip(int nCoinCount, const std::string& rAdsContent, Callback rAdsAction);
  // Leaves rAction as the pending reward and shows the video. While a video
  // is showing it does nothing, so the reward of that video stays its own.
  void PlayRewardAds(Callback rAction);
  // The video has closed: takes the pending reward and runs it if bSuccess
  // (the reward was earned); a close without the reward grants nothing.
  void OnRewardAds_Close(bool bSuccess);
  void PlayInterAds();
  void BuyRemoveAds();
  void RemoveAds();
  void ShowRewardAdsNotReady();  // toast with text 30
  // A rewarded button's press: with no video ready, the not-ready toast and
  // no pending reward; otherwise PlayRewardAds(rAction).
  void PlayRewardAdsIfReady(Callback rAction);

 private:
  static constexpr const char* AdsEnableKey = "ads_enable";

  std::string mAdsContent;
};
