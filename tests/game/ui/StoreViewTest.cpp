// The skin store and the new-skin offer: unlocking for coins, selection and
// what closing puts into use, paging, and the free offer.
#include "MenuScreensFixture.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "game/core/GameEvent.h"
#include "game/ui/BallCell.h"

namespace {

class StoreViewTest : public MenuScreensTest {
 protected:
  BallCell& Cell(int nIndex) { return *Store().BallCellList[static_cast<size_t>(nIndex)]; }
  bool LockShown(int nIndex) { return Cell(nIndex).LockObj->ActiveSelf(); }
  bool Selected(int nIndex) { return Cell(nIndex).ImgSelect->Enabled(); }
  bool UnlockShown() { return Store().UnlockBtnObj->ActiveSelf(); }
  std::string CoinText() { return Store().TxPlayerCoin->GetText(); }
};

TEST_F(StoreViewTest, UnlockingNeedsTheFullPriceAndTakesExactlyIt) {
  struct Case {
    int Coins;
    bool Unlocks;
  } cases[] = {{200, true}, {199, false}, {0, false}, {-5, false}, {650, true}};
  int skin = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Coins << " coins");
    ++skin;        // a skin still locked, on page 0
    BuildScene();  // a fresh store screen and toast each time
    mSounds.clear();
    Player().SetPlayerCoin(c.Coins);
    Ui->ShowBox(UIBoxType::Store);
    EXPECT_EQ(CoinText(), std::to_string(c.Coins));
    EXPECT_EQ(Store().ImgUnlockDisable->Enabled(), c.Coins < 200);
    Tap(Cell(skin).GetGameObject());
    ASSERT_TRUE(UnlockShown());
    Tap(*Store().UnlockBtnObj);
    EXPECT_EQ(Player().GetBallSpriteLockState(skin), !c.Unlocks);
    if (c.Unlocks) {
      EXPECT_EQ(Player().PlayerCoin(), c.Coins - 200);
      EXPECT_EQ(CoinText(), std::to_string(c.Coins - 200));
      EXPECT_EQ(Played("Unlock"), 1);
      EXPECT_FALSE(UnlockShown());
      EXPECT_FALSE(LockShown(skin));
      // Revealed: a shine behind the skin as it hops.
      EXPECT_TRUE(Cell(skin).ShineAnim->IsPlaying());
      EXPECT_TRUE(Cell(skin).BallAnim->IsPlaying());
      // Bought, it goes on at once: the in-use mark moves before the store closes.
      EXPECT_EQ(Player().BallSpriteID(), skin);
      EXPECT_TRUE(Cell(skin).ImgInUse->Enabled());
      EXPECT_FALSE(Cell(0).ImgInUse->Enabled());
      EXPECT_EQ(Store().ImgUnlockDisable->Enabled(), c.Coins - 200 < 200);
      EXPECT_EQ(Toast(), "");
    } else {
      EXPECT_EQ(Player().PlayerCoin(), c.Coins);
      EXPECT_EQ(Toast(), "Not enough coins!");
      EXPECT_EQ(Played("Unlock"), 0);
      EXPECT_TRUE(UnlockShown());
      EXPECT_TRUE(LockShown(skin));
      EXPECT_FALSE(Cell(skin).ShineAnim->IsPlaying());
    }
    // The cell press clicks "Button"; the unlock button is silent and its
    // handler answers with "Button" on a refusal, "Unlock" on success.
    EXPECT_EQ(Played("Button"), c.Unlocks ? 1 : 2);
  }
}

TEST_F(StoreViewTest, AnUnlockedSkinIsNeverChargedForAgain) {
  Player().SetPlayerCoin(500);
  Player().SetBallSpriteLockState(4);
  Ui->ShowBox(UIBoxType::Store);
  for (int skin : {0, 4}) {
    Store().OnBtnCell_Clicked(skin);
    EXPECT_FALSE(UnlockShown());
    Store().OnBtnUnlock_Clicked();  // a press that reaches the hidden button
  }
  EXPECT_EQ(Player().PlayerCoin(), 500);
  EXPECT_EQ(Played("Unlock"), 0);
}

