#include "game/ui/ResultView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/core/GameConst.h"
#include "game/core/GameEvent.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/TargetBox.h"
#include "game/play/UnitManager.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CommonButton.h"
#include "game/ui/GameView.h"
#include "game/ui/SafeArea.h"
#include "game/ui/LevelView.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

namespace {
constexpr int kRetryTextId = 2;
constexpr int kNextLevelTextId = 3;
constexpr int kSkipTextId = 4;
// "Level {0}": the panel names the level the same way, in every language.
constexpr int kLevelFormatId = 32;
constexpr int kAddBallTextId = 6;
constexpr int kTripleTextId = 7;
constexpr int kWinTitleId = 16;
constexpr int kFailTitleId = 17;
constexpr int kEndingTextId = 60;     // "You beat all {0} levels!"
constexpr int kEndingTitleId = 73;    // "Congratulations!"
constexpr int kPlayAgainTextId = 74;  // "Play again from level 1"
// The fail panel's lines, by how close the attempt came.
constexpr int kFailOneAwayId = 70;  // "So close! Just one more ball."
constexpr int kFailHintId = 37;     // "Almost! Try again."
constexpr int kFailHalfwayId = 71;  // "Good start! Try another way down."
constexpr int kFailNoneInId = 72;   // "None went in. Try a new angle!"
constexpr int kStarCount = 3;

std::string CoinText(int nCoins) { return "+ " + std::to_string(nCoins); }

// The coin row: the coin, a gap and the count, centred as one on the panel
// whatever the count's length. The count's width is estimated from its
// characters in the bold face (digits are of one width there, "+ " about
// 0.8 of the size), since labels are measured only where they are drawn.
constexpr float kCoinRowWidth = 440;
constexpr float kCoinIconWidth = 110;
constexpr float kCoinGap = 20;
constexpr float kCoinFontSize = 84;

}  // namespace

void ResultView::ShowCoinCount(int nCoins) {
  if (!TxCoinCount) return;
  engine::Text& label = *TxCoinCount;
  const std::string text = CoinText(nCoins);
  label.SetText(text);
  GameObject* row = label.GetGameObject().Parent();
  auto* rect = row ? row->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const float digits = static_cast<float>(text.size() - 2);
  const float used = kCoinIconWidth + kCoinGap + label.FontSize() * (0.8f + 0.58f * digits);
  rect->SetAnchoredPosition({std::max(0.0f, (kCoinRowWidth - used) / 2), rect->AnchoredPosition().y});
}

namespace {

DropGame* Game() { return DropGame::Instance; }

// Where a mark on the interface lies in the world, for the burst over it.
// Laid out afresh: a mark switched on since the last drawing (or in a run
// that never draws) has no rectangle yet.
engine::Vector3 WorldPositionOf(const GameObject& rObject) {
  const auto* rect = rObject.GetComponent<engine::RectTransform>();
  engine::Camera* camera = engine::Camera::Main();
  if (!rect || !camera) return rObject.GetTransform().Position();
  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(rObject.GetScene(), laidOut);
  const engine::Rect r = rect->ScreenRect();
  engine::Vector3 world = camera->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
  world.z = 0;
  return world;
}
}  // namespace

