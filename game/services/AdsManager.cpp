#include "game/services/AdsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "game/model/Model.h"
#include "game/services/ServiceSettings.h"

AdsManager* AdsManager::Instance = nullptr;

// Cleared with its scene so that a later scene never reaches a dead one.
AdsManager::~AdsManager() {
  if (Instance == this) Instance = nullptr;
}

void AdsManager::Awake() { Instance = this; }

void AdsManager::Initialize() {
  engine::Log::Info(std::string("AdsManager: no ad service in this build; would start app ") +
                    ServiceSettings::kAdsAppId);
  LoadReward();
}

void AdsManager::LoadReward() {
  engine::Log::Info(std::string("AdsManager: would request a rewarded video for ") +
                    ServiceSettings::kAdsRewardPlacement);
}

void AdsManager::ShowRewardAd() {
  engine::Log::Info("Developer show video....");
  // Never ready here, so always the not-ready toast.
  if (!IsRewardReady()) Model::Instance().MessageBox().ShowToast("广告未准备就绪");
}
