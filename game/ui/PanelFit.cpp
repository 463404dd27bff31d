/*
 * Scales a panel evenly by the tighter of its width and height ratios to the free room, and never
 * enlarges it.
 */
#include "game/ui/PanelFit.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void PanelFit::Fit() {
  auto* rect = GetComponent<engine::RectTransform>();
  auto* scaler = GetGameObject().GetComponentInParent<engine::CanvasScaler>();
  // Without a scaler or a positive factor there is nothing to divide by, so the panel keeps the
  // scale it has.
  if (!rect || !scaler || scaler->ScaleFactor() <= 0) return;
  const float scale = scaler->ScaleFactor();
  const engine::Vector2 room{static_cast<float>(engine::Screen::Width()) / scale - Margin.x,
                             static_cast<float>(engine::Screen::Height()) / scale - Margin.y};
  const engine::Vector2 size = rect->SizeDelta();
  float fit = 1;
  if (size.x > 0) fit = std::min(fit, room.x / size.x);
  // With 1440 units of height, the default margin leaves 1320: a panel 1500 high gets 0.88, one
  // 980 high stays at 1.
  if (size.y > 0) fit = std::min(fit, room.y / size.y);
  // Keeps the scale positive even where the margin takes up the whole screen.
  fit = std::max(fit, 0.1f);
  GetTransform().SetLocalScale({fit, fit, 1});
}
