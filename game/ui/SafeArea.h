#pragma once
// Fits its panel to the screen's safe area (clear of notches and rounded
// corners) and follows the safe area when it changes. The panel's offsets
// stay as the scene sets them; a panel that fills the safe area has zero.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class SafeArea : public engine::Component {
 public:
  void ApplySaftArea();
  engine::Rect CurrentSafeArea() const { return mCurrentSafeArea; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Canvas* mCanvas = nullptr;
  engine::RectTransform* mRectTransform = nullptr;
  engine::Rect mCurrentSafeArea;
};
