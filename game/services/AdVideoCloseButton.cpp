#include "game/services/AdVideoCloseButton.h"

#include "engine/scene/GameObject.h"  // GetComponent's definition
#include "engine/ui/RectTransform.h"

void AdVideoCloseButton::OnPointerUp(const engine::UIPointerEvent& rEvent) {
  const bool wasPressed = Pressed();
  engine::Selectable::OnPointerUp(rEvent);
  if (!wasPressed || rEvent.Button != 0 || !Interactable()) return;
  // A drag off the button before the release is no click.
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect && !rect->ScreenRect().Contains(rEvent.Position)) return;
  if (OnClick) OnClick();
}