GameObject& ResultView::Build(GameObject& rCanvas) {
  GameObject& screen = UiFactory::Screen(rCanvas, "ResultView", true);
  auto& view = screen.AddComponent<ResultView>();
  GameObject& safe = UiFactory::Fill(screen, "Safe");
  safe.AddComponent<SafeArea>();

  // The win panel: title, level, stars, coins, then the multiplier and next.
  GameObject& win = UiFactory::Panel(safe, "WinObj", {0, 40}, {920, 1180});
  UiFactory::Banner(win, kWinTitleId);
  view.TxLevel = &UiFactory::Label(win, "TxLevel", 0, 60, {0.5f, 1}, {0, -190}, {760, 90});
  const float starX[kStarCount] = {-230, 0, 230};
  const float starY[kStarCount] = {-370, -330, -370};
  for (int i = 0; i < kStarCount; ++i) {
    const float size = i == 1 ? 230.0f : 190.0f;
    GameObject& slot = UiFactory::Node(win, "Star" + std::to_string(i), {0.5f, 1}, {starX[i], starY[i]}, {size, size});
    UiFactory::Icon(slot, "Off", "icon_star_off", {0.5f, 0.5f}, {0, 0}, {size, size});
    engine::Image& on = UiFactory::Icon(slot, "On", "icon_star_on", {0.5f, 0.5f}, {0, 0}, {size, size});
    UiFactory::AddPop(on.GetGameObject());
    on.GetGameObject().SetActive(false);
    view.StarObjs.push_back(&on.GetGameObject());
  }
  GameObject& coins = UiFactory::Node(win, "Coins", {0.5f, 1}, {0, -570}, {kCoinRowWidth, 120});
  UiFactory::Icon(coins, "Coin", "icon_coin", {0, 0.5f}, {kCoinIconWidth / 2, 0}, {kCoinIconWidth, kCoinIconWidth});
  const float textLeft = kCoinIconWidth + kCoinGap, textWidth = kCoinRowWidth - textLeft;
  view.TxCoinCount = &UiFactory::Label(coins, "TxCoinCount", 0, kCoinFontSize, {0, 0.5f}, {textLeft + textWidth / 2, 0},
                                       {textWidth, 120}, UiFactory::kGold);
  view.TxCoinCount->SetOutlineColor(UiFactory::kInk);
  view.TxCoinCount->SetAlign(engine::TextAlign::Left);

  CommonButton& multiple = UiFactory::Button(win, "BtnMultiple", UiFactory::kGreen, "icon_video", kTripleTextId,
                                             {0.5f, 0}, {0, 330}, {640, 132});
  multiple.OnClick().Add(&view, &ResultView::OnBtnMultiple_Clicked);
  view.ImgMultipleDisable = &UiFactory::GreyOverlay(multiple.GetGameObject());
  view.MultipleBtnObj = &multiple.GetGameObject();
  UiFactory::AddPop(multiple.GetGameObject());

  CommonButton& next = UiFactory::Button(win, "BtnNextLevel", UiFactory::kBlue, "icon_arrow_right", kNextLevelTextId,
                                         {0.5f, 0}, {70, 150}, {500, 132});
  next.OnClick().Add(&view, &ResultView::OnBtnNextLevel_Clicked);
  view.NextLevelBtnObj = &next.GetGameObject();
  UiFactory::AddPop(next.GetGameObject());
  CommonButton& winRetry =
      UiFactory::Button(win, "BtnRetry", UiFactory::kOrange, "icon_retry", 0, {0.5f, 0}, {-270, 150}, {132, 132});
  winRetry.OnClick().Add(&view, &ResultView::OnRetry_Clicked);
  UiFactory::AddPop(win);
  view.WinObj = &win;

  // The ending, after the last level.
  GameObject& ending = UiFactory::Panel(safe, "EndingObj", {0, 40}, {920, 1180});
  UiFactory::Banner(ending, kEndingTitleId);
  GameObject& trophy = UiFactory::Node(ending, "ImgTrophy", {0.5f, 1}, {0, -330}, {320, 320});
  UiFactory::Picture(trophy, "icon_trophy");
  UiFactory::AddPop(trophy);
  view.TxEnding = &UiFactory::Label(ending, "TxEnding", 0, 60, {0.5f, 1}, {0, -560}, {820, 100});
  GameObject& totals = UiFactory::Node(ending, "Totals", {0.5f, 1}, {0, -700}, {800, 120});
  UiFactory::Icon(totals, "Star", "icon_star_on", {0, 0.5f}, {130, 0}, {110, 110});
  view.TxEndingStars = &UiFactory::Label(totals, "TxStars", 0, 64, {0, 0.5f}, {330, 0}, {260, 110}, UiFactory::kGold);
  view.TxEndingStars->SetOutlineColor(UiFactory::kInk);
  view.TxEndingStars->SetAlign(engine::TextAlign::Left);
  UiFactory::Icon(totals, "Coin", "icon_coin", {0, 0.5f}, {530, 0}, {100, 100});
  view.TxEndingCoins = &UiFactory::Label(totals, "TxCoins", 0, 64, {0, 0.5f}, {710, 0}, {240, 110}, UiFactory::kGold);
  view.TxEndingCoins->SetOutlineColor(UiFactory::kInk);
  view.TxEndingCoins->SetAlign(engine::TextAlign::Left);
  CommonButton& again = UiFactory::Button(ending, "BtnPlayAgain", UiFactory::kGreen, "icon_retry", kPlayAgainTextId,
                                          {0.5f, 0}, {0, 170}, {720, 140});
  again.OnClick().Add(&view, &ResultView::OnBtnPlayAgain_Clicked);
  UiFactory::AddPop(ending);
  view.EndingObj = &ending;

  // The fail panel: title, a word of comfort, three ways on.
  GameObject& fail = UiFactory::Panel(safe, "FailObj", {0, 40}, {920, 1000});
  UiFactory::Banner(fail, kFailTitleId);
  view.TxFailHint = &UiFactory::Label(fail, "TxHint", 0, 54, {0.5f, 1}, {0, -250}, {780, 160});
  CommonButton& addBall = UiFactory::Button(fail, "BtnAddBallRetry", UiFactory::kGreen, "icon_ball_add", kAddBallTextId,
                                            {0.5f, 0}, {0, 520}, {640, 132});
  addBall.OnClick().Add(&view, &ResultView::OnAddBallTetry_Clicked);
  view.ImgAddBallDisable = &UiFactory::GreyOverlay(addBall.GetGameObject());
  UiFactory::VideoBadge(addBall.GetGameObject());
  CommonButton& skip =
      UiFactory::Button(fail, "BtnSkip", UiFactory::kOrange, "icon_skip", kSkipTextId, {0.5f, 0}, {0, 350}, {640, 132});
  skip.OnClick().Add(&view, &ResultView::OnSkip_Clicked);
  view.ImgSkipDisable = &UiFactory::GreyOverlay(skip.GetGameObject());
  UiFactory::VideoBadge(skip.GetGameObject());
  CommonButton& retry = UiFactory::Button(fail, "BtnRetry", UiFactory::kBlue, "icon_retry", kRetryTextId, {0.5f, 0},
                                          {0, 180}, {640, 132});
  retry.OnClick().Add(&view, &ResultView::OnRetry_Clicked);
  UiFactory::AddPop(fail);
  view.FailObj = &fail;

  return screen;
}

