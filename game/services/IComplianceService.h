#pragma once
// The minors' play-time compliance service: its own login, rules and dialogs,
// and a result that says whether the player may play now (code 500).
// Implementations may call the handlers on any thread: ComplianceManager
// hands an answer from another thread over to the main one.
#include <functional>
#include <map>
#include <string>

class IComplianceService {
 public:
  struct Result {
    int code = 0;
    std::map<std::string, std::string> extraParams;  // not read by the game
  };
  using ResultHandler = std::function<void(const Result& rResult)>;
  using ErrorHandler = std::function<void(const std::string& rText)>;

  virtual ~IComplianceService() = default;

  virtual void Init(const std::string& rClientId, bool bUseTimeLimit, bool bUsePaymentLimit, bool bShowSwitchAccount,
                    ResultHandler rOnResult, ErrorHandler rOnError) = 0;
  // Starts the service for one player, with the service's own login or not.
  virtual void StartUp(bool bUseServiceLogin, const std::string& rUserIdentifier) = 0;
  // Reports that the player has entered the game.
  virtual void EnterGame() = 0;
};
