#include "game/ui/LevelView.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConst.h"
#include "game/core/ScriptCalls.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/ui/GameView.h"
#include "game/ui/LevelBtn.h"
#include "game/ui/MessageBoxView.h"
#include "game/ui/CommonButton.h"
#include "game/ui/PanelFit.h"
#include "game/ui/SharedBoardsView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;
using engine::Vector2;

namespace {

int MaxLevel() {
  static const GameConst defaults;
  return (GameConst::Instance ? *GameConst::Instance : defaults).MaxLevel;
}

// Language table ids of the screen's title ("Levels") and of the question
// before leaving a level under way.
constexpr int kTitleTextId = 15;
constexpr int kLeaveTextId = 54;

// The grid: four columns of buttons, four rows to a page.
constexpr Vector2 kButtonSize{188, 212};
constexpr Vector2 kButtonSpacing{28, 28};

// One level button: a cell with the number, three star slots under it and
// a lock over it.
engine::Template LevelButtonTemplate() {
  return engine::Template("LevelBtn", [](GameObject& rRoot) {
    rRoot.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {}, kButtonSize);
    engine::Image& bg = UiFactory::Picture(rRoot, "cell", true);
    bg.SetRaycastTarget(true);
    auto& button = rRoot.AddComponent<CommonButton>();
    auto& level = rRoot.AddComponent<LevelBtn>();
    level.ImgBg = &bg;
    level.TxLevelID = &UiFactory::Label(rRoot, "TxLevelID", 0, 76, {0.5f, 0.5f}, {0, 26}, {170, 100});
    for (int j = 0; j < 3; ++j) {
      const Vector2 at{static_cast<float>(j - 1) * 52, -62};
      level.ImgStarSlots.push_back(
          &UiFactory::Icon(rRoot, "StarSlot" + std::to_string(j), "icon_star_off", {0.5f, 0.5f}, at, {50, 50}));
      level.ImgLevelStars.push_back(
          &UiFactory::Icon(rRoot, "Star" + std::to_string(j), "icon_star_on", {0.5f, 0.5f}, at, {50, 50}));
    }
    GameObject& frame = UiFactory::Fill(rRoot, "ImgCurrent", -10, -10, -10, -10);
    level.ImgCurrent = &UiFactory::Picture(frame, "cell_select", true);
    // In the stars' place under the number, clear of the digits.
    level.ImgLock = &UiFactory::Icon(rRoot, "ImgLock", "icon_lock", {0.5f, 0.5f}, {0, -58}, {72, 72});
    button.OnClick().Add(&level, &LevelBtn::OnBtn_Clicked);
  });
}

// The message box, when it is up.
MessageBoxView* ShownMessageBox() {
  UIManager* ui = UIManager::Instance;
  if (!ui || !ui->UIMessageBox || !ui->UIMessageBox->ActiveSelf()) return nullptr;
  return ui->UIMessageBox->GetComponent<MessageBoxView>();
}

}  // namespace

GameObject& LevelView::Build(GameObject& rCanvas) {
  GameObject& screen = UiFactory::Screen(rCanvas, "UILevel", true);
  auto& view = screen.AddComponent<LevelView>();
  GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {980, 1420});
  panel.AddComponent<PanelFit>();
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &LevelView::OnBtnClose_Clicked);

  const int rows = kPageSize / kColumns;
  const Vector2 grid{kColumns * kButtonSize.x + (kColumns - 1) * kButtonSpacing.x,
                     rows * kButtonSize.y + (rows - 1) * kButtonSpacing.y};
  view.LevelBtnContainer = &UiFactory::Node(panel, "LevelBtnContainer", {0.5f, 0.5f}, {0, 60}, grid);
  view.LevelBtnObj = LevelButtonTemplate();

  CommonButton& pre =
      UiFactory::Button(panel, "PreBtn", UiFactory::kBlue, "icon_arrow_left", 0, {0.5f, 0}, {-300, 130}, {200, 130});
  pre.OnClick().Add(&view, &LevelView::OnPreBtn_Clicked);
  view.PreBtnObj = &pre.GetGameObject();
  CommonButton& next =
      UiFactory::Button(panel, "NextBtn", UiFactory::kBlue, "icon_arrow_right", 0, {0.5f, 0}, {300, 130}, {200, 130});
  next.OnClick().Add(&view, &LevelView::OnNextBtn_Clicked);
  view.NextBtnObj = &next.GetGameObject();
  view.TxPage = &UiFactory::Label(panel, "TxPage", 0, 56, {0.5f, 0}, {0, 136}, {300, 100});
  SharedBoardsView::Build(panel);  // last: its page lies over the grid
  return screen;
}

void LevelView::RegisterCalls() {
  UiFactory::RegisterCall("LevelView.OnPreBtn_Clicked", &LevelView::OnPreBtn_Clicked);
  UiFactory::RegisterCall("LevelView.OnNextBtn_Clicked", &LevelView::OnNextBtn_Clicked);
  UiFactory::RegisterCall("LevelView.OnBtnClose_Clicked", &LevelView::OnBtnClose_Clicked);
  SharedBoardsView::RegisterCalls();
  // The level buttons by their place on the page, 0 to 15, as a press would
  // reach them: a locked one shows its toast.
  ScriptCalls::Add("LevelBtn.OnBtn_Clicked",
                   {true, [](int nIndex) {
                      LevelView* view = UiFactory::FindView<LevelView>();
                      if (!view || nIndex < 0 || nIndex >= static_cast<int>(view->LevelBtnList.size()))
                        throw std::logic_error("no level button " + std::to_string(nIndex));
                      view->LevelBtnList[static_cast<size_t>(nIndex)]->OnBtn_Clicked();
                    }});
}

