#pragma once
// The static hub that keeps the play-field controller, the board's pieces and
// the screens from calling each other. Listeners add their handler when
// enabled and remove it when disabled; raising reads the list once, so
// changes made by handlers only affect later raisings.
#include "engine/core/Event.h"

class GameEvent {
 public:
  GameEvent() = delete;

  static inline engine::Event<> OnResetPin;
  static inline engine::Event<> OnStartLevel;
  static inline engine::Event<> OnResetAllPin;
  static inline engine::Event<> OnRewardAdsStateChange;
};
