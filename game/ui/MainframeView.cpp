#include "game/ui/MainframeView.h"

#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/share/DailyPlay.h"
#include "game/ui/CommonButton.h"
#include "game/ui/GameView.h"
#include "game/ui/PieceHint.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

namespace {
constexpr int kPlayTextId = 1;
constexpr int kStoreTextId = 10;
constexpr int kSettingsTextId = 11;
constexpr int kLevelsTextId = 15;
constexpr int kLevelTextId = 32;  // "Level {0}"
constexpr int kDailyTextId = 140;
constexpr int kStreakTextId = 141;  // "Daily streak: {0}"
constexpr int kResultTextId = 143;  // "Copy my result"
constexpr int kCopiedTextId = 144;
// The daily button's place: centred alone, to the left beside the result's
// (as built: the layout checks see both).
constexpr engine::Vector2 kDailyAlone{0, -760}, kDailyBeside{-170, -760};

// A round button with its caption under it: the three ways off the home screen.
CommonButton& WayOff(GameObject& rParent, MainframeView& rView, const std::string& rName, const char* pStyle,
                     const std::string& rIcon, int nCaptionId, float rX, void (MainframeView::*pHandler)()) {
  CommonButton& button = UiFactory::Button(rParent, rName, pStyle, rIcon, 0, {0.5f, 0.5f}, {rX, -470}, {190, 170});
  button.OnClick().Add(&rView, pHandler);
  engine::Text& caption = UiFactory::Label(rParent, rName + "Caption", nCaptionId, 44, {0.5f, 0.5f}, {rX, -600},
                                           {320, 70}, UiFactory::kWhite);
  caption.SetOutlineColor(UiFactory::kCaptionOutline);
  caption.SetSingleLine(true);
  return button;
}
}  // namespace

GameObject& MainframeView::Build(GameObject& rCanvas) {
  GameObject& screen = UiFactory::Screen(rCanvas, "MainframeView", true);
  // Darker than a menu's veil: the board is only glimpsed, and the panel
  // waiting under it does not compete with the home screen's own buttons.
  screen.GetComponent<engine::Image>()->SetColor({UiFactory::kDim.r, UiFactory::kDim.g, UiFactory::kDim.b, 0.86f});
  auto& view = screen.AddComponent<MainframeView>();
  GameObject& safe = UiFactory::Fill(screen, "Safe");
  // Kept to the board as the panel is, so its play lies right over the panel's.
  safe.AddComponent<SafeArea>().SetKeepToBoard(true);

  GameObject& logo = UiFactory::Node(safe, "ImgLogo", {0.5f, 0.5f}, {0, 560}, {690, 470});
  UiFactory::Picture(logo, "logo").SetPreserveAspect(true);
  // The logo settles in with a little hop.
  auto& hop = logo.AddComponent<engine::Animator>();
  hop.SetClip("idle", engine::AnimationClip::Bounce(24, 0.9f));
  hop.SetTrigger("idle");

  CommonButton& play = UiFactory::PlayButton(safe, "BtnHomePlay", {0, 40});
  play.OnClick().Add(&view, &MainframeView::OnBtnPlay_Clicked);
  engine::Text& playText =
      UiFactory::Label(safe, "TxPlay", kPlayTextId, 72, {0.5f, 0.5f}, {0, -190}, {800, 100}, UiFactory::kWhite);
  playText.SetOutlineColor(UiFactory::kCaptionOutline);
  view.TxLevel = &UiFactory::Label(safe, "TxLevel", 0, 48, {0.5f, 0.5f}, {0, -275}, {800, 70}, UiFactory::kGold);
  view.TxLevel->SetOutlineColor(UiFactory::kCaptionOutline);

  WayOff(safe, view, "BtnLevel", UiFactory::kBlue, "icon_levels", kLevelsTextId, -300,
         &MainframeView::OnBtnLevel_Clicked);
  WayOff(safe, view, "BtnStore", UiFactory::kOrange, "icon_store", kStoreTextId, 0, &MainframeView::OnBtnStore_Clicked);
  WayOff(safe, view, "BtnSet", UiFactory::kBlue, "icon_settings", kSettingsTextId, 300,
         &MainframeView::OnBtnSet_Clicked);

  CommonButton& daily = UiFactory::Button(safe, "BtnDaily", UiFactory::kGreen, "icon_star_on", kDailyTextId,
                                          {0.5f, 0.5f}, kDailyBeside, {520, 130});
  daily.OnClick().Add(&view, &MainframeView::OnBtnDaily_Clicked);
  view.BtnDailyObj = &daily.GetGameObject();
  CommonButton& result = UiFactory::Button(safe, "BtnDailyResult", UiFactory::kBlue, "", kResultTextId, {0.5f, 0.5f},
                                           {290, -760}, {300, 130});
  result.OnClick().Add(&view, &MainframeView::OnBtnResult_Clicked);
  view.BtnResultObj = &result.GetGameObject();
  view.TxStreak = &UiFactory::Label(safe, "TxStreak", 0, 42, {0.5f, 0.5f}, {0, -868}, {800, 60}, UiFactory::kGold);
  view.TxStreak->SetOutlineColor(UiFactory::kCaptionOutline);
  return screen;
}

