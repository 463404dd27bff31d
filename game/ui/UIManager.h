#pragma once
// Shows and hides screens by type. It keeps no stack and no current screen:
// showing one never hides another, and screens close themselves.
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIBoxType.h"

class UIBoxBase;

class UIManager : public engine::Component {
 public:
  static UIManager* Instance;

  // Screen objects, set by the scene; null for a screen the scene lacks.
  engine::GameObject* UIMainframe = nullptr;
  engine::GameObject* UISet = nullptr;
  engine::GameObject* UIStore = nullptr;
  engine::GameObject* UIMessageBox = nullptr;
  engine::GameObject* UIToast = nullptr;
  engine::GameObject* UIMask = nullptr;
  engine::GameObject* UIRate = nullptr;
  engine::GameObject* UIGame = nullptr;
  engine::GameObject* UILevel = nullptr;
  engine::GameObject* UIResult = nullptr;
  engine::GameObject* UINewBall = nullptr;

  ~UIManager() override;

  // Registers the screen objects as the fields hold them now (start-up step 6).
  void Initialize();
  // A type with no live screen object does nothing.
  void ShowBox(UIBoxType eType);
  void HideBox(UIBoxType eType);

 protected:
  void Awake() override;

 private:
  UIBoxBase* BoxOf(UIBoxType eType) const;

  std::unordered_map<UIBoxType, engine::Ref<engine::GameObject>> uiBoxTable;
};
