#include "game/ui/StoreView.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConst.h"
#include "game/core/ScriptCalls.h"
#include "game/core/GameEvent.h"
#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/ui/BallCell.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CommonButton.h"
#include "game/ui/PanelFit.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"
#include "game/util/SpriteManager.h"

namespace {

// Language table id of the not-enough-coins toast.
constexpr int kNotEnoughCoinsTextId = 31;

const GameConst& Const() {
  static const GameConst defaults;
  return GameConst::Instance ? *GameConst::Instance : defaults;
}

PlayerModel& Player() { return Model::Instance().Player(); }

bool ValidSkin(int nId) { return nId >= 0 && nId < Const().MaxBallSpriteCount; }

const engine::Sprite* SkinSprite(int nId) {
  return SpriteManager::Instance().GetSprite("BallSprite", "ball_" + std::to_string(nId));
}

// Puts a skin into use: the controller stores and applies it; without a board
// (a test scene) the choice is still stored.
void UseSkin(int nId) {
  if (DropGame::Instance) {
    DropGame::Instance->OnBallSpriteChange(nId);
  } else {
    Player().SetBallSpriteID(nId);
  }
}

// Language table ids of the screen's texts.
constexpr int kTitleTextId = 33;     // "Ball skins"
constexpr int kUnlockTextId = 8;     // "Unlock"
constexpr int kFreeCoinsTextId = 9;  // "Free coins"

constexpr engine::Vector2 kCellSize{250, 250};
constexpr float kPriceWidth = 170;  // the price on the unlock button
constexpr float kCellSpacing = 30;

// One cell: the skin on a tile, the selection frame around it and a lock
// veil over it.
engine::Template CellTemplate() {
  return engine::Template("BallCell", [](engine::GameObject& rRoot) {
    rRoot.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {}, kCellSize);
    UiFactory::Picture(rRoot, "cell", true).SetRaycastTarget(true);
    auto& button = rRoot.AddComponent<CommonButton>();
    auto& cell = rRoot.AddComponent<BallCell>();
    // The store sets the skin itself when it draws a page. A locked skin
    // stays in full view (it is what the player would buy): a padlock badge
    // in the corner and its price under it say it is for sale.
    // The reveal of an unlocked skin: a shine bursts behind it as it hops.
    engine::GameObject& shine = UiFactory::Node(rRoot, "ImgShine", {0.5f, 0.5f}, {0, 16}, {240, 240});
    UiFactory::Picture(shine, "fx_dot", false, "Effects");
    auto& flash = shine.AddComponent<engine::Animator>();
    flash.SetClip(BallCell::kReveal,
                  engine::AnimationClip{"",
                                        {{engine::AnimationChannel::Alpha, {{0, 0}, {0.08f, 1}, {0.6f, 0}}},
                                         {engine::AnimationChannel::Scale, {{0, 0.5f}, {0.6f, 1.5f}}}}});
    flash.StartHidden();
    cell.ShineAnim = &flash;
    engine::GameObject& ball = UiFactory::Node(rRoot, "ImgBall", {0.5f, 0.5f}, {0, 16}, {156, 156});
    auto& hop = ball.AddComponent<engine::Animator>();
    hop.SetClip(BallCell::kReveal, engine::AnimationClip::Bounce(40, 0.6f));
    cell.BallAnim = &hop;
    cell.ImgBall = &ball.AddComponent<engine::Image>();
    cell.ImgBall->SetRaycastTarget(false);
    cell.ImgBall->SetPreserveAspect(true);
    engine::GameObject& lock = UiFactory::Fill(rRoot, "LockObj");
    UiFactory::Icon(lock, "Icon", "icon_lock", {1, 1}, {-42, -40}, {66, 66});
    engine::GameObject& tag = UiFactory::Node(lock, "PriceTag", {0.5f, 0}, {0, 42}, {150, 52});
    UiFactory::Picture(tag, "toast_bg", true);
    UiFactory::Icon(tag, "Coin", "icon_coin", {0, 0.5f}, {26, 0}, {40, 40});
    engine::Text& price = UiFactory::Label(tag, "TxPrice", 0, 36, {0.5f, 0.5f}, {20, 0}, {96, 48}, UiFactory::kWhite);
    price.SetText(std::to_string(Const().UnlockSpriteCost));
    cell.LockObj = &lock;
    engine::GameObject& frame = UiFactory::Fill(rRoot, "ImgSelect", -10, -10, -10, -10);
    cell.ImgSelect = &UiFactory::Picture(frame, "cell_select", true);
    cell.ImgInUse = &UiFactory::Icon(rRoot, "ImgInUse", "icon_check", {1, 0}, {-40, 42}, {64, 64});
    cell.ImgInUse->SetColor(engine::Color::FromBytes(0x3c, 0xd0, 0x78));
    button.OnClick().Add(&cell, &BallCell::OnBtn_Clicked);
  });
}

}  // namespace