void ResultView::RegisterCalls() {
  UiFactory::RegisterCall("ResultView.OnBtnNextLevel_Clicked", &ResultView::OnBtnNextLevel_Clicked);
  UiFactory::RegisterCall("ResultView.OnRetry_Clicked", &ResultView::OnRetry_Clicked);
  UiFactory::RegisterCall("ResultView.OnBtnMultiple_Clicked", &ResultView::OnBtnMultiple_Clicked);
  UiFactory::RegisterCall("ResultView.OnAddBallTetry_Clicked", &ResultView::OnAddBallTetry_Clicked);
  UiFactory::RegisterCall("ResultView.OnSkip_Clicked", &ResultView::OnSkip_Clicked);
  UiFactory::RegisterCall("ResultView.OnBtnPlayAgain_Clicked", &ResultView::OnBtnPlayAgain_Clicked);
}

void ResultView::CloseMenusOverTheBoard() {
  UIManager* ui = UIManager::Instance;
  if (!ui) return;
  bool closed = false;
  if (ui->UIStore && ui->UIStore->ActiveSelf()) {
    if (auto* store = ui->UIStore->GetComponent<StoreView>()) store->OnBtnClose_Clicked();  // puts the chosen skin on
    closed = true;
  }
  for (engine::GameObject* menu : {ui->UILevel, ui->UISet}) {
    if (!menu || !menu->ActiveSelf()) continue;
    if (auto* box = menu->GetComponent<UIBoxBase>()) box->HideBox();
    closed = true;
  }
  // The level select's question about leaving the attempt goes with it: its
  // answer would load a level under this result, or bring the grid back over it.
  if (auto* level = ui->UILevel ? ui->UILevel->GetComponent<LevelView>() : nullptr) {
    closed = level->WithdrawLeaveQuestion() || closed;
  }
  if (!closed) return;
  ui->ShowBox(UIBoxType::Game);
  // Back in the look it had when the menu was opened (a level only ends once
  // play has begun), so a retry resumes at once as it does from the board.
  if (auto* game = ui->UIGame ? ui->UIGame->GetComponent<GameView>() : nullptr) {
    if (game->CoverObj) game->CoverObj->SetActive(false);
    if (game->RetryBtnObj) game->RetryBtnObj->SetActive(true);
  }
}

