#pragma once
// The game's click button: a release of a primary press that began on it
// clicks, wherever the pointer is released, and plays its sound item.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

class CommonButton : public engine::Selectable {
 public:
  engine::Event<>& OnClick() { return mOnClick; }
  // Empty for a silent button.
  const std::string& SoundName() const { return mSoundName; }
  void SetSoundName(std::string rName) { mSoundName = std::move(rName); }

  void OnPointerDown(const engine::UIPointerEvent& rEvent) override;
  void OnPointerUp(const engine::UIPointerEvent& rEvent) override;
  // A press the system took away clicks nothing.
  void OnPointerCancel(const engine::UIPointerEvent& rEvent) override;

 protected:
  // A button switched off while held gets no release: its look comes back here.
  void OnDisable() override;

 private:
  // The pressed look: the button's own image a shade darker while held.
  void SetPressedLook(bool bPressed);

  bool mPressedLook = false;
  engine::Color mNormalColor;
  engine::Event<> mOnClick;
  std::string mSoundName = "Button";
  bool mIsPointDown = false;
};
