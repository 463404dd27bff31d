#pragma once
// The compliance service of the window build. The minors' play-time service
// is a phone SDK with its own login; a desktop has none, so there is nobody
// to hold back: this one lets the player play. It answers 500 on the frame
// after StartUp, on the main thread, as a real service's answer comes after
// start-up has finished rather than inside it.
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "game/services/IComplianceService.h"

class DesktopComplianceService : public IComplianceService {
 public:
  static constexpr int kMayPlay = 500;

  DesktopComplianceService();

  void Init(const std::string& rClientId, bool bUseTimeLimit, bool bUsePaymentLimit, bool bShowSwitchAccount,
            ResultHandler rOnResult, ErrorHandler rOnError) override;
  void StartUp(bool bUseServiceLogin, const std::string& rUserIdentifier) override;
  void EnterGame() override;

 private:
  engine::Task AnswerNextFrame(std::weak_ptr<char> rAlive);

  ResultHandler mOnResult;
  std::shared_ptr<char> mAlive;  // the pending answer checks it: it may outlive us
};
