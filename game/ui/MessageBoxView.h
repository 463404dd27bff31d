#pragma once
// A box with a title, a text and up to three buttons, filled from the
// message-box model as it opens. Cancel and confirm run the model's
// callbacks as they are when pressed, then close the box.
#include <functional>

#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MessageBoxView : public UIBoxBase {
 public:
  static engine::GameObject& Build(engine::GameObject& rCanvas);
  // The button handlers, as "MessageBoxView.Handler" for scripted play.
  static void RegisterCalls();

  engine::Text* TxTitle = nullptr;
  engine::Text* TxContent = nullptr;
  engine::GameObject* CloseBtn = nullptr;
  engine::GameObject* CancelBtn = nullptr;
  engine::GameObject* ConfirmBtn = nullptr;

  void ShowBox() override;
  void OnBtnClose_Clicked();
  void OnBtnCancel_Clicked();
  void OnBtnConfirm_Clicked();
  // Counts the showings, so that a caller can tell its request from a later one.
  int ShowCount() const { return mShowCount; }

 private:
  // Runs a button's callback, then closes the box unless the callback asked
  // for a new one, which would otherwise be closed before it was seen.
  void RunThenHide(const std::function<void()>& rCallback);

  int mShowCount = 0;
};