void ResultView::ShowBox() {
  CloseMenusOverTheBoard();
  const bool won = Game() && Game()->GameResult;
  const int last = GameConst::Instance ? GameConst::Instance->MaxLevel : 0;
  const bool ending = won && last > 0 && Game()->LevelID() == last;
  if (WinObj) WinObj->SetActive(won && !ending);
  if (EndingObj) EndingObj->SetActive(ending);
  if (FailObj) FailObj->SetActive(!won);
  OnRewardAdsStateChange();
  if (!won && TxFailHint && Game() && Game()->CurLevel && Game()->CurLevel->Target) {
    const TargetBox& target = *Game()->CurLevel->Target;
    TxFailHint->SetText(
        Model::Instance().Language().GetLanguage(FailHintFor(target.TargetNumber, target.GetTargetNumber())));
  }
  if (won) {
    ++mWinCount;
    if (TxLevel)
      TxLevel->SetText(Game()->PlayingShared()
                           ? Game()->SharedName()
                           : Model::Instance().Language().GetLanguage(kLevelFormatId, Game()->LevelID()));
    ShowCoinCount(Game()->CollectCoinCount());
  }
  if (ending) ShowEnding(last);
  UIBoxBase::ShowBox();
  UiFactory::Pop(ending ? EndingObj : won ? WinObj : FailObj);
  // The reveal belongs to this screen: hiding the screen ends it, so a
  // reveal cut short can never light stars or buttons of a later showing.
  // It starts once the screen is on (a routine needs a live object); up to
  // its first wait it runs inside this call all the same.
  if (mReveal) StopRoutine(mReveal);
  mRevealing = false;
  if (won) FlyCoinsIn(Game()->CollectCoinCount());
  if (!won || ending) return;
  // Shown again over itself, the reveal starts from no stars.
  for (GameObject* star : StarObjs) {
    if (star) star->SetActive(false);
  }
  mReveal = StartRoutine(SuccessProcess());
}

void ResultView::ShowEnding(int nLevels) {
  const LanguageModel& language = Model::Instance().Language();
  const PlayerModel& player = Model::Instance().Player();
  int stars = 0;
  for (int level = 1; level <= nLevels; ++level) stars += player.GetLevelStar(level);
  if (TxEnding) TxEnding->SetText(language.GetLanguage(kEndingTextId, nLevels));
  if (TxEndingStars) TxEndingStars->SetText(std::to_string(stars) + "/" + std::to_string(nLevels * kStarCount));
  if (TxEndingCoins) TxEndingCoins->SetText(std::to_string(player.PlayerCoin()));
  if (EndingObj) {
    if (GameObject* trophy = EndingObj->FindChild("ImgTrophy")) UiFactory::Pop(trophy);
  }
  // The biggest moment of the game gets the stars' burst and sound.
  if (UnitManager::Instance && EndingObj) {
    if (GameObject* trophy = EndingObj->FindChild("ImgTrophy"))
      engine::StartTask(UnitManager::Instance->CollectStarParticle(WorldPositionOf(*trophy)));
  }
}

void ResultView::FlyCoinsIn(int nCoins) {
  if (nCoins <= 0 || !CoinFlight::Instance || !TxCoinCount) return;
  GameView* game = UiFactory::FindView<GameView>();
  const GameObject* from = TxCoinCount->GetGameObject().Parent();
  const auto* rect = from ? from->GetComponent<engine::RectTransform>() : nullptr;
  // From the ending, whose own coin count is in another panel, they come from its middle.
  if (EndingObj && EndingObj->ActiveSelf()) rect = EndingObj->GetComponent<engine::RectTransform>();
  if (game && game->CoinCount && rect) CoinFlight::Instance->Launch(*rect, *game->CoinCount, 2 + nCoins / 5);
}

void ResultView::OnBtnPlayAgain_Clicked() {
  HideBox();
  // The win already stored level 1 as the one to play; the level select keeps every star.
  if (Game()) Game()->LoadNextLevel();
}

void ResultView::HideBox() {
  mRevealing = false;
  for (GameObject* star : StarObjs) {
    if (star) star->SetActive(false);
  }
  UIBoxBase::HideBox();
}

engine::Task ResultView::SuccessProcess() {
  // The coins shown were credited with the win itself (DropGame::OnGameSuccess).
  if (MultipleBtnObj) MultipleBtnObj->SetActive(false);
  if (NextLevelBtnObj) NextLevelBtnObj->SetActive(false);
  int stars = Game() ? Game()->CollectStarCount() : 0;
  if (stars > static_cast<int>(StarObjs.size())) stars = static_cast<int>(StarObjs.size());
  mRevealing = true;
  mRevealStars = stars;
  mBurstStars = 0;
  for (int i = 0; i < stars; ++i) {
    GameObject* star = StarObjs[static_cast<size_t>(i)];
    if (star) star->SetActive(true);
    UiFactory::Pop(star);
    co_await engine::WaitSeconds(kStarSeconds);
    if (star && UnitManager::Instance)
      engine::StartTask(UnitManager::Instance->CollectStarParticle(WorldPositionOf(*star)));
    mBurstStars = i + 1;
  }
  co_await engine::WaitSeconds(kNextLevelSeconds);
  EndReveal();
}

void ResultView::SkipReveal() {
  if (!mRevealing) return;
  if (mReveal) StopRoutine(mReveal);
  EndReveal();
}

