#include "game/ui/ToastView.h"

#include "engine/render/Text.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/scene/GameObject.h"
#include "game/model/Model.h"
#include "game/ui/CommonButton.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

GameObject& ToastView::Build(GameObject& rCanvas) {
  // No veil: a toast never stops the player.
  GameObject& screen = UiFactory::Screen(rCanvas, "ToastView", false);
  auto& view = screen.AddComponent<ToastView>();
  // Solid, so a button's caption never ghosts through it; two lines at most.
  GameObject& pill = UiFactory::Node(screen, "Pill", {0.5f, 0.5f}, {0, kHomeY}, kPillSize);
  UiFactory::Picture(pill, "toast_bg", true);
  UiFactory::AddPop(pill);
  view.Tips = &UiFactory::Label(pill, "Tips", 0, 42, {0.5f, 0.5f}, {0, 0}, {kPillSize.x - 70, kPillSize.y - 20},
                                UiFactory::kWhite);
  return screen;
}

void ToastView::ShowBox() {
  if (Tips) Tips->SetText(Model::Instance().MessageBox().ToastTips());
  UIBoxBase::ShowBox();
  PlaceClearOfButtons();
  UiFactory::Pop(GetGameObject().FindChild("Pill"));
  if (mRoutine) StopRoutine(mRoutine);
  mRoutine.Reset();
  mRoutine = StartRoutine(ShowToast());
}

std::vector<engine::Rect> ToastView::LiveButtonRects(engine::Scene& rScene) {
  std::vector<engine::Rect> rects;
  // Veils and panels catch presses too, only so that nothing under them
  // takes them; the buttons are what a toast must not hide.
  for (const auto& live : engine::UIEventSystem::LiveControls(rScene)) {
    if (live.Control->GetGameObject().GetComponent<CommonButton>()) rects.push_back(live.ScreenRect);
  }
  return rects;
}

// The toast lets presses through, so a button under it stays live while it
// hides the button's face: the pill takes the nearest line to its home that
// covers none (or its home, when every line would).
void ToastView::PlaceClearOfButtons() {
  GameObject* pill = GetGameObject().FindChild("Pill");
  auto* rect = pill ? pill->GetComponent<engine::RectTransform>() : nullptr;
  auto* own = GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect || !own) return;
  const std::vector<engine::Rect> buttons = LiveButtonRects(GetGameObject().GetScene());
  const engine::Rect screen = own->ScreenRect();
  // Screen pixels per reference pixel, from the canvas the toast is on.
  GameObject* canvas = GetGameObject().Parent();
  auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  const float k = scaler ? scaler->ScaleFactor() : 1;
  if (k <= 0 || screen.height <= 0) return;
  constexpr float kMargin = 16;
  const float halfW = (kPillSize.x / 2 + kMargin) * k, halfH = (kPillSize.y / 2 + kMargin) * k;
  const float cx = screen.x + screen.width / 2, cy = screen.y + screen.height / 2;
  auto clear = [&](float rY) {
    const float y = cy + rY * k;
    for (const engine::Rect& b : buttons) {
      if (b.x < cx + halfW && cx - halfW < b.x + b.width && b.y < y + halfH && y - halfH < b.y + b.height) return false;
    }
    return true;
  };
  // Within the safe area: clear of a notch and of the home indicator.
  engine::Rect safe = engine::Screen::SafeArea();
  if (safe.width <= 0 || safe.height <= 0) safe = screen;
  const float lowest = (safe.y - cy) / k + kPillSize.y / 2 + kMargin;
  const float highest = (safe.y + safe.height - cy) / k - kPillSize.y / 2 - kMargin;
  float placed = kHomeY;
  constexpr float kStep = 10;
  for (float d = 0; d <= highest - lowest; d += kStep) {
    if (kHomeY - d >= lowest && clear(kHomeY - d)) {
      placed = kHomeY - d;
      break;
    }
    if (kHomeY + d <= highest && clear(kHomeY + d)) {
      placed = kHomeY + d;
      break;
    }
  }
  rect->SetAnchoredPosition({0, placed});
}

void ToastView::HideBox() {
  UIBoxBase::HideBox();
  if (mRoutine) StopRoutine(mRoutine);
  mRoutine.Reset();
}

engine::Task ToastView::ShowToast() {
  co_await engine::WaitSeconds(kShowSeconds);
  HideBox();
}