void MainframeView::RegisterCalls() {
  UiFactory::RegisterCall("MainframeView.OnBtnPlay_Clicked", &MainframeView::OnBtnPlay_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnLevel_Clicked", &MainframeView::OnBtnLevel_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnStore_Clicked", &MainframeView::OnBtnStore_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnSet_Clicked", &MainframeView::OnBtnSet_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnDaily_Clicked", &MainframeView::OnBtnDaily_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnResult_Clicked", &MainframeView::OnBtnResult_Clicked);
}

void MainframeView::ShowBox() {
  const int level = DropGame::Instance ? DropGame::Instance->LevelID() : 0;
  if (TxLevel) TxLevel->SetText(level > 0 ? Model::Instance().Language().GetLanguage(kLevelTextId, level) : "");
  const int streak = DailyPlay::Streak();
  if (TxStreak) TxStreak->SetText(streak > 0 ? Model::Instance().Language().GetLanguage(kStreakTextId, streak) : "");
  const bool won = !DailyPlay::TodaysResult().empty();
  if (BtnResultObj) BtnResultObj->SetActive(won);
  if (auto* place = BtnDailyObj ? BtnDailyObj->GetComponent<engine::RectTransform>() : nullptr)
    place->SetAnchoredPosition(won ? kDailyBeside : kDailyAlone);
  // The panel under it may hold a piece card; it would show through.
  GameView* game = UiFactory::FindView<GameView>();
  mHeldHint = nullptr;
  engine::GameObject* hint = game && game->Hint ? &game->Hint->GetGameObject() : nullptr;
  if (hint && hint->ActiveSelf()) {
    hint->SetActive(false);
    mHeldHint = hint;
  }
  UIBoxBase::ShowBox();
}

void MainframeView::OnBtnPlay_Clicked() {
  HideBox();
  // A new kind of piece is introduced before the first shot: the panel's
  // cover stays up with its card, and its own play starts the board.
  if (GiveCardBack()) return;
  // The panel's own play: its cover down, its retry up, the board on.
  if (GameView* game = UiFactory::FindView<GameView>()) {
    game->OnBtnPlay_Clicked();
  } else if (DropGame::Instance) {
    DropGame::Instance->StartGame();
  }
}

bool MainframeView::GiveCardBack() {
  if (!mHeldHint) return false;
  mHeldHint->SetActive(true);
  UiFactory::Pop(mHeldHint);
  mHeldHint = nullptr;
  return true;
}

void MainframeView::OpenMenu(UIBoxType eType) {
  HideBox();
  // The player never saw the card it kept away: the panel's cover shows it
  // when the menu closes to it.
  if (mHeldHint) {
    if (GameView* game = UiFactory::FindView<GameView>()) game->ShowCardAgain();
    mHeldHint = nullptr;
  }
  if (UIManager::Instance) UIManager::Instance->ShowBox(eType);
}

void MainframeView::OnBtnLevel_Clicked() { OpenMenu(UIBoxType::Level); }

void MainframeView::OnBtnStore_Clicked() { OpenMenu(UIBoxType::Store); }

void MainframeView::OnBtnSet_Clicked() { OpenMenu(UIBoxType::Setting); }

void MainframeView::OnBtnDaily_Clicked() {
  HideBox();
  DailyPlay::Start();
}

void MainframeView::OnBtnResult_Clicked() {
  const std::string code = DailyPlay::TodaysResult();
  if (code.empty()) return;
  engine::Services::Device().SetClipboardText(code);
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kCopiedTextId));
}
