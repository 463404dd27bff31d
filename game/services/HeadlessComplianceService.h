#pragma once
// The compliance service where there is none (desktop, tests): it records
// and logs the calls, and answers only when told to, as a login would.
#include <string>
#include <vector>

#include "game/services/IComplianceService.h"

class HeadlessComplianceService : public IComplianceService {
 public:
  void Init(const std::string& rClientId, bool bUseTimeLimit, bool bUsePaymentLimit, bool bShowSwitchAccount,
            ResultHandler rOnResult, ErrorHandler rOnError) override;
  void StartUp(bool bUseServiceLogin, const std::string& rUserIdentifier) override;
  void EnterGame() override;

  // Delivers a result (500: the player may play) or an error to the handlers
  // given to Init; nothing before Init.
  void Answer(int nCode);
  void ReportError(const std::string& rText);

  // "Init", "StartUp", "EnterGame", in call order.
  const std::vector<std::string>& Calls() const { return mCalls; }
  const std::string& ClientId() const { return mClientId; }
  bool UseTimeLimit() const { return mUseTimeLimit; }
  bool UsePaymentLimit() const { return mUsePaymentLimit; }
  bool ShowSwitchAccount() const { return mShowSwitchAccount; }
  bool UseServiceLogin() const { return mUseServiceLogin; }
  const std::string& UserIdentifier() const { return mUserIdentifier; }

 private:
  std::vector<std::string> mCalls;
  std::string mClientId;
  bool mUseTimeLimit = false;
  bool mUsePaymentLimit = false;
  bool mShowSwitchAccount = false;
  bool mUseServiceLogin = false;
  std::string mUserIdentifier;
  ResultHandler mOnResult;
  ErrorHandler mOnError;
};
