/*
 * Raises click events from presses of button 0. Pointer down starts a timer when LongPressTime is
 * positive; up and cancel both stop it, but of those two only up raises an event. A completed hold
 * therefore reports twice: (true, true) when the time is reached, then (true, false) on release.
 */
#include "game/ui/PressButton.h"

#include "engine/scene/GameObject.h"

void PressButton::OnPointerDown(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerDown(rEvent);
  if (rEvent.Button != 0) return;
  mIsPointDown = true;
  StopPressRoutine();
  if (LongPressTime > 0) {
    mIsLongPress = false;
    mRoutine = StartRoutine(PressDown());
  }
}

void PressButton::OnPointerUp(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerUp(rEvent);
  if (rEvent.Button != 0) return;
  // A hold released early is no long press: its pending sequence must not
  // report one after the finger has gone.
  StopPressRoutine();
  // A release that follows a cancel, or had no press here, raises nothing.
  if (mIsPointDown) {
    mIsLongPress = false;
    Press(true);
  }
  mIsPointDown = false;
}

void PressButton::OnPointerCancel(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerCancel(rEvent);
  if (rEvent.Button != 0) return;
  StopPressRoutine();
  mIsPointDown = false;
}

engine::Task PressButton::PressDown() {
  co_await engine::WaitSeconds(LongPressTime);
  mIsLongPress = true;
  Press(true);
}

void PressButton::StopPressRoutine() {
  if (mRoutine) StopRoutine(mRoutine);
  mRoutine.Reset();
}

void PressButton::Press(bool bPress) { mOnClick.Raise(bPress, mIsLongPress); }
