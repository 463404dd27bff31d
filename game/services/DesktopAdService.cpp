/*
 * Simulates a rewarded-video network with two placement strings and a panel. A load marks its
 * placement ready and reports it at once; a show moves the placement from ready to showing and
 * opens the panel, whose callbacks later report the end, the reward and the close. Reports run the
 * handler inside the call that causes them, so state is changed before each report that a handler
 * might act on.
 */
#include "game/services/DesktopAdService.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/services/AdVideoOverlay.h"

// The char's value is never read: it exists so that weak copies expire when the service is
// destroyed.
DesktopAdService::DesktopAdService() : mAlive(std::make_shared<char>(0)) {}

DesktopAdService::~DesktopAdService() = default;

void DesktopAdService::Init(const std::string& /*rAppId*/, const std::string& /*rAppKey*/) {
  engine::Log::Info("Ad service (desktop): no ad network; videos are simulated");
}

void DesktopAdService::SetRewardVideoHandler(ReportHandler rHandler) { mHandler = std::move(rHandler); }

void DesktopAdService::LoadRewardVideo(const std::string& rPlacementId, const Params& /*rExtra*/) {
  mReadyPlacement = rPlacementId;
  Send(ReportKind::Load, rPlacementId);
}

// An empty string means no video is loaded, so an empty placement is refused before the comparison
// would match it.
bool DesktopAdService::HasRewardVideoReady(const std::string& rPlacementId) {
  return !rPlacementId.empty() && rPlacementId == mReadyPlacement;
}

AdVideoOverlay* DesktopAdService::Overlay() const { return mShowingPlacement.empty() ? nullptr : mOverlay; }

void DesktopAdService::ShowRewardVideo(const std::string& rPlacementId, const Params& /*rExtra*/) {
  if (!mShowingPlacement.empty()) {
    Send(ReportKind::PlayFail, rPlacementId, false, "a video is already showing");
    return;
  }
  if (!HasRewardVideoReady(rPlacementId)) {
    Send(ReportKind::PlayFail, rPlacementId, false, "no video loaded");
    return;
  }
  engine::Scene* scene = engine::Scene::Current();
  engine::GameObject* canvas = scene ? scene->Find("Canvas") : nullptr;
  if (!canvas) {
    Send(ReportKind::PlayFail, rPlacementId, false, "no interface canvas to show the video on");
    return;
  }
  // A show uses up the loaded video, but the refusals above leave it ready for another try.
  mReadyPlacement.clear();
  mShowingPlacement = rPlacementId;
  std::weak_ptr<char> alive = mAlive;
  mOverlay = &AdVideoOverlay::Show(
      *canvas, kVideoSeconds,
      [this, alive] {
        // Must come before any member is touched: once the token has expired, the captured `this`
        // dangles.
        if (alive.expired()) return;
        Send(ReportKind::VideoEnd, mShowingPlacement);
        Send(ReportKind::Reward, mShowingPlacement);
      },
      [this, alive](bool bWatched) {
        if (alive.expired()) return;
        // Cleared before the report, so a handler that shows another video from Closed is not
        // refused because one is showing.
        std::string placement = std::exchange(mShowingPlacement, std::string());
        mOverlay = nullptr;
        Send(ReportKind::Closed, placement, bWatched);
      });
  Send(ReportKind::VideoStart, rPlacementId);
}

void DesktopAdService::Send(ReportKind eKind, const std::string& rPlacementId, bool bIsReward,
                            const std::string& rErrorMessage) {
  if (!mHandler) return;
  Report report;
  report.Kind = eKind;
  report.PlacementId = rPlacementId;
  report.IsReward = bIsReward;
  if (eKind == ReportKind::PlayFail) {
    report.ErrorCode = "desktop";
    report.ErrorMessage = rErrorMessage;
  } else {
    report.CallbackInfo = {{"network", "desktop"}, {"placement_id", rPlacementId}};
  }
  // Calling a copy keeps the running function alive if it replaces the handler through
  // SetRewardVideoHandler.
  ReportHandler handler = mHandler;
  handler(report);
}
