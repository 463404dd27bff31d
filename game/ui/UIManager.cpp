#include "game/ui/UIManager.h"

#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/ui/UIBoxBase.h"

UIManager* UIManager::Instance = nullptr;

// Cleared with its scene so that a later scene never reaches a dead one.
UIManager::~UIManager() {
  if (Instance == this) Instance = nullptr;
}

void UIManager::Awake() { Instance = this; }

void UIManager::Initialize() {
  engine::GameObject* const screens[] = {UIMainframe, UISet,  UIStore, UIMessageBox, UIToast,  UIMask,
                                         UIRate,      UIGame, UILevel, UIResult,     UINewBall};
  for (int i = 0; i < static_cast<int>(std::size(screens)); ++i) uiBoxTable[static_cast<UIBoxType>(i)] = screens[i];
}

UIBoxBase* UIManager::BoxOf(UIBoxType eType) const {
  auto it = uiBoxTable.find(eType);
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
