#include "game/ui/UIScreens.h"

#include "engine/scene/GameObject.h"
#include "game/ui/GameView.h"
#include "game/ui/LevelView.h"
#include "game/ui/MainframeView.h"
#include "game/ui/MaskView.h"
#include "game/ui/MessageBoxView.h"
#include "game/ui/NewBallView.h"
#include "game/ui/RateView.h"
#include "game/ui/ResultView.h"
#include "game/ui/SetView.h"
#include "game/ui/StoreView.h"
#include "game/ui/ToastView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

void UIScreens::RegisterCalls() {
  MainframeView::RegisterCalls();
  GameView::RegisterCalls();
  ResultView::RegisterCalls();
  MessageBoxView::RegisterCalls();
  LevelView::RegisterCalls();
  StoreView::RegisterCalls();
  NewBallView::RegisterCalls();
  SetView::RegisterCalls();
  RateView::RegisterCalls();
}

void UIScreens::Build(engine::GameObject& rCanvas, UIManager& rManager) {
  // The main menu and the mask have no look of their own yet; nothing opens them.
  engine::GameObject& main = UiFactory::Screen(rCanvas, "MainframeView", false);
  main.AddComponent<MainframeView>();
  rManager.UIMainframe = &main;

  // Over the board: the in-game panel, then what opens over it.
  rManager.UIGame = &GameView::Build(rCanvas);
  rManager.UIResult = &ResultView::Build(rCanvas);

  rManager.UILevel = &LevelView::Build(rCanvas);
  rManager.UIStore = &StoreView::Build(rCanvas);
  rManager.UISet = &SetView::Build(rCanvas);
  rManager.UINewBall = &NewBallView::Build(rCanvas);
  rManager.UIRate = &RateView::Build(rCanvas);

  // Pop-ups over every screen.
  rManager.UIMessageBox = &MessageBoxView::Build(rCanvas);
  rManager.UIToast = &ToastView::Build(rCanvas);

  engine::GameObject& mask = UiFactory::Screen(rCanvas, "MaskView", true);
  mask.AddComponent<MaskView>();
  rManager.UIMask = &mask;
}
