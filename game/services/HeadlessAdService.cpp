/*
 * Plays an ad service by moving a placement from the waiting queue to ready to showing, one step
 * per scripted answer. Each step updates the state first and then reports through Send, which runs
 * the handler before returning, so a handler may call back into the service. With auto-play on,
 * loads and shows take their next step themselves.
 */
#include "game/services/HeadlessAdService.h"

#include <utility>

void HeadlessAdService::Init(const std::string& rAppId, const std::string& rAppKey) {
  mCalls.push_back("Init");
  mAppId = rAppId;
  mAppKey = rAppKey;
}

void HeadlessAdService::SetRewardVideoHandler(ReportHandler rHandler) { mHandler = std::move(rHandler); }

void HeadlessAdService::LoadRewardVideo(const std::string& rPlacementId, const Params& /*rExtra*/) {
  mCalls.push_back("Load");
  mWaitingLoads.push_back(rPlacementId);
  if (mAutoPlay) AnswerLoad(true);
}

bool HeadlessAdService::HasRewardVideoReady(const std::string& rPlacementId) {
  return !rPlacementId.empty() && mReadyPlacement == rPlacementId;
}

void HeadlessAdService::ShowRewardVideo(const std::string& rPlacementId, const Params& /*rExtra*/) {
  mCalls.push_back("Show");
  // Both refusals return before the ready video is cleared, so a failed show does not use it up.
  if (Showing()) {
    Send(ReportKind::PlayFail, rPlacementId, false, "3001", "a video is already showing");
    return;
  }
  if (!HasRewardVideoReady(rPlacementId)) {
    Send(ReportKind::PlayFail, rPlacementId, false, "3002", "no video loaded");
    return;
  }
  // A shown video is used up; the next show needs a new load.
  mReadyPlacement.clear();
  mShowingPlacement = rPlacementId;
  Send(ReportKind::VideoStart, rPlacementId);
  if (mAutoPlay) FinishVideo(true);
}

void HeadlessAdService::SetAutoPlay(bool bValue) {
  // Set before catching up, so a load requested by a handler during the loop is answered at once
  // too. Turning it off only stops later automatic answers.
  mAutoPlay = bValue;
  if (!mAutoPlay) return;
  while (!mWaitingLoads.empty()) AnswerLoad(true);
  if (Showing()) FinishVideo(true);
}

bool HeadlessAdService::AnswerLoad(bool bLoaded, const std::string& rErrorCode, const std::string& rErrorMessage) {
  if (mWaitingLoads.empty()) return false;
  // Copied and removed before the report, since the handler may request another load and change
  // the queue. With a and b waiting, AnswerLoad(true) makes a ready, reports Load for a and leaves
  // b waiting.
  std::string placement = mWaitingLoads.front();
  mWaitingLoads.erase(mWaitingLoads.begin());
  if (bLoaded) {
    mReadyPlacement = placement;
    Send(ReportKind::Load, placement);
  } else {
    Send(ReportKind::LoadFail, placement, false, rErrorCode, rErrorMessage);
  }
  return true;
}

bool HeadlessAdService::FinishVideo(bool bWatched) {
  if (!Showing()) return false;
  // Emptied before any report, so a handler never finds the finished video still showing.
  // FinishVideo(true) sends VideoEnd, Reward, then Closed with IsReward true; FinishVideo(false)
  // sends only Closed with it false.
  std::string placement = std::exchange(mShowingPlacement, std::string());
  if (bWatched) {
    Send(ReportKind::VideoEnd, placement);
    Send(ReportKind::Reward, placement);
  }
  Send(ReportKind::Closed, placement, bWatched);
  return true;
}

bool HeadlessAdService::FailPlay(const std::string& rErrorMessage) {
  if (!Showing()) return false;
  std::string placement = std::exchange(mShowingPlacement, std::string());
  Send(ReportKind::PlayFail, placement, false, "3003", rErrorMessage);
  return true;
}

bool HeadlessAdService::Click() {
  if (!Showing()) return false;
  Send(ReportKind::Click, mShowingPlacement);
  return true;
}

void HeadlessAdService::Send(ReportKind eKind, const std::string& rPlacementId, bool bIsReward,
                             const std::string& rErrorCode, const std::string& rErrorMessage) {
  if (!mHandler) return;
  Report report;
  report.Kind = eKind;
  report.PlacementId = rPlacementId;
  report.IsReward = bIsReward;
  report.ErrorCode = rErrorCode;
  report.ErrorMessage = rErrorMessage;
  // The two failure kinds carry the error fields instead of a callback record.
  if (eKind != ReportKind::LoadFail && eKind != ReportKind::PlayFail) {
    report.CallbackInfo = {{"network", "headless"}, {"placement_id", rPlacementId}};
  }
  // A copy: a handler may replace the handler while it runs.
  ReportHandler handler = mHandler;
  handler(report);
}