void ResultView::EndReveal() {
  mRevealing = false;
  for (int i = mBurstStars; i < mRevealStars; ++i) {
    GameObject* star = StarObjs[static_cast<size_t>(i)];
    if (!star) continue;
    if (!star->ActiveSelf()) {
      star->SetActive(true);
      UiFactory::Pop(star);
    }
    if (UnitManager::Instance) engine::StartTask(UnitManager::Instance->CollectStarParticle(WorldPositionOf(*star)));
  }
  mBurstStars = mRevealStars;
  // The offer comes with the way on, never before it; a shared board, which
  // pays no coins, has none to triple.
  if (!(Game() && Game()->PlayingShared())) {
    if (MultipleBtnObj) MultipleBtnObj->SetActive(true);
    UiFactory::Pop(MultipleBtnObj);
  }
  if (NextLevelBtnObj) NextLevelBtnObj->SetActive(true);
  UiFactory::Pop(NextLevelBtnObj);
  OfferRating(mRevealStars);
}

// A tap anywhere while the stars count up shows them all: a player who has
// seen enough is not kept waiting for the buttons.
void ResultView::Update() {
  if (mRevealing && engine::Input::PointerDown()) SkipReveal();
}

int ResultView::FailHintFor(int nWanted, int nLeft) {
  if (nLeft == 1) return kFailOneAwayId;
  if (nLeft >= nWanted) return kFailNoneInId;
  if (nLeft * 2 <= nWanted) return kFailHintId;
  return kFailHalfwayId;
}

// Once ever: whether the player rates or closes it, the prompt does not
// come back.
void ResultView::OfferRating(int nStars) {
  PlayerModel& player = Model::Instance().Player();
  if (nStars < 3 || !Game() || Game()->LevelID() < kRateFromLevel) return;
  if (player.RateComplete() || player.RatePromptShown()) return;
  player.SetRatePromptShown(true);
  if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Rate);
}

void ResultView::OnEnable() { GameEvent::OnRewardAdsStateChange.Add(this, &ResultView::OnRewardAdsStateChange); }

void ResultView::OnDisable() { GameEvent::OnRewardAdsStateChange.Remove(this, &ResultView::OnRewardAdsStateChange); }

void ResultView::OnRewardAdsStateChange() {
  const bool ready = Model::Instance().Ads().RewardAdsReady();
  for (engine::Image* veil : {ImgMultipleDisable, ImgAddBallDisable, ImgSkipDisable})
    UiFactory::SetVideoReady(veil, ready);
}

void ResultView::OnBtnNextLevel_Clicked() {
  HideBox();
  if (Game()) Game()->LoadNextLevel();
}

void ResultView::OnRetry_Clicked() {
  HideBox();
  if (Game()) engine::StartTask(Game()->RestartLevel());
}

void ResultView::OnBtnMultiple_Clicked() {
  // The coins of this win, fixed now: the reward runs when the video
  // closes, and the ad service may report a close more than once. Each win
  // is tripled once, and never with the coins of a later attempt.
  const int win = mWinCount;
  const int coins = Game() ? Game()->CollectCoinCount() : 0;
  Model::Instance().Ads().PlayRewardAdsIfReady([win, coins] {
    ResultView* view = UiFactory::FindView<ResultView>();
    if (!view || view->mMultipliedWin == win || view->mWinCount != win) return;
    view->mMultipliedWin = win;
    view->ShowCoinCount(coins * 3);
    if (view->MultipleBtnObj) view->MultipleBtnObj->SetActive(false);
    PlayerModel& player = Model::Instance().Player();
    player.AddPlayerCoin(coins * 2);
    view->FlyCoinsIn(coins * 2);
    // Coins coming in sound as they do when a ball reaches a full target.
    if (coins > 0) engine::Services::Audio().Play("Coin");
  });
}

void ResultView::OnAddBallTetry_Clicked() {
  Model::Instance().Ads().PlayRewardAdsIfReady([] {
    if (ResultView* view = UiFactory::FindView<ResultView>()) view->HideBox();
    if (Game()) engine::StartTask(Game()->AddBallRestartLevel());
  });
}

void ResultView::OnSkip_Clicked() {
  Model::Instance().Ads().PlayRewardAdsIfReady([] {
    if (ResultView* view = UiFactory::FindView<ResultView>()) view->HideBox();
    if (!Game()) return;
    // A skipped level counts as passed for the level select: the level it
    // moves on to is reached, or the select would show the level being
    // played as locked and refuse to restart it.
    PlayerModel& player = Model::Instance().Player();
    const int next = Game()->LevelID() + 1;
    if (GameConst::Instance && next <= GameConst::Instance->MaxLevel && next > player.MaxLevel())
      player.SetMaxLevel(next);
    Game()->LoadNextLevel();
  });
}
