#include "game/ui/SetView.h"

#include <string>

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/services/Services.h"
#include "game/model/Model.h"
#include "game/ui/CommonButton.h"
#include "game/ui/SetCell.h"
#include "game/ui/SettingsAudio.h"
#include "game/ui/PanelFit.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

namespace {

void Draw(SetCell* pCell, bool bOn) {
  // A view whose cells were never assigned can still be shown and pressed; the setting changes
  // without a drawing.
  if (!pCell) return;
  if (bOn) {
    pCell->SetEnable();
  } else {
    pCell->SetDisable();
  }
}

GameModel& Settings() { return Model::Instance().Game(); }

}  // namespace

// The two audio calls have opposite senses: music takes "enabled", sound takes "muted". Sound
// switched on in the model therefore becomes SetSoundMuted(false).
void SetView::ApplyStoredAudio() {
  engine::Services::Audio().SetMusicEnabled(Settings().MusicEnable());
  engine::Services::Audio().SetSoundMuted(!Settings().SoundEnable());
}

void SetView::ShowBox() {
  Draw(SoundCell, Settings().SoundEnable());
  Draw(MusicCell, Settings().MusicEnable());
  Draw(VibrateCell, Settings().VibrateEnable());
  // No switch for what the device cannot do (a desktop browser).
  if (VibrateCell) VibrateCell->GetGameObject().SetActive(engine::Services::Device().CanVibrate());
  LayOut(engine::Services::Device().CanInstall());
  UIBoxBase::ShowBox();
}

void SetView::OnBtnInstall_Clicked() {
  // The browser's prompt can be shown once; the button goes with it.
  engine::Services::Device().Install();
  LayOut(engine::Services::Device().CanInstall());
  if (auto* fit = mPanel ? mPanel->GetComponent<PanelFit>() : nullptr) fit->Fit();
}

void SetView::OnBtnMuteSound_Clicked() {
  Settings().SetSoundEnable(!Settings().SoundEnable());
  // Read back after the flip, so the cell and the audio manager both follow what the model now
  // holds.
  const bool on = Settings().SoundEnable();
  Draw(SoundCell, on);
  engine::Services::Audio().SetSoundMuted(!on);
}

void SetView::OnBtnMuteMusic_Clicked() {
  Settings().SetMusicEnable(!Settings().MusicEnable());
  const bool on = Settings().MusicEnable();
  Draw(MusicCell, on);
  engine::Services::Audio().SetMusicEnabled(on);
}

void SetView::OnBtnMuteVibrate_Clicked() {
  Settings().SetVibrateEnable(!Settings().VibrateEnable());
  Draw(VibrateCell, Settings().VibrateEnable());
  // Switched on, the phone buzzes once so the player feels what they chose.
  Settings().Vibrate();
}

void SetView::OnBtnLevel_Clicked() {
  HideBox();
  if (UIManager::Instance) UIManager::Instance->ShowBox(UIBoxType::Level);
}

void SetView::OnBtnClose_Clicked() {
  HideBox();
  GameView::ShowBackFromMenu();
}

namespace {

// The panel and its rows without the install button, in reference pixels;
// with it, the panel is a row taller and the rows move up half a row.
constexpr engine::Vector2 kPanelSize{900, 1080};
constexpr float kInstallRow = 190;
struct Row {
  const char* Name;
  float Y;
};
constexpr Row kRows[] = {{"MusicCell", 245}, {"SoundCell", 50}, {"VibrateCell", -145}, {"BtnLevel", -365}};

// Language table ids of the screen's texts.
constexpr int kTitleTextId = 11;  // "Settings"
constexpr int kMusicTextId = 12;
constexpr int kSoundTextId = 13;
constexpr int kVibrateTextId = 14;
constexpr int kLevelsTextId = 15;  // "Levels"
constexpr int kResetTextId = 29;
constexpr int kInstallTextId = 90;  // "Install the game"

// One switch: a light row whose frame, icon and caption take the on or off
// colour; the whole row is the button.
SetCell& Switch(engine::GameObject& rPanel, const std::string& rName, const std::string& rIcon, int nCaptionId,
                float rY, SetView& rView, void (SetView::*pHandler)()) {
  // Anchored to the panel's centre, so rY is the row's distance from the middle.
  engine::GameObject& row = UiFactory::Node(rPanel, rName, {0.5f, 0.5f}, {0, rY}, {780, 170});
  UiFactory::Picture(row, "cell", true).SetRaycastTarget(true);
  // The handler is bound to the view passed in, not to the cell: the cell only draws, and the view
  // decides what a press does.
  auto& button = row.AddComponent<CommonButton>();
  button.OnClick().Add(&rView, pHandler);
  auto& cell = row.AddComponent<SetCell>();
  engine::GameObject& frame = UiFactory::Fill(row, "ImgBg", -6, -6, -6, -6);
  cell.ImgBg = &UiFactory::Picture(frame, "cell_select", true);
  cell.ImgIcon = &UiFactory::Icon(row, "ImgIcon", rIcon, {0, 0.5f}, {100, 6}, {112, 112});
  cell.TxSet = &UiFactory::Label(row, "TxSet", nCaptionId, 56, {0.5f, 0.5f}, {-15, 6}, {400, 120});
  // The cell picks the switch's sprite itself as it draws its state.
  engine::GameObject& knob = UiFactory::Node(row, "ImgSwitch", {1, 0.5f}, {-112, 6}, {176, 96});
  cell.ImgSwitch = &knob.AddComponent<engine::Image>();
  // The knob takes no presses itself; the row's picture is the raycast target, so a tap on the
  // knob still counts for the row's button.
  cell.ImgSwitch->SetRaycastTarget(false);
  cell.TxSet->SetAlign(engine::TextAlign::Left);
  return cell;
}

}  // namespace

