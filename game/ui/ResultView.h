#pragma once
// The screen at the end of an attempt, over the in-game panel. A win shows
// the level, the coins earned and the stars, revealed one by one (a tap
// shows them all at once); then the rewarded coin multiplier and the
// next-level button together. A loss says how close the attempt came and
// offers a retry, a rewarded retry with one more ball and a rewarded skip.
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
  // Three stars and the beat after them take 1.2 s: the next level is never
  // more than a moment away, and the reward offer never comes before it.
  static constexpr double kStarSeconds = 0.3;
  static constexpr double kNextLevelSeconds = 0.3;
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
  // Winning the last level shows the ending in the win panel's place: a
  // trophy, the stars and coins of the whole game, and a new start.
  engine::GameObject* EndingObj = nullptr;
  engine::Text* TxEnding = nullptr;  // "You beat all {0} levels!"
  engine::Text* TxEndingStars = nullptr;
  engine::Text* TxEndingCoins = nullptr;
  engine::Text* TxFailHint = nullptr;  // how close a lost attempt came
  engine::Image* ImgMultipleDisable = nullptr;
  engine::Image* ImgSkipDisable = nullptr;
  engine::Image* ImgAddBallDisable = nullptr;

  void ShowBox() override;
  // "+ n" beside the coin, the two centred as one on the panel.
  void ShowCoinCount(int nCoins);
  void HideBox() override;
  engine::Task SuccessProcess();
  // Shows at once what the reveal still had to show; nothing while none runs.
  void SkipReveal();
  // The language id of the fail panel's line for a target that wanted
  // nWanted balls and still wanted nLeft: the nearer the miss, the warmer.
  static int FailHintFor(int nWanted, int nLeft);
  bool Revealing() const { return mRevealing; }
  void OnRewardAdsStateChange();

  void OnBtnNextLevel_Clicked();
  void OnRetry_Clicked();
  void OnBtnMultiple_Clicked();
  void OnAddBallTetry_Clicked();
  void OnSkip_Clicked();
  // The ending's way on: level 1 again, the stars of every level kept.
  void OnBtnPlayAgain_Clicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The rest of the reveal: stars not yet burst, the buttons, the rating.
  void EndReveal();

  void OfferRating(int nStars);
  // nCoins just earned fly from the coin count to the panel's pill.
  void FlyCoinsIn(int nCoins);
  // Fills the ending for a game of nLevels levels.
  void ShowEnding(int nLevels);
  // A level can end with a menu open over the board (the last ball still
  // falling when the store or the settings were opened). The menus give
  // way, the store as its close button would, and the panel comes back, so
  // the result is seen instead of being revealed behind them.
  static void CloseMenusOverTheBoard();

  engine::RoutineHandle mReveal;
  int mWinCount = 0;       // numbers the wins shown, so a late reward finds its own
  int mMultipliedWin = 0;  // the win whose coins were tripled
  bool mRevealing = false;
  int mRevealStars = 0;  // stars this win shows
  int mBurstStars = 0;   // of them, those whose burst has started
};
