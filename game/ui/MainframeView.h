#pragma once
// The main-menu screen. It is registered but nothing opens it, and its
// buttons do nothing yet.
#include "game/ui/UIBoxBase.h"

class MainframeView : public UIBoxBase {
 public:
  // The button handlers, as "MainframeView.Handler" for scripted play.
  static void RegisterCalls();

  void OnBtnPlay_Clicked();
  void OnBtnSet_Clicked();
};