engine::GameObject& StoreView::Build(engine::GameObject& rCanvas) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, "UIStore", true);
  auto& view = screen.AddComponent<StoreView>();
  engine::GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {980, 1620});
  panel.AddComponent<PanelFit>();
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &StoreView::OnBtnClose_Clicked);
  view.TxPlayerCoin = &UiFactory::CoinCounter(panel, "PlayerCoin", {0.5f, 1}, {0, -190}, 340);
  view.mCoinCount = &view.TxPlayerCoin->GetGameObject().AddComponent<CoinCountUp>();
  view.mCoinCount->Counter = view.TxPlayerCoin;
  view.TxPlayerCoin->GetGameObject().Parent()->AddComponent<engine::Animator>().SetClip(
      "bump", engine::AnimationClip::ScalePulse(0.3f, 0.12f));

  const float grid = StoreView::kColumns * kCellSize.x + (StoreView::kColumns - 1) * kCellSpacing;
  view.BallCellContainer = &UiFactory::Node(panel, "BallCellContainer", {0.5f, 0.5f}, {0, 140}, {grid, grid});
  view.BallCellTemplate = CellTemplate();

  // Under the grid: the page arrows either side of the page number.
  CommonButton& pre = UiFactory::Button(panel, "PrePageBtn", UiFactory::kBlue, "icon_arrow_left", 0, {0.5f, 0.5f},
                                        {-300, -345}, {150, 120});
  pre.OnClick().Add(&view, &StoreView::OnPrePage_Clicked);
  view.PrePageBtnObj = &pre.GetGameObject();
  CommonButton& next = UiFactory::Button(panel, "NextPageBtn", UiFactory::kBlue, "icon_arrow_right", 0, {0.5f, 0.5f},
                                         {300, -345}, {150, 120});
  next.OnClick().Add(&view, &StoreView::OnNextPage_Clicked);
  view.NextPageBtnObj = &next.GetGameObject();
  view.TxPage = &UiFactory::Label(panel, "TxPage", 0, 52, {0.5f, 0.5f}, {0, -340}, {300, 90});

  // The two buy buttons, one above the other, alike in size and place. The
  // unlock button carries the price; no icon: the longest captions
  // ("Freischalten") need the room.
  constexpr engine::Vector2 kBuySize{640, 130};
  CommonButton& unlock =
      UiFactory::Button(panel, "UnlockBtn", UiFactory::kGreen, "", kUnlockTextId, {0.5f, 0.5f}, {0, -500}, kBuySize);
  if (engine::Text* caption = UiFactory::Caption(unlock.GetGameObject())) {
    // The caption's usual insets, with the price's room on the right.
    caption->GetGameObject().GetComponent<engine::RectTransform>()->Stretch(28, 18, kPriceWidth + 40, 6);
  }
  engine::GameObject& price =
      UiFactory::Node(unlock.GetGameObject(), "Price", {1, 0.5f}, {-(kPriceWidth / 2 + 24), 6}, {kPriceWidth, 84});
  UiFactory::Picture(price, "toast_bg", true);
  UiFactory::Icon(price, "Coin", "icon_coin", {0, 0.5f}, {34, 0}, {52, 52});
  engine::Text& cost = UiFactory::Label(price, "TxPrice", 0, 44, {0.5f, 0.5f}, {26, 0}, {110, 70}, UiFactory::kWhite);
  cost.SetText(std::to_string(Const().UnlockSpriteCost));
  // Silent: the handler plays "Button" on a refusal and "Unlock" on success.
  unlock.SetSoundName("");
  unlock.OnClick().Add(&view, &StoreView::OnBtnUnlock_Clicked);
  view.UnlockBtnObj = &unlock.GetGameObject();
  view.ImgUnlockDisable = &UiFactory::GreyOverlay(unlock.GetGameObject());

  CommonButton& ads = UiFactory::Button(panel, "AdsBtn", UiFactory::kOrange, "icon_coin", kFreeCoinsTextId,
                                        {0.5f, 0.5f}, {0, -660}, kBuySize);
  ads.OnClick().Add(&view, &StoreView::OnBtnAds_Clicked);
  UiFactory::VideoBadge(ads.GetGameObject());
  view.ImgAdsDisable = &UiFactory::GreyOverlay(ads.GetGameObject());
  return screen;
}

