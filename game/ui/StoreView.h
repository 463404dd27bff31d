#pragma once
// The ball-skin store: nine skins a page. The player selects a skin, unlocks
// a locked one for coins, or watches a rewarded video for coins; closing the
// store puts the selected skin into use if it is unlocked. The store keeps
// no skin state of its own: locks, the skin in use and the coins live in the
// player model.
#include <vector>

#include "engine/scene/Template.h"
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class BallCell;

class CoinCountUp;

class StoreView : public UIBoxBase {
 public:
  static constexpr int kPageSize = 9;
  static constexpr int kColumns = 3;

  engine::Template BallCellTemplate;  // builds one cell; carries a BallCell
  engine::GameObject* BallCellContainer = nullptr;
  engine::GameObject* PrePageBtnObj = nullptr;
  engine::GameObject* NextPageBtnObj = nullptr;
  engine::GameObject* UnlockBtnObj = nullptr;  // shown only while the selected skin is locked and in view
  engine::Image* ImgUnlockDisable = nullptr;   // grey overlay: too few coins
  engine::Image* ImgAdsDisable = nullptr;      // grey overlay: no video ready
  engine::Text* TxPlayerCoin = nullptr;
  engine::Text* TxPage = nullptr;  // "2 / 3"
  std::vector<BallCell*> BallCellList;

  static engine::GameObject& Build(engine::GameObject& rCanvas);
  static void RegisterCalls();

  void ShowBox() override;
  void Initialize();
  void UpdatePage();
  void UpdateRewardAdsState();
  void UpdateUnlockState();

  void OnBtnCell_Clicked(int nIndex);
  void OnPrePage_Clicked();
  void OnNextPage_Clicked();
  void OnBtnUnlock_Clicked();
  void OnBtnAds_Clicked();
  void OnBtnClose_Clicked();

  int PageIndex() const { return mPageIndex; }
  int SelectSpriteID() const { return mSelectSpriteID; }
  int PageCount() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FlyCoinsIn(int nBefore);
  bool SelectedLocked() const;
  void UpdateUnlockButton();

  int mPageIndex = 0;
  int mSelectSpriteID = 0;
  bool mInitialize = false;
  CoinCountUp* mCoinCount = nullptr;  // on TxPlayerCoin
};
