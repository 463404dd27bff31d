#pragma once
// The level's target: swallows every ball, counts down from TargetNumber,
// completes at zero and from then on pays one coin per ball.
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class TargetBox : public engine::Component {
 public:
  int TargetNumber = 1;
  engine::Text* TxTarget = nullptr;       // the remaining count
  engine::Animator* Anim = nullptr;       // reaction, trigger "trigger"
  engine::GameObject* BoxObj = nullptr;   // shown while balls are still wanted
  engine::GameObject* CoinObj = nullptr;  // shown once complete
  engine::Text* TxToGo = nullptr;         // "{0} to go" over the box when an attempt is lost

  // Trigger of Anim's looping pulse while a lost attempt is held on the board.
  static constexpr const char* kWantedTrigger = "wanted";

  // A new attempt; called by Level::StartLevel at every load and restart.
  void Initialize();
  int GetTargetNumber() const { return mNumber; }
  // The attempt is lost: what the box still wants pulses over it.
  void ShowStillWanted();

 protected:
  void OnTriggerEnter(engine::Collider& rOther) override;

 private:
  int mNumber = 0;
};