void StoreView::RegisterCalls() {
  UiFactory::RegisterCall("StoreView.OnPrePage_Clicked", &StoreView::OnPrePage_Clicked);
  UiFactory::RegisterCall("StoreView.OnNextPage_Clicked", &StoreView::OnNextPage_Clicked);
  UiFactory::RegisterCall("StoreView.OnBtnUnlock_Clicked", &StoreView::OnBtnUnlock_Clicked);
  UiFactory::RegisterCall("StoreView.OnBtnAds_Clicked", &StoreView::OnBtnAds_Clicked);
  UiFactory::RegisterCall("StoreView.OnBtnClose_Clicked", &StoreView::OnBtnClose_Clicked);
  // A cell by its place on the page, 0 to 8.
  ScriptCalls::Add("StoreView.OnBtnCell_Clicked", {true, [](int nIndex) {
                                                     StoreView* view = UiFactory::FindView<StoreView>();
                                                     if (!view) throw std::logic_error("no store screen");
                                                     view->OnBtnCell_Clicked(nIndex);
                                                   }});
}

int StoreView::PageCount() const { return std::max((Const().MaxBallSpriteCount + kPageSize - 1) / kPageSize, 1); }

bool StoreView::SelectedLocked() const {
  return ValidSkin(mSelectSpriteID) && Player().GetBallSpriteLockState(mSelectSpriteID);
}

// The unlock button only shows with the locked skin it buys in sight: on
// another page it would sell a skin the player cannot see.
void StoreView::UpdateUnlockButton() {
  const bool shown = SelectedLocked() && mSelectSpriteID / kPageSize == mPageIndex;
  if (UnlockBtnObj) UnlockBtnObj->SetActive(shown);
  if (shown) UpdateUnlockState();
}

void StoreView::OnEnable() { GameEvent::OnRewardAdsStateChange.Add(this, &StoreView::UpdateRewardAdsState); }

void StoreView::OnDisable() { GameEvent::OnRewardAdsStateChange.Remove(this, &StoreView::UpdateRewardAdsState); }

void StoreView::ShowBox() {
  Initialize();
  UIBoxBase::ShowBox();
}

