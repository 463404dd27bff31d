#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/core/GameEvent.h"
#include "game/model/Model.h"
#include "game/services/HeadlessAdService.h"
#include "game/services/ServiceSettings.h"

using Report = IAdService::Report;
using ReportKind = IAdService::ReportKind;

AdsManager* AdsManager::Instance = nullptr;
const char* const AdsManager::mAppId = ServiceSettings::kAdsAppId;
const char* const AdsManager::mAppKey = ServiceSettings::kAdsAppKey;
const char* const AdsManager::mPlacementId_rewardvideo_all = ServiceSettings::kAdsRewardPlacement;

// Reports waiting for the main thread.
struct AdsManager::Inbox {
  std::mutex Lock;
  std::vector<Report> Reports;

  void Push(const Report& rReport) {
    std::lock_guard<std::mutex> hold(Lock);
    Reports.push_back(rReport);
  }
  std::vector<Report> Take() {
    std::lock_guard<std::mutex> hold(Lock);
    return std::exchange(Reports, {});
  }
};

namespace {

constexpr int kClosedEarlyTextId = 82;  // "Watch the whole video to get the reward."

std::string InfoJson(const Report& rReport) {
  nlohmann::json info = nlohmann::json::object();
  for (const auto& [key, value] : rReport.CallbackInfo) info[key] = value;
  return info.dump();
}

std::string SecondsText(double rSeconds) {
  return std::to_string(static_cast<long long>(std::lround(rSeconds))) + " s";
}

}  // namespace

AdsManager::AdsManager() : mService(std::make_unique<HeadlessAdService>()), mInbox(std::make_shared<Inbox>()) {}

// Cleared with its scene so that a later scene never reaches a dead one.
AdsManager::~AdsManager() {
  if (Instance == this) Instance = nullptr;
  mService->SetRewardVideoHandler({});
}

void AdsManager::Awake() { Instance = this; }

void AdsManager::SetService(std::unique_ptr<IAdService> rService) {
  if (mService) mService->SetRewardVideoHandler({});
  mService = rService ? std::move(rService) : std::make_unique<HeadlessAdService>();
  if (!mInitialized) return;
  // Swapped after start-up: the old service's load and video are gone with
  // it, so the new one is started and asked for a video as at start-up.
  mLoading = false;
  if (mShowing) {
    mShowing = false;
    Model::Instance().Ads().AdsAction = nullptr;
  }
  mService->Init(mAppId, mAppKey);
  LoadReward();
}

void AdsManager::Initialize() {
  // Starting twice would request a second video and, with a service that adds
  // handlers, handle every report twice.
  if (mInitialized) {
    engine::Log::Info("AdsManager: the ad service is already started");
    return;
  }
  mInitialized = true;
  screenWidth = engine::Screen::Width();
  mService->Init(mAppId, mAppKey);
  engine::Log::Info("AdsManager: ad service started");
  LoadReward();
}

void AdsManager::LoadReward() {
  std::weak_ptr<Inbox> inbox = mInbox;
  mService->SetRewardVideoHandler([inbox](const Report& rReport) {
    if (auto open = inbox.lock()) open->Push(rReport);
  });
  RequestVideo();
}

bool AdsManager::IsRewardReady() const { return mService->HasRewardVideoReady(mPlacementId_rewardvideo_all); }

void AdsManager::ShowRewardAd() {
  // One video at a time: a second press while one shows would otherwise
  // replace the reward of the first.
  if (mShowing) {
    engine::Log::Info("AdsManager: a video is already showing");
    return;
  }
  mRewardSuccess = false;
  engine::Log::Info("Developer show video....");
  if (!IsRewardReady()) {
    // No video will close, so the reward left for this one must not wait for
    // a later video to grant it.
    Model::Instance().Ads().AdsAction = nullptr;
    Model::Instance().Ads().ShowRewardAdsNotReady();
    return;
  }
  mShowing = true;
  mService->ShowRewardVideo(mPlacementId_rewardvideo_all, {});
}

void AdsManager::Update() {
  for (const Report& report : mInbox->Take()) {
    try {
      Handle(report);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("AdsManager: handling a report failed: ") + e.what());
    }
  }
}

void AdsManager::Handle(const Report& rReport) {
  switch (rReport.Kind) {
    case ReportKind::Load:
      engine::Log::Info("Developer callback onAdLoad :" + rReport.PlacementId);
      mLoading = false;
      mLoadFailures = 0;
      GameEvent::OnRewardAdsStateChange.Raise();
      break;
    case ReportKind::LoadFail:
      engine::Log::Info("Developer callback onAdLoadFail :" + rReport.PlacementId + "--erg.code:" + rReport.ErrorCode +
                        "--msg:" + rReport.ErrorMessage);
      mLoading = false;
      ScheduleRetry();
      break;
    case ReportKind::VideoStart:
      engine::Log::Info("Developer onAdVideoStartEvent------->" + InfoJson(rReport));
      break;
    case ReportKind::VideoEnd:
      engine::Log::Info("Developer onAdVideoEndEvent------->" + InfoJson(rReport));
      break;
    case ReportKind::PlayFail:
      engine::Log::Info("Developer onAdVideoPlayFail------->" + nlohmann::json(rReport.ErrorMessage).dump());
      if (mShowing) {
        mShowing = false;
        // The video never ran: drop its reward, and get the next one ready.
        Model::Instance().Ads().OnRewardAds_Close(false);
        RequestVideo();
        GameEvent::OnRewardAdsStateChange.Raise();
      }
      break;
    case ReportKind::Click:
      engine::Log::Info("Developer callback onAdClick :" + rReport.PlacementId);
      break;
    case ReportKind::Reward:
      engine::Log::Info("Developer onReward------->" + InfoJson(rReport));
      if (mShowing) mRewardSuccess = true;
      break;
    case ReportKind::Closed:
      engine::Log::Info("Developer onAdVideoClosedEvent------->" + InfoJson(rReport));
      // A close with no show of ours open (a repeated report) grants nothing.
      if (!mShowing) break;
      mShowing = false;
      if (!mRewardSuccess) {
        engine::Log::Info("AdsManager: the video was closed before its reward; nothing granted");
        // The player is told why nothing came, or the button seems broken.
        Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kClosedEarlyTextId));
      }
      Model::Instance().Ads().OnRewardAds_Close(mRewardSuccess);
      RequestVideo();
      GameEvent::OnRewardAdsStateChange.Raise();
      break;
  }
}

void AdsManager::RequestVideo() {
  if (!mInitialized || mLoading || IsRewardReady()) return;
  mLoading = true;
  mService->LoadRewardVideo(mPlacementId_rewardvideo_all, {});
}

void AdsManager::ScheduleRetry() {
  if (mRetry) return;
  const double delay = std::min(kRetryFirstSeconds * std::pow(2.0, std::min(mLoadFailures, 16)), kRetryMaxSeconds);
  ++mLoadFailures;
  engine::Log::Info("AdsManager: rewarded video not loaded; asking again in " + SecondsText(delay));
  mRetry = StartRoutine(RetryAfter(delay));
}

engine::Task AdsManager::RetryAfter(double rSeconds) {
  co_await engine::WaitSeconds(rSeconds);
  mRetry.Reset();
  RequestVideo();
}
