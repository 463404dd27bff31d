#pragma once
// The rating prompt: sends the player to the game's store page and records
// that they went. Nothing in the game opens it yet.
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
}

// The game's store page, a build setting (-DDROPGAME_STORE_PAGE_URL='"..."').
#ifndef DROPGAME_STORE_PAGE_URL
#define DROPGAME_STORE_PAGE_URL "market://details?id=com.dropgame.app"
#endif

class RateView : public UIBoxBase {
 public:
  static constexpr const char* kStorePageUrl = DROPGAME_STORE_PAGE_URL;

  static engine::GameObject& Build(engine::GameObject& rCanvas);
  static void RegisterCalls();

  void OnBtnRate_Clicked();
  void OnBtnClose_Clicked();
};
