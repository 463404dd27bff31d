#pragma once
// One short line that hides itself two seconds after it was last shown; a
// new toast replaces the text and restarts the two seconds.
#include "engine/core/Task.h"
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ToastView : public UIBoxBase {
 public:
  static constexpr double kShowSeconds = 2.0;

  static engine::GameObject& Build(engine::GameObject& rCanvas);

  engine::Text* Tips = nullptr;

  void ShowBox() override;
  void HideBox() override;
  engine::Task ShowToast();  // the hide timer

 private:
  engine::RoutineHandle mRoutine;
};
