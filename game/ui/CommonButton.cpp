/*
 * Turns a primary press and its release into one click, darkening the image in between; the press
 * sets a flag that the release needs to click, and a cancel or a disable clears it and restores
 * the colour.
 */
#include "game/ui/CommonButton.h"

#include "engine/services/Services.h"
#include "engine/ui/Image.h"

namespace {
constexpr float kPressedShade = 0.8f;
}

void CommonButton::OnPointerDown(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerDown(rEvent);
  if (rEvent.Button != 0) return;
  mIsPointDown = true;
  SetPressedLook(true);
}

void CommonButton::OnPointerUp(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerUp(rEvent);
  if (rEvent.Button != 0) return;
  SetPressedLook(false);
  if (mIsPointDown) {
    // Cleared first: a handler that re-enters the button sees it idle.
    mIsPointDown = false;
    if (!mSoundName.empty()) engine::Services::Audio().Play(mSoundName);
    mOnClick.Raise();
  }
  mIsPointDown = false;
}

void CommonButton::OnPointerCancel(const engine::UIPointerEvent& rEvent) {
  Selectable::OnPointerCancel(rEvent);
  if (rEvent.Button != 0) return;
  SetPressedLook(false);
  mIsPointDown = false;
}

void CommonButton::OnDisable() {
  SetPressedLook(false);
  // A release that still arrives after this finds no press and does not click.
  mIsPointDown = false;
}

void CommonButton::SetPressedLook(bool bPressed) {
  // A repeated press would otherwise save the darkened colour as the normal one: 0.5 shows as 0.4,
  // then 0.32, and the release restores 0.4.
  if (bPressed == mPressedLook) return;
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  mPressedLook = bPressed;
  if (bPressed) {
    mNormalColor = image->GetColor();
    image->SetColor({mNormalColor.r * kPressedShade, mNormalColor.g * kPressedShade, mNormalColor.b * kPressedShade,
                     mNormalColor.a});
  } else {
    image->SetColor(mNormalColor);
  }
}
