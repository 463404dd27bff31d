#pragma once
// The home screen: the game's logo over the board, a big play button, the
// level being played, the ways to the level select, the store and the
// settings, and the daily board with the player's streak (and, once it is
// won today, the button that copies the day's result code). Start-up puts it up as the cover in front of the first
// board; play takes it away and starts the board, as the panel's play button does (unless the panel's cover holds a
// card introducing a new kind of piece, which is then read first).
#include "game/ui/UIBoxBase.h"
#include "game/ui/UIBoxType.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MainframeView : public UIBoxBase {
 public:
  static engine::GameObject& Build(engine::GameObject& rCanvas);
  // The button handlers, as "MainframeView.Handler" for scripted play.
  static void RegisterCalls();

  engine::Text* TxLevel = nullptr;  // the level play resumes
  engine::GameObject* BtnDailyObj = nullptr;
  engine::GameObject* BtnResultObj = nullptr;  // shown once the daily board is won today
  engine::Text* TxStreak = nullptr;

  void ShowBox() override;

  void OnBtnPlay_Clicked();
  void OnBtnLevel_Clicked();
  void OnBtnStore_Clicked();
  void OnBtnSet_Clicked();
  void OnBtnDaily_Clicked();
  void OnBtnResult_Clicked();  // copies today's result code

 private:
  // Leaves for a menu: the board waits under it, covered by the panel.
  void OpenMenu(UIBoxType eType);
  // Shows the piece card the home screen kept away; false when it kept none.
  bool GiveCardBack();

  engine::GameObject* mHeldHint = nullptr;  // the panel's piece card, kept away while the home screen is up
};
