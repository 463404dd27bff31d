/*
 * Carries one pending reward from the screen that offers it to the close of the rewarded video.
 * PlayRewardAds stores the callback and asks the ad service to show the video; OnRewardAds_Close
 * takes it out and runs it if it was earned. The ads switch lives in the player's preferences, not
 * in a field.
 */
#include "game/model/AdsModel.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"
#include "game/services/AdsManager.h"

bool AdsModel::AdsEnable() const { return PlayerPrefManager::Instance().GetBool(AdsEnableKey, true); }

void AdsModel::SetAdsEnable(bool bValue) {
  if (AdsEnable() != bValue) PlayerPrefManager::Instance().SaveBool(AdsEnableKey, bValue);
}

// Without an ad service the answer is simply no.
bool AdsModel::RewardAdsReady() const { return AdsManager::Instance && AdsManager::Instance->IsRewardReady(); }

void AdsModel::ShowAdsTip(int nCoinCount, const std::string& rAdsContent, Callback rAdsAction) {
  CoinCount = nCoinCount;
  SetAdsContent(rAdsContent);
  AdsAction = std::move(rAdsAction);
}

void AdsModel::PlayRewardAds(Callback rAction) {
  AdsManager* ads = AdsManager::Instance;
  if (ads && ads->VideoShowing()) {
    engine::Log::Info("AdsModel: a rewarded video is already showing");
    return;
  }
  // Stored before the video is shown, so that even a close arriving during that call would find
  // it; an earlier pending reward is replaced.
  AdsAction = std::move(rAction);
  if (ads) ads->ShowRewardAd();
}

void AdsModel::OnRewardAds_Close(bool bSuccess) {
  // Taken before it runs: a reward is granted once, and a reward that sets
  // the next reward does not destroy itself mid-call.
  Callback action = std::move(AdsAction);
  AdsAction = nullptr;
  if (bSuccess && action) action();
}

void AdsModel::PlayInterAds() { (void)AdsEnable(); }

void AdsModel::BuyRemoveAds() {}

void AdsModel::RemoveAds() { SetAdsEnable(false); }

void AdsModel::ShowRewardAdsNotReady() {
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(30));
}

void AdsModel::PlayRewardAdsIfReady(Callback rAction) {
  if (!RewardAdsReady()) {
    ShowRewardAdsNotReady();
    return;
  }
  PlayRewardAds(std::move(rAction));
}
