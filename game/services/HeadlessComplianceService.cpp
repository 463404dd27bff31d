/*
 * Records calls and their arguments, and stays silent until Answer or ReportError runs a handler
 * stored by Init, on the caller's thread. Another Init replaces the settings and both handlers,
 * while the call list keeps growing.
 */
#include "game/services/HeadlessComplianceService.h"

#include <utility>

#include "engine/core/Log.h"

void HeadlessComplianceService::Init(const std::string& rClientId, bool bUseTimeLimit, bool bUsePaymentLimit,
                                     bool bShowSwitchAccount, ResultHandler rOnResult, ErrorHandler rOnError) {
  mCalls.push_back("Init");
  mClientId = rClientId;
  mUseTimeLimit = bUseTimeLimit;
  mUsePaymentLimit = bUsePaymentLimit;
  mShowSwitchAccount = bShowSwitchAccount;
  mOnResult = std::move(rOnResult);
  mOnError = std::move(rOnError);
  engine::Log::Info("Compliance service (headless): Init " + rClientId);
}

void HeadlessComplianceService::StartUp(bool bUseServiceLogin, const std::string& rUserIdentifier) {
  mCalls.push_back("StartUp");
  mUseServiceLogin = bUseServiceLogin;
  mUserIdentifier = rUserIdentifier;
  engine::Log::Info("Compliance service (headless): StartUp " + rUserIdentifier + "; waiting for an answer");
}

void HeadlessComplianceService::EnterGame() {
  mCalls.push_back("EnterGame");
  engine::Log::Info("Compliance service (headless): EnterGame");
}

// The handler runs before this returns: on the main thread, a first Answer(500) to
// ComplianceManager has already added EnterGame to the calls by then. It may be repeated, with any
// code.
void HeadlessComplianceService::Answer(int nCode) {
  if (mOnResult) mOnResult(Result{nCode, {}});
}

void HeadlessComplianceService::ReportError(const std::string& rText) {
  if (mOnError) mOnError(rText);
}
