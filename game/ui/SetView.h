#pragma once
// The settings: music, sound effects and vibration switches, the way to the
// level select, and back to the game; where the browser offers to install
// the game as an app, a button for that below the others. Each switch flips its setting in the
// settings model (which stores it) and, for music and sound, tells the audio
// manager at once. The screen keeps no copy: it redraws from the model.
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
}
class SetCell;

class SetView : public UIBoxBase {
 public:
  SetCell* MusicCell = nullptr;
  SetCell* SoundCell = nullptr;
  SetCell* VibrateCell = nullptr;
  engine::GameObject* InstallObj = nullptr;

  static engine::GameObject& Build(engine::GameObject& rCanvas);
  static void RegisterCalls();
  // Hands the stored music and sound settings to the audio manager, so that
  // a switch turned off stays off after the next launch.
  static void ApplyStoredAudio();

  void ShowBox() override;
  void OnBtnMuteSound_Clicked();
  void OnBtnMuteMusic_Clicked();
  void OnBtnMuteVibrate_Clicked();
  void OnBtnInstall_Clicked();
  void OnBtnLevel_Clicked();
  void OnBtnClose_Clicked();
  void OnBtnReset_Clicked() {}

 private:
  // Shows or hides the install button, the panel growing to hold it.
  void LayOut(bool bInstall);
  engine::GameObject* mPanel = nullptr;
};