TEST_F(StoreViewTest, ClosingPutsTheSelectedSkinIntoUseOnlyWhenItIsUnlocked) {
  Player().SetBallSpriteLockState(13);
  Ui->ShowBox(UIBoxType::Store);
  EXPECT_EQ(Store().PageIndex(), 0);
  EXPECT_TRUE(Selected(0));

  Tap(*Store().NextPageBtnObj);
  Tap(Cell(4).GetGameObject());  // skin 13, unlocked
  Store().OnBtnClose_Clicked();
  EXPECT_EQ(Player().BallSpriteID(), 13);
  EXPECT_FALSE(Ui->UIStore->ActiveSelf());
  EXPECT_TRUE(Ui->UIGame->ActiveSelf());

  // The next launch opens on the page of the skin in use, with it selected.
  ReopenStore();
  BuildScene();
  Ui->ShowBox(UIBoxType::Store);
  EXPECT_EQ(Store().PageIndex(), 1);
  EXPECT_EQ(Store().SelectSpriteID(), 13);
  EXPECT_TRUE(Selected(4));
  EXPECT_FALSE(Selected(0));
  EXPECT_TRUE(Cell(4).ImgInUse->Enabled()) << "the skin in use carries its badge";
  EXPECT_FALSE(Cell(5).ImgInUse->Enabled());

  // A locked choice is not put into use.
  Store().OnBtnCell_Clicked(5);  // skin 14
  EXPECT_TRUE(UnlockShown());
  Store().OnBtnClose_Clicked();
  EXPECT_EQ(Player().BallSpriteID(), 13);

  // A stored skin that does not exist opens on skin 0, which closing fixes.
  Player().SetBallSpriteID(40);
  Ui->ShowBox(UIBoxType::Store);
  EXPECT_EQ(Store().PageIndex(), 0);
  EXPECT_TRUE(Selected(0));
  Store().OnBtnClose_Clicked();
  EXPECT_EQ(Player().BallSpriteID(), 0);
}

TEST_F(StoreViewTest, PagesStayInBoundsAndTheSelectionFollowsItsSkinAcrossPages) {
  Player().SetPlayerCoin(200);
  Ui->ShowBox(UIBoxType::Store);
  EXPECT_FALSE(Store().PrePageBtnObj->ActiveSelf());
  EXPECT_TRUE(Store().NextPageBtnObj->ActiveSelf());
  Store().OnPrePage_Clicked();
  EXPECT_EQ(Store().PageIndex(), 0);

  Store().OnBtnCell_Clicked(2);  // skin 2, locked
  EXPECT_TRUE(UnlockShown());
  EXPECT_EQ(Store().TxPage->GetText(), "1 / 3");
  Tap(*Store().NextPageBtnObj);
  EXPECT_EQ(Store().TxPage->GetText(), "2 / 3");
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(Selected(i)) << "cell " << i;
  // The skin it would buy is out of sight: no unlock button here, and back
  // on its page it returns.
  EXPECT_FALSE(UnlockShown());
  Tap(*Store().PrePageBtnObj);
  EXPECT_TRUE(UnlockShown());
  Tap(*Store().NextPageBtnObj);
  Store().OnBtnUnlock_Clicked();  // a press that still reaches it buys the selected skin
  EXPECT_FALSE(Player().GetBallSpriteLockState(2));
  EXPECT_TRUE(Player().GetBallSpriteLockState(11));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(LockShown(i)) << "page 1 keeps its locks, cell " << i;

  Tap(*Store().NextPageBtnObj);
  EXPECT_EQ(Store().PageIndex(), 2);
  EXPECT_FALSE(Store().NextPageBtnObj->ActiveSelf());
  Store().OnNextPage_Clicked();
  EXPECT_EQ(Store().PageIndex(), 2);
  EXPECT_EQ(Cell(8).ImgBall->GetSprite()->Name, "ball_26");

  Tap(*Store().PrePageBtnObj);
  Tap(*Store().PrePageBtnObj);
  EXPECT_FALSE(LockShown(2));
  EXPECT_TRUE(Selected(2));
  EXPECT_FALSE(LockShown(0)) << "skin 0 is always unlocked";
}

