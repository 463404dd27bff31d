#include "game/ui/GameView.h"

#include <cmath>
#include <utility>
#include <string>

#include "engine/core/Task.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameEvent.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/HintLine.h"
#include "game/share/WinShare.h"
#include "game/ui/CoinFlight.h"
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
constexpr int kNewTextId = 53;          // "New!"
constexpr int kOneMomentTextId = 80;    // "One moment, please!"
constexpr int kAlreadyWonTextId = 81;   // "This level is already won!"
constexpr int kHintTextId = 160;        // "Hint"
constexpr int kHintSearchTextId = 161;  // "Finding a hint…"
constexpr int kHintShownTextId = 162;   // "Aim along the green dots: your aim locks onto them."
constexpr int kNoHintTextId = 163;      // "No hint could be found for this level."
constexpr int kHintRingDots = 12;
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
  CommonButton& play = UiFactory::PlayButton(cover, "BtnPlay", {0, 40});
  // On a plate of its own: the board under the cover differs from level to
  // level, and a star or a pin under the word made it hard to read.
  GameObject& plate = UiFactory::Node(cover, "PlayPlate", {0.5f, 0.5f}, {0, -196}, {400, 124});
  UiFactory::Picture(plate, "toast_bg", true);
  engine::Text& playText =
      UiFactory::Label(plate, "TxPlay", kPlayTextId, 64, {0.5f, 0.5f}, {0, 10}, {380, 100}, UiFactory::kWhite);
  playText.SetOutlineColor(UiFactory::kCaptionOutline);
  play.OnClick().Add(&view, &GameView::OnBtnPlay_Clicked);
  view.CoverObj = &cover;

  // Under the play button: the card that introduces a new kind of piece.
  // Tall enough for a three-line text under its title.
  GameObject& card = UiFactory::Node(cover, "PieceHint", {0.5f, 0.5f}, {0, -440}, {940, 290});
  UiFactory::Picture(card, "panel", true);
  UiFactory::AddPop(card);
  view.Hint = &card.AddComponent<PieceHint>();
  GameObject& tile = UiFactory::Node(card, "Tile", {0, 0.5f}, {130, 0}, {180, 180});
  UiFactory::Picture(tile, "cell", true);
  GameObject& piece = UiFactory::Node(tile, "ImgPiece", {0.5f, 0.5f}, {0, 4}, {130, 130});
  view.Hint->ImgPiece = &piece.AddComponent<engine::Image>();
  view.Hint->ImgPiece->SetRaycastTarget(false);
  view.Hint->ImgPiece->SetPreserveAspect(true);
  view.Hint->TxMark = &UiFactory::Label(piece, "TxMark", 0, 52, {0.5f, 0.5f}, {0, 0}, {130, 130}, UiFactory::kWhite);
  view.Hint->TxMark->SetBold(true);
  view.Hint->TxMark->SetOutlineColor(UiFactory::kCaptionOutline);
  engine::Text& isNew =
      UiFactory::Label(card, "TxNew", kNewTextId, 44, {0, 1}, {575, -48}, {640, 60}, UiFactory::kGold);
  isNew.SetAlign(engine::TextAlign::Left);
  isNew.SetBold(true);
  isNew.SetOutlineColor(UiFactory::kCaptionOutline);
  // From just under the title down to the card's foot.
  view.Hint->TxHint = &UiFactory::Label(card, "TxHint", 0, 38, {0, 0.5f}, {575, -36}, {640, 178});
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
  // One line over the board, the verdict and the share of random wins side
  // by side: a long one shrinks rather than growing onto the tip below.
  view.TxBadge = &UiFactory::Label(safe, "TxBadge", 0, 40, {0.5f, 1}, {0, -285}, {1000, 60}, UiFactory::kGold);
  view.TxBadge->SetOutlineColor(UiFactory::kCaptionOutline);
  view.TxBadge->SetSingleLine(true);
  GameObject& meter = UiFactory::Node(safe, "StarMeter", {0.5f, 1}, {0, -132}, {170, 48});
  for (int i = 0; i < 3; ++i) {
    const engine::Vector2 at{-56.0f + 56.0f * static_cast<float>(i), 0};
    UiFactory::Icon(meter, "Off" + std::to_string(i), "icon_star_off", {0.5f, 0.5f}, at, {46, 46});
    engine::Image& on = UiFactory::Icon(meter, "On" + std::to_string(i), "icon_star_on", {0.5f, 0.5f}, at, {50, 50});
    on.GetGameObject().AddComponent<engine::Animator>().SetClip(UiFactory::kPop,
                                                                engine::AnimationClip::Bounce(14, 0.35f));
    on.GetGameObject().SetActive(false);
    view.StarMeter.push_back(&on.GetGameObject());
  }
  view.TxCoin = &UiFactory::CoinCounter(safe, "Coins", {1, 1}, {-200, -72}, 300);
  // The pill bumps when coins come in, and counts them up.
  view.TxCoin->GetGameObject().Parent()->AddComponent<engine::Animator>().SetClip(
      "bump", engine::AnimationClip::ScalePulse(0.3f, 0.12f));
  view.CoinCount = &view.TxCoin->GetGameObject().AddComponent<CoinCountUp>();
  view.CoinCount->Counter = view.TxCoin;

  // A second row under the coins, right of the ball icons and of the spawn
  // point: the board below stays clear.
  CommonButton& addBall =
      UiFactory::Button(safe, "BtnAddBall", UiFactory::kGreen, "icon_ball_add", 0, {1, 1}, {-370, -196}, {124, 108});
  addBall.OnClick().Add(&view, &GameView::OnBtnAddBall_Clicked);
  view.ImgAddBallDisable = &UiFactory::GreyOverlay(addBall.GetGameObject());
  UiFactory::VideoBadge(addBall.GetGameObject());
  // Under the retry button and the balls to shoot: a hint is for a level
  // the player is stuck on, and stays out of the way until then.
  CommonButton& hint =
      UiFactory::Button(safe, "BtnHint", UiFactory::kGreen, "", kHintTextId, {0, 1}, {140, -320}, {192, 108});
  hint.OnClick().Add(&view, &GameView::OnBtnHint_Clicked);
  view.ImgHintDisable = &UiFactory::GreyOverlay(hint.GetGameObject());
  UiFactory::VideoBadge(hint.GetGameObject());
  for (int i = 0; i < kHintRingDots; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kHintRingDots;
    engine::Image& dot = UiFactory::Icon(hint.GetGameObject(), "Ring" + std::to_string(i), "icon_star_on", {0.5f, 0.5f},
                                         {110 * std::sin(angle), 72 * std::cos(angle)}, {20, 20});
    dot.SetRaycastTarget(false);
    view.HintRing.push_back(&dot);
  }
  view.HintBtnObj = &hint.GetGameObject();
  view.HintBtnObj->SetActive(false);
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
  UiFactory::RegisterCall("GameView.OnBtnHint_Clicked", &GameView::OnBtnHint_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnSet_Clicked", &GameView::OnBtnSet_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnStore_Clicked", &GameView::OnBtnStore_Clicked);
  UiFactory::RegisterCall("GameView.OnBtnRemoveAds_Clicked", &GameView::OnBtnRemoveAds_Clicked);
}

