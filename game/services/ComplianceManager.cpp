#include "game/services/ComplianceManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/play/DropGame.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/services/ServiceSettings.h"

namespace {

constexpr int kMayPlay = 500;

std::unique_ptr<ComplianceManager>& Slot() {
  static std::unique_ptr<ComplianceManager> instance;
  return instance;
}

}  // namespace

ComplianceManager& ComplianceManager::Instance() {
  auto& instance = Slot();
  if (!instance) instance.reset(new ComplianceManager());
  return *instance;
}

void ComplianceManager::ResetForTests() { Slot().reset(); }

ComplianceManager::ComplianceManager()
    : gameIdentifier(ServiceSettings::kComplianceClientId),
      gameClienToken(ServiceSettings::kComplianceClientToken),
      mService(std::make_unique<HeadlessComplianceService>()) {}

void ComplianceManager::SetService(std::unique_ptr<IComplianceService> rService) {
  mService = rService ? std::move(rService) : std::make_unique<HeadlessComplianceService>();
}

void ComplianceManager::Initialize() {
  if (!mResultHandler) {
    mResultHandler = [this](const IComplianceService::Result& rResult) { OnResult(rResult); };
    // The service shows its own errors; the line is for whoever wonders why
    // the board never started.
    mErrorHandler = [](const std::string& rText) { engine::Log::Info("Compliance service error: " + rText); };
  }
  mService->Init(gameIdentifier, useTimeLimit, usePaymentLimit, showSwitchAccount, mResultHandler, mErrorHandler);
  mService->StartUp(true, engine::Services::Device().UniqueIdentifier());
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
