/*
 * Lets the player play by answering StartUp with 500 through the result handler stored by Init;
 * the other Init arguments are dropped. With a scheduler the answer waits one frame, otherwise it
 * comes inside StartUp. Without a stored handler the answer is silently lost.
 */
#include "game/services/DesktopComplianceService.h"

#include <utility>

#include "engine/core/Log.h"

DesktopComplianceService::DesktopComplianceService() : mAlive(std::make_shared<char>(0)) {}

void DesktopComplianceService::Init(const std::string& /*rClientId*/, bool /*bUseTimeLimit*/, bool /*bUsePaymentLimit*/,
                                    bool /*bShowSwitchAccount*/, ResultHandler rOnResult, ErrorHandler /*rOnError*/) {
  mOnResult = std::move(rOnResult);
}

void DesktopComplianceService::StartUp(bool /*bUseServiceLogin*/, const std::string& /*rUserIdentifier*/) {
  engine::Log::Info("Compliance service (desktop): no play-time service here; the player may play");
  if (!engine::Scheduler::Current()) {
    // No scene running (a tool): nothing to wait for.
    if (mOnResult) mOnResult(Result{kMayPlay, {}});
    return;
  }
  engine::StartTask(AnswerNextFrame(mAlive));
}

void DesktopComplianceService::EnterGame() { engine::Log::Info("Compliance service (desktop): EnterGame"); }

engine::Task DesktopComplianceService::AnswerNextFrame(std::weak_ptr<char> rAlive) {
  co_await engine::NextFrame();
  // The service may have gone during the wait, so the token is checked before mOnResult is read.
  if (rAlive.expired()) co_return;
  ResultHandler onResult = mOnResult;
  if (onResult) onResult(Result{kMayPlay, {}});
}