void GameView::ShowBox() {
  mPlayingUnderMenu = false;
  if (CoverObj) CoverObj->SetActive(true);
  // A level just loaded may bring a kind of piece the player has not met;
  // shown again (back from a menu) the cover keeps its card away.
  const DropGame* game = DropGame::Instance;
  const bool unseen = std::exchange(mCardUnseen, false);
  if (Hint) {
    const int level = game ? game->LevelID() : 0;
    if (game && game->CurLevel && level != mHintLevel) {
      mHintLevel = level;
      Hint->ShowFor(&game->CurLevel.Get()->GetGameObject());
    } else if (unseen) {
      Hint->GetGameObject().SetActive(true);
      UiFactory::Pop(&Hint->GetGameObject());
    } else {
      Hint->Hide();
    }
  }
  if (RetryBtnObj) RetryBtnObj->SetActive(false);
  OnRewardAdsStateChange();
  RefreshHud();
  if (CoinCount) CoinCount->ShowNow();
  RefreshStars();
  UIBoxBase::ShowBox();
}

void GameView::ShowCardAgain() { mCardUnseen = true; }

void GameView::ShowBackFromMenu() {
  GameView* view = UiFactory::FindView<GameView>();
  const bool resume = view && view->mPlayingUnderMenu;  // the showing forgets it
  if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Game);
  if (resume) view->OnBtnPlay_Clicked();
}

