#pragma once
// The screen at the end of an attempt, over the in-game panel. A win shows
// the level, the coins earned and the stars, revealed one by one while the
// coins are credited; then the rewarded coin multiplier and, three seconds
// later, the next-level button. A loss offers a retry, a rewarded retry
// with one more ball and a rewarded skip.
#include <vector>

#include "engine/core/Task.h"
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ResultView : public UIBoxBase {
 public:
  static constexpr double kStarSeconds = 0.5;
  static constexpr double kNextLevelSeconds = 3.0;
  // The rating prompt comes once, after a three-star win from this level
  // on: a moment the player is pleased, past the first few boards.
  static constexpr int kRateFromLevel = 5;

  static engine::GameObject& Build(engine::GameObject& rCanvas);
  // The button handlers, as "ResultView.Handler" for scripted play.
  static void RegisterCalls();

  engine::GameObject* WinObj = nullptr;
  engine::GameObject* FailObj = nullptr;
  engine::GameObject* NextLevelBtnObj = nullptr;
  engine::GameObject* MultipleBtnObj = nullptr;
  std::vector<engine::GameObject*> StarObjs;  // at least three
  engine::Text* TxLevel = nullptr;
  engine::Text* TxCoinCount = nullptr;
  engine::Text* TxEnding = nullptr;  // shown after winning the last level
  engine::Image* ImgMultipleDisable = nullptr;
  engine::Image* ImgSkipDisable = nullptr;
  engine::Image* ImgAddBallDisable = nullptr;

  void ShowBox() override;
  // "+ n" beside the coin, the two centred as one on the panel.
  void ShowCoinCount(int nCoins);
  void HideBox() override;
  engine::Task SuccessProcess();
  void OnRewardAdsStateChange();

  void OnBtnNextLevel_Clicked();
  void OnRetry_Clicked();
  void OnBtnMultiple_Clicked();
  void OnAddBallTetry_Clicked();
  void OnSkip_Clicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OfferRating(int nStars);
  // A level can end with a menu open over the board (the last ball still
  // falling when the store or the settings were opened). The menus give
  // way, the store as its close button would, and the panel comes back, so
  // the result is seen instead of being revealed behind them.
  static void CloseMenusOverTheBoard();

  engine::RoutineHandle mReveal;
  int mWinCount = 0;       // numbers the wins shown, so a late reward finds its own
  int mMultipliedWin = 0;  // the win whose coins were tripled
};
