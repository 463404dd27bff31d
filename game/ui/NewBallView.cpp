#include "game/ui/NewBallView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameConst.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/ui/CommonButton.h"
#include "game/ui/PanelFit.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"
#include "game/util/SpriteManager.h"

void NewBallView::ShowBox() {
  static const GameConst defaults;
  const int count = (GameConst::Instance ? *GameConst::Instance : defaults).MaxBallSpriteCount;
  PlayerModel& player = Model::Instance().Player();
  for (int id = 0; id < count; ++id) {
    if (!player.GetBallSpriteLockState(id)) continue;
    mUnlockBallSpriteID = id;
    if (ImgBall) ImgBall->SetSprite(SpriteManager::Instance().GetSprite("BallSprite", "ball_" + std::to_string(id)));
    UIBoxBase::ShowBox();
    return;
  }
}

void NewBallView::OnUnlock_Clicked() {
  // Only a shown offer has a skin to give.
  if (mUnlockBallSpriteID < 0) return;
  Model::Instance().Player().SetBallSpriteLockState(mUnlockBallSpriteID);
  if (DropGame::Instance) {
    DropGame::Instance->OnBallSpriteChange(mUnlockBallSpriteID);
  } else {
    Model::Instance().Player().SetBallSpriteID(mUnlockBallSpriteID);
  }
  // The offer can come up over the store (opened while the level loaded):
  // the store then still held the old skin selected, and closing it put
  // that skin back on. Shown again, it selects the skin now in use.
  UIManager* ui = UIManager::Instance;
  if (ui && ui->UIStore && ui->UIStore->ActiveSelf()) ui->ShowBox(UIBoxType::Store);
  HideBox();
}

void NewBallView::OnClose_Clicked() { HideBox(); }

namespace {
// Language table ids of the offer's texts.
constexpr int kTitleTextId = 25;  // "New ball!"
constexpr int kFreeTextId = 26;   // "Get it free"
}  // namespace

engine::GameObject& NewBallView::Build(engine::GameObject& rCanvas) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, "UINewBall", true);
  auto& view = screen.AddComponent<NewBallView>();
  engine::GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {860, 980});
  panel.AddComponent<PanelFit>();
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &NewBallView::OnClose_Clicked);
  // The offered skin on a tile; the screen sets the skin as it opens.
  engine::GameObject& tile = UiFactory::Node(panel, "Tile", {0.5f, 0.5f}, {0, 60}, {420, 420});
  UiFactory::Picture(tile, "cell", true);
  engine::GameObject& ball = UiFactory::Node(tile, "ImgBall", {0.5f, 0.5f}, {0, 4}, {300, 300});
  view.ImgBall = &ball.AddComponent<engine::Image>();
  view.ImgBall->SetRaycastTarget(false);
  view.ImgBall->SetPreserveAspect(true);
  // Taking the free skin is an unlock like the store's: it answers with the
  // unlock sound, not the plain click.
  CommonButton& unlock = UiFactory::Button(panel, "BtnUnlock", UiFactory::kGreen, "icon_check", kFreeTextId, {0.5f, 0},
                                           {0, 150}, {520, 140});
  unlock.SetSoundName("Unlock");
  unlock.OnClick().Add(&view, &NewBallView::OnUnlock_Clicked);
  return screen;
}

void NewBallView::RegisterCalls() {
  UiFactory::RegisterCall("NewBallView.OnUnlock_Clicked", &NewBallView::OnUnlock_Clicked);
  UiFactory::RegisterCall("NewBallView.OnClose_Clicked", &NewBallView::OnClose_Clicked);
}