void GameView::OnEnable() { GameEvent::OnRewardAdsStateChange.Add(this, &GameView::OnRewardAdsStateChange); }

void GameView::OnDisable() { GameEvent::OnRewardAdsStateChange.Remove(this, &GameView::OnRewardAdsStateChange); }

void GameView::Update() {
  RefreshStars();
  RefreshHint();
  if (++mRefreshFrames < kRefreshEveryFrames) return;
  mRefreshFrames = 0;
  RefreshHud();
}

void GameView::RefreshHud() {
  WinShare::Instance().Update();
  const int level = DropGame::Instance ? DropGame::Instance->LevelID() : 0;
  if (TxLevel && (level != mShownLevel || level == 0)) {  // one shared board may follow another
    mShownLevel = level;
    // A shared board (level 0) by its name.
    TxLevel->SetText(level > 0            ? Model::Instance().Language().GetLanguage(kLevelTextId, level)
                     : DropGame::Instance ? DropGame::Instance->SharedName()
                                          : "");
  }
  const std::string& badge = DropGame::Instance ? DropGame::Instance->SharedBadge() : mShownBadge;
  if (TxBadge && badge != mShownBadge) {
    mShownBadge = badge;
    TxBadge->SetText(badge);
  }
  const int coin = Model::Instance().Player().PlayerCoin();
  // A win's coins are saved with the win; the pill takes them when they fly
  // in from its result.
  const DropGame* game = DropGame::Instance;
  const UIManager* ui = UIManager::Instance;
  const bool winOnItsWay = game && game->GameResult && ui && ui->UIResult && !ui->UIResult->ActiveSelf();
  if (coin != mShownCoin && !(winOnItsWay && coin > mShownCoin && mShownCoin >= 0)) {
    if (coin > mShownCoin && mShownCoin >= 0 && CoinCount && !CoinCount->Held()) {
      if (auto* bump = TxCoin->GetGameObject().Parent()->GetComponent<engine::Animator>()) bump->SetTrigger("bump");
    }
    mShownCoin = coin;
    if (CoinCount) {
      CoinCount->SetTarget(coin);
    } else if (TxCoin) {
      UiFactory::SetCount(*TxCoin, coin);
    }
  }
}

void GameView::RefreshStars() {
  const int stars = DropGame::Instance ? DropGame::Instance->CollectStarCount() : 0;
  if (stars == mShownStars) return;
  for (int i = 0; i < static_cast<int>(StarMeter.size()); ++i) {
    engine::GameObject* mark = StarMeter[static_cast<size_t>(i)];
    const bool lit = i < stars;
    if (mark->ActiveSelf() == lit) continue;
    mark->SetActive(lit);
    // A star just touched hops into its slot.
    if (lit) mark->GetComponent<engine::Animator>()->SetTrigger(UiFactory::kPop);
  }
  mShownStars = stars;
}

void GameView::OnRewardAdsStateChange() {
  UiFactory::SetVideoReady(ImgAddBallDisable, Model::Instance().Ads().RewardAdsReady());
  RefreshHint();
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

// A refusal is said, not silent: a button that does nothing reads as broken.
static void SayWhy(int nTextId) {
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(nTextId));
}

