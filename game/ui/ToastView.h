#pragma once
// One short line that hides itself two seconds after it was last shown; a
// new toast replaces the text and restarts the two seconds.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

class ToastView : public UIBoxBase {
 public:
  static constexpr double kShowSeconds = 2.0;
  // The pill's home, in reference pixels under the screen's centre, and its
  // size; it moves off that line when a live button lies under it.
  static constexpr float kHomeY = -420;
  static constexpr engine::Vector2 kPillSize{900, 150};

  static engine::GameObject& Build(engine::GameObject& rCanvas);

  engine::Text* Tips = nullptr;

  void ShowBox() override;
  void HideBox() override;
  engine::Task ShowToast();  // the hide timer
  // Screen rectangles of the buttons a press would reach now.
  static std::vector<engine::Rect> LiveButtonRects(engine::Scene& rScene);

 private:
  void PlaceClearOfButtons();
  engine::RoutineHandle mRoutine;
};
