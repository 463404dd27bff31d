#include "game/ui/ToastView.h"

#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "engine/scene/GameObject.h"
#include "game/model/Model.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

GameObject& ToastView::Build(GameObject& rCanvas) {
  // No veil: a toast never stops the player.
  GameObject& screen = UiFactory::Screen(rCanvas, "ToastView", false);
  auto& view = screen.AddComponent<ToastView>();
  GameObject& pill = UiFactory::Node(screen, "Pill", {0.5f, 0.5f}, {0, -420}, {960, 230});
  UiFactory::Picture(pill, "toast_bg", true).SetColor({1, 1, 1, 0.94f});
  UiFactory::AddPop(pill);
  view.Tips = &UiFactory::Label(pill, "Tips", 0, 42, {0.5f, 0.5f}, {0, 0}, {880, 210}, UiFactory::kWhite);
  return screen;
}

void ToastView::ShowBox() {
  if (Tips) Tips->SetText(Model::Instance().MessageBox().ToastTips());
  UIBoxBase::ShowBox();
  UiFactory::Pop(GetGameObject().FindChild("Pill"));
  if (mRoutine) StopRoutine(mRoutine);
  mRoutine.Reset();
  mRoutine = StartRoutine(ShowToast());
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
