#include "game/ui/GameView.h"

#include "engine/core/Task.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameEvent.h"
#include "game/util/SceneSprite.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/ui/CommonButton.h"
#include "game/ui/PieceHint.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

namespace {
constexpr int kPlayTextId = 1;
constexpr int kLevelTextId = 32;  // "Level {0}"
constexpr int kRemoveAdsTextId = 28;
constexpr int kNewTextId = 53;  // "New!"
// The coins change under the panel (the result screen credits them); a few
// store reads a second keep the counter current.
constexpr int kRefreshEveryFrames = 10;
}  // namespace

GameObject& GameView::Build(GameObject& rCanvas) {
  GameObject& screen = UiFactory::Screen(rCanvas, "GameView", false);
  auto& view = screen.AddComponent<GameView>();

  // The cover first, so the buttons around it stay pressable while it is up.
  GameObject& cover = UiFactory::Fill(screen, "Cover");
  auto& veil = cover.AddComponent<engine::Image>();
  veil.SetColor({UiFactory::kDim.r, UiFactory::kDim.g, UiFactory::kDim.b, 0.45f});
  CommonButton& play = UiFactory::Button(cover, "BtnPlay", UiFactory::kGreen, "", 0, {0.5f, 0.5f}, {0, 40}, {340, 340});
  // The round play sprite replaces the glossy slab.
  play.GetGameObject().GetComponent<SceneSprite>()->SpriteName = "cover_play";
  play.GetGameObject().GetComponent<engine::Image>()->SetMode(engine::DrawMode::Simple);
  play.GetGameObject().GetComponent<engine::Image>()->SetPreserveAspect(true);
  auto& pulse = play.GetGameObject().AddComponent<engine::Animator>();
  engine::AnimationClip breathe = engine::AnimationClip::ScalePulse(1.4f, 0.06f);
  breathe.Loop = true;
  pulse.SetClip("idle", breathe);
  pulse.SetTrigger("idle");
  engine::Text& playText =
      UiFactory::Label(cover, "TxPlay", kPlayTextId, 64, {0.5f, 0.5f}, {0, -190}, {800, 100}, UiFactory::kWhite);
  playText.SetOutlineColor(UiFactory::kCaptionOutline);
  play.OnClick().Add(&view, &GameView::OnBtnPlay_Clicked);
  view.CoverObj = &cover;

  // Under the play button: the card that introduces a new kind of piece.
  GameObject& card = UiFactory::Node(cover, "PieceHint", {0.5f, 0.5f}, {0, -430}, {940, 250});
  UiFactory::Picture(card, "panel", true);
  UiFactory::AddPop(card);
  view.Hint = &card.AddComponent<PieceHint>();
  GameObject& tile = UiFactory::Node(card, "Tile", {0, 0.5f}, {130, 0}, {180, 180});
  UiFactory::Picture(tile, "cell", true);
  GameObject& piece = UiFactory::Node(tile, "ImgPiece", {0.5f, 0.5f}, {0, 4}, {130, 130});
  view.Hint->ImgPiece = &piece.AddComponent<engine::Image>();
  view.Hint->ImgPiece->SetRaycastTarget(false);
  view.Hint->ImgPiece->SetPreserveAspect(true);
  engine::Text& isNew =
      UiFactory::Label(card, "TxNew", kNewTextId, 44, {0, 1}, {575, -52}, {640, 60}, UiFactory::kGold);
  isNew.SetAlign(engine::TextAlign::Left);
  isNew.SetBold(true);
  isNew.SetOutlineColor(UiFactory::kCaptionOutline);
  view.Hint->TxHint = &UiFactory::Label(card, "TxHint", 0, 38, {0, 0.5f}, {575, -22}, {640, 150});
  view.Hint->TxHint->SetAlign(engine::TextAlign::Left);
  card.SetActive(false);

  GameObject& safe = UiFactory::Fill(screen, "Safe");
  safe.AddComponent<SafeArea>().SetKeepToBoard(true);

  // Top row: retry, level, coins, a little in from the board's side walls.
  // The ball icons sit just below it.
  CommonButton& retry =
      UiFactory::Button(safe, "BtnRetry", UiFactory::kBlue, "icon_retry", 0, {0, 1}, {106, -72}, {124, 108});
  retry.OnClick().Add(&view, &GameView::OnBtnRetry_Clicked);
  view.RetryBtnObj = &retry.GetGameObject();

  view.TxLevel = &UiFactory::Label(safe, "TxLevel", 0, 56, {0.5f, 1}, {0, -72}, {420, 100}, UiFactory::kWhite);
  view.TxLevel->SetOutlineColor(UiFactory::kCaptionOutline);
  view.TxCoin = &UiFactory::CoinCounter(safe, "Coins", {1, 1}, {-200, -72}, 300);
  // The pill bumps when coins come in.
  view.TxCoin->GetGameObject().Parent()->AddComponent<engine::Animator>().SetClip(
      "bump", engine::AnimationClip::ScalePulse(0.3f, 0.12f));

  // A second row under the coins, right of the ball icons and of the spawn
  // point: the board below stays clear.
  CommonButton& addBall =
      UiFactory::Button(safe, "BtnAddBall", UiFactory::kGreen, "icon_ball_add", 0, {1, 1}, {-370, -196}, {124, 108});
  addBall.OnClick().Add(&view, &GameView::OnBtnAddBall_Clicked);
  view.ImgAddBallDisable = &UiFactory::GreyOverlay(addBall.GetGameObject());
  UiFactory::VideoBadge(addBall.GetGameObject());
  CommonButton& set =
      UiFactory::Button(safe, "BtnSet", UiFactory::kBlue, "icon_settings", 0, {1, 1}, {-238, -196}, {124, 108});
  set.OnClick().Add(&view, &GameView::OnBtnSet_Clicked);
  CommonButton& store =
      UiFactory::Button(safe, "BtnStore", UiFactory::kOrange, "icon_store", 0, {1, 1}, {-106, -196}, {124, 108});
  store.OnClick().Add(&view, &GameView::OnBtnStore_Clicked);

  // Removing ads is not sold in this game: the button exists for the scene
  // but is kept hidden, since pressing it could do nothing.
  CommonButton& removeAds =
      UiFactory::Button(safe, "BtnRemoveAds", UiFactory::kGrey, "", kRemoveAdsTextId, {1, 1}, {-186, -300}, {320, 96});
  removeAds.OnClick().Add(&view, &GameView::OnBtnRemoveAds_Clicked);
  view.RemoveAdsBtnObj = &removeAds.GetGameObject();
  removeAds.GetGameObject().SetActive(false);

  return screen;
}

