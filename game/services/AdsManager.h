#pragma once
// The game's one contact with the ad-mediation service: starts it, keeps one
// rewarded video loaded, answers whether one is ready, shows it when a
// rewarded button asks (through AdsModel::PlayRewardAds), logs every report
// the service makes, and grants the pending reward once the video closes —
// only if the service reported the reward earned, and only once.
//
// Reports may come on any thread; they are queued and handled in this
// component's Update, on the main thread, in the order they came.
//
// A video is requested at start-up, again after every close or play failure,
// and after a failed load on a backoff of engine time (kRetryFirstSeconds,
// doubling up to kRetryMaxSeconds) until one loads.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/services/IAdService.h"

class AdsManager : public engine::Component {
 public:
  static AdsManager* Instance;

  // Build settings (ServiceSettings.h); the key is never logged.
  static const char* const mAppId;
  static const char* const mAppKey;
  static const char* const mPlacementId_rewardvideo_all;

  static constexpr double kRetryFirstSeconds = 5;
  static constexpr double kRetryMaxSeconds = 80;

  int screenWidth = 0;          // recorded by Initialize
  bool mRewardSuccess = false;  // the service reported the reward of the video showing

  AdsManager();
  ~AdsManager() override;

  // A fresh headless service until the platform sets its own, best before
  // Initialize; one set later is started at once. Null sets a fresh headless
  // one.
  IAdService& Service() { return *mService; }
  void SetService(std::unique_ptr<IAdService> rService);

  void Initialize();  // start-up step 5; a second call does nothing
  void LoadReward();
  bool IsRewardReady() const;
  void ShowRewardAd();
  bool VideoShowing() const { return mShowing; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Inbox;

  void Handle(const IAdService::Report& rReport);
  void RequestVideo();
  void ScheduleRetry();
  engine::Task RetryAfter(double rSeconds);

  std::unique_ptr<IAdService> mService;
  std::shared_ptr<Inbox> mInbox;  // shared with the service's handler, which may outlive us on its thread
  bool mInitialized = false;
  bool mLoading = false;  // a request is out and not yet answered
  bool mShowing = false;  // a show is out and not yet closed or failed
  int mLoadFailures = 0;  // in a row, for the backoff
  engine::RoutineHandle mRetry;
};
