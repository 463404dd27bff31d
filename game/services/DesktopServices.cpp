/*
 * Puts the desktop services into their two managers; a missing AdsManager is logged and does not
 * stop the compliance service from being set, as its manager needs no scene.
 */
#include "game/services/DesktopServices.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/services/AdsManager.h"
#include "game/services/ComplianceManager.h"
#include "game/services/DesktopAdService.h"
#include "game/services/DesktopComplianceService.h"

void DesktopServices::Install() {
  if (AdsManager::Instance)
    AdsManager::Instance->SetService(std::make_unique<DesktopAdService>());
  else
    engine::Log::Error("DesktopServices: no AdsManager in the scene; build the scene first");
  ComplianceManager::Instance().SetService(std::make_unique<DesktopComplianceService>());
}
