#pragma once
// Base of interface controls that react to the pointer. The interface event
// pass delivers a press to the top-most live control under the pointer, and
// the release to the control that received the press, wherever it happens.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct UIPointerEvent {
  int Button = 0;  // 0 primary
  Vector2 Position;
};

class Selectable : public Component {
 public:
  bool Interactable() const { return mInteractable; }
  void SetInteractable(bool bValue) { mInteractable = bValue; }
  bool Pressed() const { return mPressed; }

  // Called by the interface event pass.
  virtual void OnPointerDown(const UIPointerEvent& rEvent) {
    if (rEvent.Button == 0) mPressed = true;
  }
  virtual void OnPointerUp(const UIPointerEvent& rEvent) {
    if (rEvent.Button == 0) mPressed = false;
  }
  // The press was taken away without a release (Input's Cancel): no click.
  virtual void OnPointerCancel(const UIPointerEvent& rEvent) {
    if (rEvent.Button == 0) mPressed = false;
  }

 private:
  bool mInteractable = true;
  bool mPressed = false;
};

}  // namespace engine
