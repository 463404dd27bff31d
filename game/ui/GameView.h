#pragma once
// The panel over the board while a level is played. Each showing puts up a
// cover with the play button; play takes the cover down, shows the retry
// button and enables the board. Around it: the level, the coins, the
// settings and store buttons and a rewarded button for one more ball.
#include <string>
#include <vector>

#include "game/ui/UIBoxBase.h"
#include "game/ui/UIBoxType.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class CoinCountUp;
class PieceHint;

class GameView : public UIBoxBase {
 public:
  // Builds the panel under the canvas, inactive.
  static engine::GameObject& Build(engine::GameObject& rCanvas);
  // The button handlers, as "GameView.Handler" for scripted play.
  static void RegisterCalls();

  engine::GameObject* CoverObj = nullptr;
  engine::GameObject* RetryBtnObj = nullptr;
  engine::GameObject* RemoveAdsBtnObj = nullptr;  // no operation touches it
  engine::Image* ImgAddBallDisable = nullptr;
  // The hint button (HintLine): shown once the level offers a hint, with a
  // ring of dots that fills while the solver searches.
  engine::GameObject* HintBtnObj = nullptr;
  engine::Image* ImgHintDisable = nullptr;
  std::vector<engine::Image*> HintRing;
  engine::Text* TxLevel = nullptr;
  engine::Text* TxBadge = nullptr;  // a shared board's verdict, under the title and the buttons
  engine::Text* TxCoin = nullptr;
  CoinCountUp* CoinCount = nullptr;  // on TxCoin: coins coming in are counted up
  PieceHint* Hint = nullptr;         // on the cover: a new kind of piece introduced
  // Under the level's name: three stars that light as the attempt touches them.
  std::vector<engine::GameObject*> StarMeter;

  void ShowBox() override;
  // Back from the settings, the store or the level select: the panel as it
  // was when the menu opened, so play that had begun resumes at once.
  static void ShowBackFromMenu();
  // The next showing gives back the piece card the player has not seen yet.
  void ShowCardAgain();
  void OnRewardAdsStateChange();

  void OnBtnPlay_Clicked();
  void OnBtnRetry_Clicked();
  void OnBtnAddBall_Clicked();
  void OnBtnHint_Clicked();
  // A hint's reward: the next shot of the line shown, the attempt started
  // again when it cannot follow the line as it stands.
  static void GiveHint();
  void OnBtnSet_Clicked();
  void OnBtnStore_Clicked();
  void OnBtnRemoveAds_Clicked();

  // The level and coin texts, from the controller and the player now.
  void RefreshHud();
  // The star meter, from the attempt's stars now.
  void RefreshStars();
  // The hint button and its ring, from HintLine now.
  void RefreshHint();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OpenMenu(UIBoxType eMenu);
  int mRefreshFrames = 0;
  int mShownLevel = -1;
  std::string mShownBadge;
  int mHintLevel = -1;             // the level whose load last chose a hint
  bool mCardUnseen = false;        // its card was kept away before the player saw it
  bool mPlayingUnderMenu = false;  // a menu opened from the playing look; any other showing forgets it
  int mShownCoin = -1;
  int mShownStars = 0;
};
