#include "game/ui/SetView.h"

#include <string>

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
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
  if (!pCell) return;
  if (bOn) {
    pCell->SetEnable();
  } else {
    pCell->SetDisable();
  }
}

GameModel& Settings() { return Model::Instance().Game(); }

}  // namespace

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
  UIBoxBase::ShowBox();
}

void SetView::OnBtnMuteSound_Clicked() {
  Settings().SetSoundEnable(!Settings().SoundEnable());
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

// Language table ids of the screen's texts.
constexpr int kTitleTextId = 11;  // "Settings"
constexpr int kMusicTextId = 12;
constexpr int kSoundTextId = 13;
constexpr int kVibrateTextId = 14;
constexpr int kLevelsTextId = 15;  // "Levels"
constexpr int kResetTextId = 29;

// One switch: a light row whose frame, icon and caption take the on or off
// colour; the whole row is the button.
SetCell& Switch(engine::GameObject& rPanel, const std::string& rName, const std::string& rIcon, int nCaptionId,
                float rY, SetView& rView, void (SetView::*pHandler)()) {
  engine::GameObject& row = UiFactory::Node(rPanel, rName, {0.5f, 0.5f}, {0, rY}, {780, 170});
  UiFactory::Picture(row, "cell", true).SetRaycastTarget(true);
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
  cell.ImgSwitch->SetRaycastTarget(false);
  cell.TxSet->SetAlign(engine::TextAlign::Left);
  return cell;
}

}  // namespace

engine::GameObject& SetView::Build(engine::GameObject& rCanvas) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, "UISet", true);
  auto& view = screen.AddComponent<SetView>();
  engine::GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {900, 1080});
  panel.AddComponent<PanelFit>();
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &SetView::OnBtnClose_Clicked);
  view.MusicCell = &Switch(panel, "MusicCell", "icon_music", kMusicTextId, 245, view, &SetView::OnBtnMuteMusic_Clicked);
  view.SoundCell = &Switch(panel, "SoundCell", "icon_sound", kSoundTextId, 50, view, &SetView::OnBtnMuteSound_Clicked);
  view.VibrateCell =
      &Switch(panel, "VibrateCell", "icon_vibrate", kVibrateTextId, -145, view, &SetView::OnBtnMuteVibrate_Clicked);
  UiFactory::Button(panel, "BtnLevel", UiFactory::kBlue, "icon_levels", kLevelsTextId, {0.5f, 0.5f}, {0, -365},
                    {560, 140})
      .OnClick()
      .Add(&view, &SetView::OnBtnLevel_Clicked);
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

void SetView::RegisterCalls() {
  UiFactory::RegisterCall("SetView.OnBtnMuteSound_Clicked", &SetView::OnBtnMuteSound_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnMuteMusic_Clicked", &SetView::OnBtnMuteMusic_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnMuteVibrate_Clicked", &SetView::OnBtnMuteVibrate_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnLevel_Clicked", &SetView::OnBtnLevel_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnClose_Clicked", &SetView::OnBtnClose_Clicked);
  UiFactory::RegisterCall("SetView.OnBtnReset_Clicked", &SetView::OnBtnReset_Clicked);
}
