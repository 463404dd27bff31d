#include "game/model/AdsModel.h"

#include <utility>

#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"
#include "game/services/AdsManager.h"

bool AdsModel::AdsEnable() const { return PlayerPrefManager::Instance().GetBool(AdsEnableKey, true); }

void AdsModel::SetAdsEnable(bool bValue) {
  if (AdsEnable() != bValue) PlayerPrefManager::Instance().SaveBool(AdsEnableKey, bValue);
}

bool AdsModel::RewardAdsReady() const { return AdsManager::Instance && AdsManager::Instance->IsRewardReady(); }

void AdsModel::ShowAdsTip(int nCoinCount, const std::string& rAdsContent, Callback rAdsAction) {
  CoinCount = nCoinCount;
  SetAdsContent(rAdsContent);
  AdsAction = std::move(rAdsAction);
}

void AdsModel::PlayRewardAds(Callback rAction) { AdsAction = std::move(rAction); }

void AdsModel::OnRewardAds_Close(bool /*bSuccess*/) {
  // A copy runs, so a reward that sets the next reward does not destroy itself mid-call.
  Callback action = AdsAction;
  if (action) action();
}

void AdsModel::PlayInterAds() { (void)AdsEnable(); }

void AdsModel::BuyRemoveAds() {}

void AdsModel::RemoveAds() { SetAdsEnable(false); }

void AdsModel::ShowRewardAdsNotReady() {
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(30));
}