void StoreView::Initialize() {
  // A stored skin outside the catalogue (an old save) opens on skin 0, which
  // closing the store then puts into use.
  int skin = Player().BallSpriteID();
  if (!ValidSkin(skin)) skin = 0;
  mPageIndex = std::clamp(skin / kPageSize, 0, PageCount() - 1);
  mSelectSpriteID = skin;
  UpdateRewardAdsState();
  UpdateUnlockState();
  if (TxPlayerCoin) UiFactory::SetCount(*TxPlayerCoin, Player().PlayerCoin());
  if (!mInitialize && BallCellTemplate) {
    mInitialize = true;
    for (int i = 0; i < kPageSize; ++i) {
      auto& cell = BallCellTemplate.InstantiateAs<BallCell>(BallCellContainer);
      if (auto* rect = cell.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(UiFactory::GridPosition(i, kColumns, kPageSize / kColumns,
                                                          {kCellSize.x + kCellSpacing, kCellSize.x + kCellSpacing}));
      cell.Initialize(i, [this](int nIndex) { OnBtnCell_Clicked(nIndex); });
      BallCellList.push_back(&cell);
    }
  }
  UpdatePage();
}

void StoreView::UpdateRewardAdsState() {
  UiFactory::SetVideoReady(ImgAdsDisable, Model::Instance().Ads().RewardAdsReady());
}

void StoreView::UpdateUnlockState() {
  if (ImgUnlockDisable) ImgUnlockDisable->SetEnabled(Player().PlayerCoin() < Const().UnlockSpriteCost);
}

void StoreView::UpdatePage() {
  if (PrePageBtnObj) PrePageBtnObj->SetActive(mPageIndex > 0);
  if (NextPageBtnObj) NextPageBtnObj->SetActive(mPageIndex < PageCount() - 1);
  if (TxPage) TxPage->SetText(std::to_string(mPageIndex + 1) + " / " + std::to_string(PageCount()));
  UpdateUnlockButton();
  const int inUse = Player().BallSpriteID();
  for (size_t i = 0; i < BallCellList.size(); ++i) {
    BallCell& cell = *BallCellList[i];
    const int id = mPageIndex * kPageSize + static_cast<int>(i);
    if (!ValidSkin(id)) {  // a catalogue that does not fill its last page
      cell.GetGameObject().SetActive(false);
      continue;
    }
    cell.Show(Player().GetBallSpriteLockState(id), SkinSprite(id));
    cell.SetInUse(id == inUse);
    if (id == mSelectSpriteID) {
      cell.Select();
    } else {
      cell.Unselect();
    }
  }
}

void StoreView::OnBtnCell_Clicked(int nIndex) {
  mSelectSpriteID = mPageIndex * kPageSize + nIndex;
  for (size_t i = 0; i < BallCellList.size(); ++i) {
    if (mPageIndex * kPageSize + static_cast<int>(i) == mSelectSpriteID) {
      BallCellList[i]->Select();
    } else {
      BallCellList[i]->Unselect();
    }
  }
  UpdateUnlockButton();
}

void StoreView::OnPrePage_Clicked() {
  if (mPageIndex == 0) return;
  --mPageIndex;
  UpdatePage();
}

void StoreView::OnNextPage_Clicked() {
  if (mPageIndex >= PageCount() - 1) return;
  ++mPageIndex;
  UpdatePage();
}

void StoreView::OnBtnUnlock_Clicked() {
  // The button is hidden for an unlocked skin; a press that still arrives
  // must not charge for a skin the player already has.
  if (!SelectedLocked()) return;
  const int cost = Const().UnlockSpriteCost;
  if (Player().PlayerCoin() < cost) {
    engine::Services::Audio().Play("Button");
    Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kNotEnoughCoinsTextId));
    return;
  }
  engine::Services::Audio().Play("Unlock");
  // The skin and its price in one save: a game killed between them kept a
  // skin it never paid for. The balance is written as seen, not charged: a
  // run that could not read the store saves neither over what it holds.
  PlayerPrefManager::Instance().SaveTogether([&] {
    Player().SetBallSpriteLockState(mSelectSpriteID);
    Player().SetPlayerCoin(Player().PlayerCoin() - cost);
  });
  if (mSelectSpriteID / kPageSize == mPageIndex) {
    const size_t cell = static_cast<size_t>(mSelectSpriteID % kPageSize);
    if (cell < BallCellList.size()) BallCellList[cell]->Unlock();
  }
  if (UnlockBtnObj) UnlockBtnObj->SetActive(false);
  UpdateUnlockState();
  if (TxPlayerCoin) UiFactory::SetCount(*TxPlayerCoin, Player().PlayerCoin());
  // A skin just bought is the one the player wants on: it goes into use at
  // once, and the in-use mark moves to it while the store is still open.
  UseSkin(mSelectSpriteID);
  for (size_t i = 0; i < BallCellList.size(); ++i) {
    BallCellList[i]->SetInUse(mPageIndex * kPageSize + static_cast<int>(i) == mSelectSpriteID);
  }
}

// The reward's coins fly from the free-coins button to the balance, which
// counts them up as they land.
void StoreView::FlyCoinsIn(int nBefore) {
  if (!mCoinCount) return;
  // From the balance before the reward: the other changes write the pill directly.
  mCoinCount->SetTarget(nBefore);
  mCoinCount->ShowNow();
  const auto* from = ImgAdsDisable ? ImgAdsDisable->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (CoinFlight::Instance && from && GetGameObject().ActiveInHierarchy())
    CoinFlight::Instance->Launch(*from, *mCoinCount, CoinFlight::kMaxCoins);
  mCoinCount->SetTarget(Player().PlayerCoin());
  if (!mCoinCount->Held()) mCoinCount->ShowNow();
}

void StoreView::OnBtnAds_Clicked() {
  // The reward runs when the video closes, perhaps after the store has been
  // closed or its scene has gone: the coins are credited all the same.
  engine::Ref<StoreView> self(this);
  Model::Instance().Ads().PlayRewardAdsIfReady([self] {
    const int before = Player().PlayerCoin();
    Player().AddPlayerCoin(Const().AdsCoinRewardCount);
    engine::Services::Audio().Play("Coin");  // coins coming in, as in play
    if (StoreView* store = self.Get()) {
      store->FlyCoinsIn(before);
      store->UpdateUnlockState();  // the new balance may now cover a skin
    }
  });
}

void StoreView::OnBtnClose_Clicked() {
  if (ValidSkin(mSelectSpriteID) && !Player().GetBallSpriteLockState(mSelectSpriteID) &&
      mSelectSpriteID != Player().BallSpriteID()) {
    UseSkin(mSelectSpriteID);
  }
  HideBox();
  GameView::ShowBackFromMenu();
}
