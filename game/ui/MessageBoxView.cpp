/*
 * Build wires up an empty box, and each ShowBox fills it from the shared message-box model, so a
 * request must be in the model before the box is shown. Close just hides the box. Cancel and
 * confirm hand the model's current callback to RunThenHide, which uses the count of showings to
 * learn whether that callback brought the box up again.
 */
#include "game/ui/MessageBoxView.h"

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/model/Model.h"
#include "game/ui/CommonButton.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

namespace {
constexpr int kConfirmTextId = 21;
constexpr int kCancelTextId = 22;
}  // namespace

GameObject& MessageBoxView::Build(GameObject& rCanvas) {
  GameObject& screen = UiFactory::Screen(rCanvas, "MessageBoxView", true);
  auto& view = screen.AddComponent<MessageBoxView>();
  GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {900, 760});
  UiFactory::AddPop(panel);
  // The title and the content are built without their wording; ShowBox writes both from the model.
  view.TxTitle = &UiFactory::Banner(panel, 0);
  view.TxContent = &UiFactory::Label(panel, "TxContent", 0, 50, {0.5f, 0.5f}, {0, 10}, {720, 300});

  CommonButton& close =
      UiFactory::Button(panel, "BtnClose", UiFactory::kOrange, "icon_close", 0, {1, 1}, {-70, -150}, {104, 96});
  close.OnClick().Add(&view, &MessageBoxView::OnBtnClose_Clicked);
  view.CloseBtn = &close.GetGameObject();
  CommonButton& cancel =
      UiFactory::Button(panel, "BtnCancel", UiFactory::kGrey, "", kCancelTextId, {0.5f, 0}, {-200, 120}, {360, 124});
  cancel.OnClick().Add(&view, &MessageBoxView::OnBtnCancel_Clicked);
  view.CancelBtn = &cancel.GetGameObject();
  CommonButton& confirm = UiFactory::Button(panel, "BtnConfirm", UiFactory::kGreen, "icon_check", kConfirmTextId,
                                            {0.5f, 0}, {200, 120}, {360, 124});
  confirm.OnClick().Add(&view, &MessageBoxView::OnBtnConfirm_Clicked);
  view.ConfirmBtn = &confirm.GetGameObject();

  return screen;
}

void MessageBoxView::RegisterCalls() {
  UiFactory::RegisterCall("MessageBoxView.OnBtnClose_Clicked", &MessageBoxView::OnBtnClose_Clicked);
  UiFactory::RegisterCall("MessageBoxView.OnBtnCancel_Clicked", &MessageBoxView::OnBtnCancel_Clicked);
  UiFactory::RegisterCall("MessageBoxView.OnBtnConfirm_Clicked", &MessageBoxView::OnBtnConfirm_Clicked);
}

void MessageBoxView::ShowBox() {
  // Every text and button is set on each showing, so nothing is left over from the previous
  // message.
  const MessageBoxModel& model = Model::Instance().MessageBox();
  if (TxTitle) TxTitle->SetText(model.TxTitle());
  if (TxContent) TxContent->SetText(model.TxContent());
  if (CloseBtn) CloseBtn->SetActive(model.IsCloseBtnShow());
  if (CancelBtn) CancelBtn->SetActive(model.IsCancelBtnShow());
  if (ConfirmBtn) ConfirmBtn->SetActive(model.IsConfirmBtnShow());
  // Counts a showing even when the box is already up; that is how RunThenHide notices a new
  // request made from inside a callback.
  ++mShowCount;
  UIBoxBase::ShowBox();
  // The panel is looked up by the name Build gave it, so the two strings must stay the same.
  UiFactory::Pop(GetGameObject().FindChild("Panel"));
}

void MessageBoxView::OnBtnClose_Clicked() { HideBox(); }

void MessageBoxView::OnBtnCancel_Clicked() { RunThenHide(Model::Instance().MessageBox().OnCancelEvent); }

void MessageBoxView::OnBtnConfirm_Clicked() { RunThenHide(Model::Instance().MessageBox().OnConfirmEvent); }

void MessageBoxView::RunThenHide(const std::function<void()>& rCallback) {
  // Taken before the callback runs. If it is 3 and the callback shows another message, the count
  // becomes 4 and the box stays up; if it is still 3, the box is hidden.
  const int shown = mShowCount;
  // A copy: the callback may make a new request that replaces it.
  std::function<void()> callback = rCallback;
  // A button without a callback is allowed: the call is skipped and the box still closes.
  if (callback) callback();
  if (mShowCount == shown) HideBox();
}
