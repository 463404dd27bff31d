#include "game/ui/CommonButton.h"

#include "engine/services/Services.h"

void CommonButton::OnPointerDown(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerDown(rEvent);
  if (rEvent.Button == 0) mIsPointDown = true;
}

void CommonButton::OnPointerUp(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerUp(rEvent);
  if (rEvent.Button != 0) return;
  if (mIsPointDown) {
    // Cleared first: a handler that re-enters the button sees it idle.
    mIsPointDown = false;
    if (!mSoundName.empty()) engine::Services::Audio().Play(mSoundName);
    mOnClick.Raise();
  }
  mIsPointDown = false;
}
