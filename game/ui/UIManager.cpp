/*
 * Passes show and hide requests to the UIBoxBase of the screen registered for a type. Initialize
 * copies the screen fields into a table, and requests read only that table: before it runs they do
 * nothing, and a field changed later is not seen until it runs again.
 */
#include "game/ui/UIManager.h"

#include <string>

#include "engine/core/Log.h"
#include "game/ui/UIBoxBase.h"
#include "game/ui/UIScreens.h"

UIManager* UIManager::Instance = nullptr;

// Cleared with its scene so that a later scene never reaches a dead one.
UIManager::~UIManager() {
  // A newer manager may already have taken Instance over; it must stay.
  if (Instance == this) Instance = nullptr;
}

void UIManager::Awake() { Instance = this; }

void UIManager::Initialize() {
  for (int i = 0; i < kUIBoxTypeCount; ++i) {
    const auto type = static_cast<UIBoxType>(i);
    uiBoxTable[type] = this->*UIScreens::Of(type).Field;
  }
}

UIBoxBase* UIManager::BoxOf(UIBoxType eType) const {
  auto it = uiBoxTable.find(eType);
  // A screen the scene lacks is skipped silently; one without a UIBoxBase is logged.
  if (it == uiBoxTable.end() || !it->second) return nullptr;
  auto* box = it->second->GetComponent<UIBoxBase>();
  if (!box)
    engine::Log::Error("Screen " + it->second->Name() + " (type " + std::to_string(static_cast<int>(eType)) +
                       ") has no UIBoxBase");
  return box;
}

void UIManager::ShowBox(UIBoxType eType) {
  if (UIBoxBase* box = BoxOf(eType)) box->ShowBox();
}

void UIManager::HideBox(UIBoxType eType) {
  if (UIBoxBase* box = BoxOf(eType)) box->HideBox();
}
