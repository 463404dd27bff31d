#include "game/services/ComplianceManager.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/play/DropGame.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/services/ServiceSettings.h"

namespace {

constexpr int kMayPlay = 500;

}  // namespace

// Answers that came on another thread, waiting for the main one.
struct ComplianceManager::Inbox {
  std::thread::id MainThread = std::this_thread::get_id();
  std::mutex Lock;
  std::vector<std::function<void()>> Deliveries;
  bool Draining = false;  // main thread only

  void Push(std::function<void()> rDelivery) {
    std::lock_guard<std::mutex> hold(Lock);
    Deliveries.push_back(std::move(rDelivery));
  }
  std::vector<std::function<void()>> Take() {
    std::lock_guard<std::mutex> hold(Lock);
    return std::exchange(Deliveries, {});
  }
};

ComplianceManager::ComplianceManager()
    : gameIdentifier(ServiceSettings::kComplianceClientId),
      gameClienToken(ServiceSettings::kComplianceClientToken),
      mService(std::make_unique<HeadlessComplianceService>()),
      mInbox(std::make_shared<Inbox>()) {}

void ComplianceManager::SetService(std::unique_ptr<IComplianceService> rService) {
  mService = rService ? std::move(rService) : std::make_unique<HeadlessComplianceService>();
}

void ComplianceManager::Initialize() {
  mInbox->MainThread = std::this_thread::get_id();
  if (!mResultHandler) {
    std::weak_ptr<Inbox> inbox = mInbox;
    mResultHandler = [this, inbox](const IComplianceService::Result& rResult) {
      Deliver(inbox, [this, rResult] { OnResult(rResult); });
    };
    // The service shows its own errors; the line is for whoever wonders why
    // the board never started.
    mErrorHandler = [inbox](const std::string& rText) {
      Deliver(inbox, [rText] { engine::Log::Info("Compliance service error: " + rText); });
    };
  }
  if (!mInbox->Draining && engine::Scheduler::Current()) {
    mInbox->Draining = true;
    engine::StartTask(DeliverQueued(mInbox));
  }
  mService->Init(gameIdentifier, useTimeLimit, usePaymentLimit, showSwitchAccount, mResultHandler, mErrorHandler);
  mService->StartUp(true, engine::Services::Device().UniqueIdentifier());
}

void ComplianceManager::Deliver(const std::weak_ptr<Inbox>& rInbox, std::function<void()> rDelivery) {
  auto inbox = rInbox.lock();
  if (!inbox) return;  // the manager is gone
  if (std::this_thread::get_id() == inbox->MainThread)
    rDelivery();
  else
    inbox->Push(std::move(rDelivery));
}

engine::Task ComplianceManager::DeliverQueued(std::weak_ptr<Inbox> rInbox) {
  // Until the player may play; later answers change nothing but a line.
  while (true) {
    co_await engine::NextFrame();
    auto inbox = rInbox.lock();
    if (!inbox) co_return;  // the manager is gone, and with it this frame's `this`
    for (auto& delivery : inbox->Take()) delivery();
    if (mPlaying) {
      inbox->Draining = false;
      co_return;
    }
  }
}

void ComplianceManager::OnResult(const IComplianceService::Result& rResult) {
  if (rResult.code != kMayPlay) return;
  // The service may confirm again later (a new check of the play time);
  // starting the board again would throw away the attempt in progress.
  if (mPlaying) {
    engine::Log::Info("Compliance service: the player may still play");
    return;
  }
  mPlaying = true;
  mService->EnterGame();
  engine::Log::Info("玩家登录后判断当前玩家可以进行游戏");
  if (DropGame::Instance)
    DropGame::Instance->Initialize();
  else
    engine::Log::Error("No DropGame in the scene: the board cannot start");
}