void GameView::RegisterCalls() {
  UiFactory::RegisterCall("GameView.OnBtnPlay_Clicked", &GameView::OnBtnPlay_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnRetry_Clicked", &GameView::OnBtnRetry_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnAddBall_Clicked", &GameView::OnBtnAddBall_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnSet_Clicked", &GameView::OnBtnSet_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnStore_Clicked", &GameView::OnBtnStore_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnRemoveAds_Clicked", &GameView::OnBtnRemoveAds_Clicked);
}

void GameView::ShowBox() {
  if (CoverObj) CoverObj->SetActive(true);
  // A level just loaded may bring a kind of piece the player has not met;
  // shown again (back from a menu) the cover keeps its card away.
  const DropGame* game = DropGame::Instance;
  if (Hint) {
    const int level = game ? game->LevelID() : 0;
    if (game && game->CurLevel && level != mHintLevel) {
      mHintLevel = level;
      Hint->ShowFor(&game->CurLevel.Get()->GetGameObject());
    } else {
      Hint->Hide();
    }
  }
  if (RetryBtnObj) RetryBtnObj->SetActive(false);
  OnRewardAdsStateChange();
  RefreshHud();
  UIBoxBase::ShowBox();
}

void GameView::OnEnable() { GameEvent::OnRewardAdsStateChange.Add(this, &GameView::OnRewardAdsStateChange); }

void GameView::OnDisable() { GameEvent::OnRewardAdsStateChange.Remove(this, &GameView::OnRewardAdsStateChange); }

void GameView::Update() {
  if (++mRefreshFrames < kRefreshEveryFrames) return;
  mRefreshFrames = 0;
  RefreshHud();
}

void GameView::RefreshHud() {
  const int level = DropGame::Instance ? DropGame::Instance->LevelID() : 0;
  if (TxLevel && (level != mShownLevel || level == 0)) {  // one shared board may follow another
    mShownLevel = level;
    // A shared board (level 0) by its name.
    TxLevel->SetText(level > 0            ? Model::Instance().Language().GetLanguage(kLevelTextId, level)
                     : DropGame::Instance ? DropGame::Instance->SharedName()
                                          : "");
  }
  const int coin = Model::Instance().Player().PlayerCoin();
  if (TxCoin && coin != mShownCoin) {
    if (coin > mShownCoin && mShownCoin >= 0) {
      if (auto* bump = TxCoin->GetGameObject().Parent()->GetComponent<engine::Animator>()) bump->SetTrigger("bump");
    }
    mShownCoin = coin;
    UiFactory::SetCount(*TxCoin, coin);
  }
}

void GameView::OnRewardAdsStateChange() {
  if (ImgAddBallDisable) ImgAddBallDisable->SetEnabled(!Model::Instance().Ads().RewardAdsReady());
}

void GameView::OnBtnPlay_Clicked() {
  if (CoverObj) CoverObj->SetActive(false);
  if (RetryBtnObj) RetryBtnObj->SetActive(true);
  if (DropGame::Instance) DropGame::Instance->StartGame();
}

void GameView::OnBtnRetry_Clicked() {
  if (DropGame::Instance && DropGame::Instance->GameEnable) engine::StartTask(DropGame::Instance->RestartLevel());
}

// A level already won (its result on the way) takes no more balls: the
// reward would switch the board back on under the result screen. Nor does
// a level still loading, with no ball in hand or in flight: its budget
// would count over the ball, and the video would be watched for nothing.
static bool BoardRefusesABall() {
  const DropGame* game = DropGame::Instance;
  return game && (game->GameResult || (!game->CurBall() && game->LiveBallCount() == 0));
}

void GameView::OnBtnAddBall_Clicked() {
  if (BoardRefusesABall()) return;
  // The reward runs when the video closes, maybe after this panel has been
  // hidden and shown again; it finds the panel afresh.
  Model::Instance().Ads().PlayRewardAdsIfReady([] {
    if (!DropGame::Instance || BoardRefusesABall()) return;
    DropGame::Instance->AddBall();
    if (GameView* view = UiFactory::FindView<GameView>()) view->OnBtnPlay_Clicked();
  });
}

// A won level's result screen comes up two seconds after the last ball; a
// menu opened in between would lie over it, the result's star bursts over
// the menu and its buttons out of reach. The menus wait for the result.
static bool ResultOnItsWay() { return DropGame::Instance && DropGame::Instance->GameResult; }

// The settings and the store open over the board; it waits for them, or
// presses on them would aim and shoot. Coming back shows the cover, whose
// play button resumes.
void GameView::OnBtnSet_Clicked() {
  if (ResultOnItsWay()) return;
  if (DropGame::Instance) DropGame::Instance->PauseGame();
  HideBox();
  if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Setting);
}

void GameView::OnBtnStore_Clicked() {
  if (ResultOnItsWay()) return;
  if (DropGame::Instance) DropGame::Instance->PauseGame();
  HideBox();
  if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Store);
}

void GameView::OnBtnRemoveAds_Clicked() {}