TEST_F(StoreViewTest, NoVideoReadyShowsTheOverlayAndOnlyToastsAndTheOverlayFollowsTheAdStateWhileShown) {
  const size_t listeners = GameEvent::OnRewardAdsStateChange.Count();
  Ui->ShowBox(UIBoxType::Store);
  EXPECT_EQ(GameEvent::OnRewardAdsStateChange.Count(), listeners + 1);
  Store().ImgAdsDisable->SetEnabled(false);
  GameEvent::OnRewardAdsStateChange.Raise();  // the ad service changed its mind
  EXPECT_TRUE(Store().ImgAdsDisable->Enabled());
  Store().OnBtnAds_Clicked();
  EXPECT_EQ(Toast(), "No video available right now. Please try again later.");
  EXPECT_FALSE(static_cast<bool>(Model::Instance().Ads().AdsAction));
  Store().OnBtnClose_Clicked();
  EXPECT_EQ(GameEvent::OnRewardAdsStateChange.Count(), listeners);
}

TEST_F(StoreViewTest, TheOfferGivesTheFirstLockedSkinFreeAndNothingWhenAllAreUnlocked) {
  Player().SetPlayerCoin(300);
  for (int skin = 1; skin <= 4; ++skin) Player().SetBallSpriteLockState(skin);
  Player().SetBallSpriteLockState(6);
  Ui->ShowBox(UIBoxType::NewBall);
  ASSERT_TRUE(Ui->UINewBall->ActiveSelf());
  EXPECT_EQ(Offer().UnlockBallSpriteID(), 5);
  EXPECT_EQ(Offer().ImgBall->GetSprite()->Name, "ball_5");
  mSounds.clear();
  Tap(*Ui->UINewBall->FindChild("Panel")->FindChild("BtnUnlock"));
  EXPECT_EQ(mSounds, std::vector<std::string>{"Unlock"});  // an unlock, not a plain click
  EXPECT_FALSE(Player().GetBallSpriteLockState(5));
  EXPECT_EQ(Player().BallSpriteID(), 5);
  EXPECT_EQ(Player().PlayerCoin(), 300);
  EXPECT_FALSE(Ui->UINewBall->ActiveSelf());

  Ui->ShowBox(UIBoxType::NewBall);
  EXPECT_EQ(Offer().UnlockBallSpriteID(), 7);
  Offer().OnClose_Clicked();
  EXPECT_TRUE(Player().GetBallSpriteLockState(7));
  EXPECT_FALSE(Ui->UINewBall->ActiveSelf());

  for (int skin = 1; skin < 27; ++skin) Player().SetBallSpriteLockState(skin);
  Ui->ShowBox(UIBoxType::NewBall);
  EXPECT_FALSE(Ui->UINewBall->ActiveSelf());
}

TEST_F(StoreViewTest, TheOfferTakenOverTheStoreStaysOnWhenTheStoreCloses) {
  Player().SetPlayerCoin(300);
  Player().SetBallSpriteID(0);
  Ui->ShowBox(UIBoxType::Store);    // opened while the level loads
  Ui->ShowBox(UIBoxType::NewBall);  // the load ends with the offer
  ASSERT_EQ(Offer().UnlockBallSpriteID(), 1);
  Offer().OnUnlock_Clicked();
  EXPECT_TRUE(Selected(1));
  Store().OnBtnClose_Clicked();
  EXPECT_EQ(Player().BallSpriteID(), 1);
}

}  // namespace