void GameView::OnBtnAddBall_Clicked() {
  if (BoardRefusesABall()) {
    SayWhy(DropGame::Instance->GameResult ? kAlreadyWonTextId : kOneMomentTextId);
    return;
  }
  // The reward runs when the video closes, maybe after this panel has been
  // hidden and shown again; it finds the panel afresh.
  Model::Instance().Ads().PlayRewardAdsIfReady([] {
    if (!DropGame::Instance || BoardRefusesABall()) return;
    DropGame::Instance->AddBall();
    if (GameView* view = UiFactory::FindView<GameView>()) view->OnBtnPlay_Clicked();
  });
}

void GameView::RefreshHint() {
  if (!HintBtnObj) return;
  HintLine& hints = HintLine::Instance();
  const bool shown = DropGame::Instance && DropGame::Instance->LevelID() > 0 && hints.Offered() &&
                     (hints.Searching() || hints.CanReveal());
  if (HintBtnObj->ActiveSelf() != shown) HintBtnObj->SetActive(shown);
  if (!shown) return;
  // The ring fills as the search goes, and goes once the line is found.
  const int lit = hints.Searching() ? static_cast<int>(hints.Progress() * kHintRingDots) : -1;
  for (int i = 0; i < static_cast<int>(HintRing.size()); ++i) {
    engine::GameObject& dot = HintRing[static_cast<size_t>(i)]->GetGameObject();
    const bool on = i < lit || (lit >= 0 && i == lit);
    if (dot.ActiveSelf() != (lit >= 0)) dot.SetActive(lit >= 0);
    HintRing[static_cast<size_t>(i)]->SetColor(on ? UiFactory::kWhite : engine::Color{1, 1, 1, 0.3f});
  }
  UiFactory::SetVideoReady(ImgHintDisable, !hints.Searching() && Model::Instance().Ads().RewardAdsReady());
}

void GameView::OnBtnHint_Clicked() {
  HintLine& hints = HintLine::Instance();
  if (hints.Searching()) {
    SayWhy(kHintSearchTextId);
    return;
  }
  if (hints.NoLine()) {
    SayWhy(kNoHintTextId);
    return;
  }
  if (BoardRefusesABall()) {
    SayWhy(DropGame::Instance->GameResult ? kAlreadyWonTextId : kOneMomentTextId);
    return;
  }
  Model::Instance().Ads().PlayRewardAdsIfReady([] { GiveHint(); });
}

void GameView::GiveHint() {
  HintLine& hints = HintLine::Instance();
  if (!DropGame::Instance || !hints.CanReveal()) return;
  hints.Reveal();
  // A board under the cover or the result plays on; the hint is for now.
  if (GameView* view = UiFactory::FindView<GameView>()) view->OnBtnPlay_Clicked();
  if (hints.NeedsRestart()) engine::StartTask(DropGame::Instance->RestartLevel());
  SayWhy(kHintShownTextId);
}

// A won level's result screen comes up a moment after the last ball; a
// menu opened in between would lie over it, the result's star bursts over
// the menu and its buttons out of reach. The menus wait for the result.
static bool ResultOnItsWay() { return DropGame::Instance && DropGame::Instance->GameResult; }

// The settings and the store open over the board; it waits for them, or
// presses on them would aim and shoot. Coming back (ShowBackFromMenu)
// resumes play that had begun.
void GameView::OpenMenu(UIBoxType eMenu) {
  if (ResultOnItsWay()) {
    SayWhy(kOneMomentTextId);
    return;
  }
  const bool playing = CoverObj && !CoverObj->ActiveSelf();
  if (DropGame::Instance) DropGame::Instance->PauseGame();
  HideBox();
  mPlayingUnderMenu = playing;
  if (UIManager::Instance) UIManager::Instance->ShowBox(eMenu);
}

void GameView::OnBtnSet_Clicked() { OpenMenu(UIBoxType::Setting); }

void GameView::OnBtnStore_Clicked() { OpenMenu(UIBoxType::Store); }

void GameView::OnBtnRemoveAds_Clicked() {}
