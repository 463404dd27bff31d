#pragma once
// A button that reports its release and, with LongPressTime above 0, a
// press held that long, through one event of (press, long press).
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/ui/Selectable.h"

class PressButton : public engine::Selectable {
 public:
  float LongPressTime = 0;  // seconds; 0 or less: no long presses

  engine::Event<bool, bool>& OnClick() { return mOnClick; }

  void OnPointerDown(const engine::UIPointerEvent& rEvent) override;
  void OnPointerUp(const engine::UIPointerEvent& rEvent) override;
  // A press the system took away clicks nothing.
  void OnPointerCancel(const engine::UIPointerEvent& rEvent) override;

  engine::Task PressDown();  // the long-press sequence
  void StopPressRoutine();
  void Press(bool bPress);

 private:
  engine::Event<bool, bool> mOnClick;
  bool mIsPointDown = false;
  bool mIsLongPress = false;
  engine::RoutineHandle mRoutine;
};
