#pragma once
// Holds the board back until the play-time compliance service lets the player
// play: started last at start-up, it hands the service the app's settings and
// the device's identity, and on the answer 500 reports the entry and starts
// the board (DropGame::Initialize). Any other answer leaves the board idle,
// and so does a repeated 500: the board starts once.
//
// A plain object built on first use: it needs nothing from the scene.
// ResetForTests drops the service set on it too.
//
// The service's answers are handled on the main thread: an answer given on it
// at once, one from another thread (a phone SDK's own) at the next frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/LazySingleton.h"
#include "engine/core/Task.h"
#include "game/services/IComplianceService.h"

class ComplianceManager : public engine::LazySingleton<ComplianceManager> {
 public:
  std::string gameIdentifier;  // the client id; a build setting
  std::string gameClienToken;  // a build setting the service does not take
  bool useTimeLimit = true;
  bool usePaymentLimit = true;
  bool showSwitchAccount = false;

  void Initialize();
  bool Playing() const { return mPlaying; }  // a 500 has come

  // The headless service until the platform sets its own, before Initialize.
  IComplianceService& Service() { return *mService; }
  void SetService(std::unique_ptr<IComplianceService> rService);

 private:
  friend class engine::LazySingleton<ComplianceManager>;

  struct Inbox;

  ComplianceManager();
  void OnResult(const IComplianceService::Result& rResult);
  // Runs rDelivery now on the main thread, or queues it from another.
  static void Deliver(const std::weak_ptr<Inbox>& rInbox, std::function<void()> rDelivery);
  engine::Task DeliverQueued(std::weak_ptr<Inbox> rInbox);

  std::unique_ptr<IComplianceService> mService;
  // Made by the first Initialize and reused by any later one.
  IComplianceService::ResultHandler mResultHandler;
  IComplianceService::ErrorHandler mErrorHandler;
  bool mPlaying = false;
  std::shared_ptr<Inbox> mInbox;  // the handlers hold it weakly: they may outlive us on another thread
};