void LevelView::ShowBox() {
  Initialize();
  UIBoxBase::ShowBox();
}

void LevelView::Initialize() {
  mMaxPage = (std::max(MaxLevel(), 0) + kPageSize - 1) / kPageSize;
  // It opens on the page of the framed level; a stored level outside
  // 1..MaxLevel (an old save, a shorter build) must not open on a page that
  // does not exist.
  mSelectPageIndex = std::clamp((PlayedLevel() - 1) / kPageSize, 0, std::max(mMaxPage - 1, 0));
  if (!mInitialize && LevelBtnObj) {
    mInitialize = true;
    for (int i = 0; i < kPageSize; ++i) {
      auto& button = LevelBtnObj.InstantiateAs<LevelBtn>(LevelBtnContainer);
      if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(
            UiFactory::GridPosition(i, kColumns, kPageSize / kColumns, kButtonSize + kButtonSpacing));
      button.Initialize(i, [this](int nIndex) { OnBtnLevel_Clicked(nIndex); });
      LevelBtnList.push_back(&button);
    }
  }
  UpdatePage();
}

// The level on the board: a retry from the result screen replays a level
// behind the stored current one (the win has already moved it on). Before
// the board has a level, the stored one.
int LevelView::PlayedLevel() {
  if (DropGame::Instance && DropGame::Instance->LevelID() > 0) return DropGame::Instance->LevelID();
  return Model::Instance().Player().CurLevel();
}

void LevelView::UpdatePage() {
  if (PreBtnObj) PreBtnObj->SetActive(mSelectPageIndex > 0);
  if (NextBtnObj) NextBtnObj->SetActive(mSelectPageIndex < mMaxPage - 1);
  if (TxPage) TxPage->SetText(std::to_string(mSelectPageIndex + 1) + " / " + std::to_string(std::max(mMaxPage, 1)));
  const int maxLevel = MaxLevel();
  for (size_t i = 0; i < LevelBtnList.size(); ++i) {
    const int level = mSelectPageIndex * kPageSize + static_cast<int>(i) + 1;
    if (level > maxLevel) {
      LevelBtnList[i]->Hide();
    } else {
      LevelBtnList[i]->Show(level);
      LevelBtnList[i]->SetFramed(level == PlayedLevel());
    }
  }
}

// Balls already shot at the level on the board: leaving it loses them.
static bool AttemptUnderWay() {
  const DropGame* game = DropGame::Instance;
  if (!game || !game->CurLevel || game->GameResult) return false;
  // The ball in hand counts as live; a level still loading has no ball at all.
  const int inHand = game->CurBall() ? 1 : 0;
  return game->LiveBallCount() > inHand || (inHand && game->RemainBallCount() < game->CurLevel.Get()->BallCount);
}

void LevelView::OnBtnLevel_Clicked(int nIndex) {
  const int level = mSelectPageIndex * kPageSize + nIndex + 1;
  // Another level, with an attempt under way here: a choice worth asking.
  if (AttemptUnderWay() && level != DropGame::Instance->LevelID()) {
    HideBox();
    Model& model = Model::Instance();
    model.MessageBox().ShowMessageBox(model.Language().GetLanguage(kLeaveTextId, level), false,
                                      MessageBoxModel::Callback([] {  // cancel: back to the grid
                                        if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Level);
                                      }),
                                      MessageBoxModel::Callback([level] { PlayLevel(level); }));
    if (MessageBoxView* box = ShownMessageBox()) mLeaveQuestion = box->ShowCount();
    return;
  }
  PlayLevel(level);
  HideBox();
}

bool LevelView::WithdrawLeaveQuestion() {
  MessageBoxView* box = ShownMessageBox();
  if (!box || mLeaveQuestion != box->ShowCount()) return false;
  mLeaveQuestion = -1;
  box->HideBox();
  return true;
}

void LevelView::PlayLevel(int nLevel) {
  const bool restart = DropGame::Instance && nLevel == DropGame::Instance->LevelID();
  if (DropGame::Instance) DropGame::Instance->OnLevel_Clicked(nLevel);
  // The level being played restarts in place, and no load follows to bring
  // the in-game panel back: show it here, or play would go on without one.
  if (restart && UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Game);
}

void LevelView::OnPreBtn_Clicked() {
  if (mSelectPageIndex == 0) return;
  --mSelectPageIndex;
  UpdatePage();
}

void LevelView::OnNextBtn_Clicked() {
  if (mSelectPageIndex >= mMaxPage - 1) return;
  ++mSelectPageIndex;
  UpdatePage();
}

// Closing the select goes back to the board, as the settings it was opened
// from do: the player closing it wants to play on.
void LevelView::OnBtnClose_Clicked() {
  HideBox();
  GameView::ShowBackFromMenu();
}