engine::GameObject& SetView::Build(engine::GameObject& rCanvas) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, "UISet", true);
  auto& view = screen.AddComponent<SetView>();
  engine::GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, kPanelSize);
  panel.AddComponent<PanelFit>();
  view.mPanel = &panel;
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &SetView::OnBtnClose_Clicked);
  view.MusicCell =
      &Switch(panel, kRows[0].Name, "icon_music", kMusicTextId, kRows[0].Y, view, &SetView::OnBtnMuteMusic_Clicked);
  view.SoundCell =
      &Switch(panel, kRows[1].Name, "icon_sound", kSoundTextId, kRows[1].Y, view, &SetView::OnBtnMuteSound_Clicked);
  view.VibrateCell = &Switch(panel, kRows[2].Name, "icon_vibrate", kVibrateTextId, kRows[2].Y, view,
                             &SetView::OnBtnMuteVibrate_Clicked);
  UiFactory::Button(panel, kRows[3].Name, UiFactory::kBlue, "icon_levels", kLevelsTextId, {0.5f, 0.5f}, {0, kRows[3].Y},
                    {560, 140})
      .OnClick()
      .Add(&view, &SetView::OnBtnLevel_Clicked);
  CommonButton& install = UiFactory::Button(panel, "BtnInstall", UiFactory::kGreen, "icon_check", kInstallTextId,
                                            {0.5f, 0.5f}, {0, kRows[3].Y - kInstallRow / 2}, {560, 140});
  install.OnClick().Add(&view, &SetView::OnBtnInstall_Clicked);
  view.InstallObj = &install.GetGameObject();
  view.InstallObj->SetActive(false);
  // Resetting is not offered in this game: the button is kept for the scene
  // but hidden, since pressing it could do nothing.
  CommonButton& reset = UiFactory::Button(panel, "BtnReset", UiFactory::kGrey, "icon_retry", kResetTextId, {0.5f, 0.5f},
                                          {0, -365}, {560, 140});
  reset.OnClick().Add(&view, &SetView::OnBtnReset_Clicked);
  reset.GetGameObject().SetActive(false);
  // The stored music and sound switches reach the audio manager at the first
  // frame, once the store is open.
  rCanvas.AddComponent<SettingsAudio>();
  return screen;
}

void SetView::LayOut(bool bInstall) {
  if (!mPanel || !InstallObj) return;
  InstallObj->SetActive(bInstall);
  const float shift = bInstall ? kInstallRow / 2 : 0;
  if (auto* rect = mPanel->GetComponent<engine::RectTransform>())
    rect->SetSizeDelta({kPanelSize.x, kPanelSize.y + 2 * shift});
  for (const Row& row : kRows) {
    engine::GameObject* object = mPanel->FindChild(row.Name);
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (rect) rect->SetAnchoredPosition({0, row.Y + shift});
  }
}

void SetView::RegisterCalls() {
  UiFactory::RegisterCall("SetView.OnBtnMuteSound_Clicked", &SetView::OnBtnMuteSound_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnMuteMusic_Clicked", &SetView::OnBtnMuteMusic_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnMuteVibrate_Clicked", &SetView::OnBtnMuteVibrate_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnInstall_Clicked", &SetView::OnBtnInstall_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnLevel_Clicked", &SetView::OnBtnLevel_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnClose_Clicked", &SetView::OnBtnClose_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnReset_Clicked", &SetView::OnBtnReset_Clicked);
}
