#pragma once
// Fits its panel to the screen's safe area (clear of notches and rounded
// corners) and follows the safe area when it changes. The panel's offsets
// stay as the scene sets them; a panel that fills the safe area has zero.
//
// A panel that keeps to the board (the in-game HUD) fits the part of the
// safe area that the board covers: on a phone taller than 9:16 the board
// sits lower than the screen's top, on a tablet it is narrower than the
// screen, and the HUD keeps to it there instead of lying over its walls.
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
  bool KeepToBoard() const { return mKeepToBoard; }
  void SetKeepToBoard(bool bValue);

  // The screen pixels (origin bottom left) that the 9:16 board covers
  // through the main camera; the whole screen without one.
  static engine::Rect BoardScreenRect();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Rect TargetArea() const;

  engine::Canvas* mCanvas = nullptr;
  engine::RectTransform* mRectTransform = nullptr;
  engine::Rect mCurrentSafeArea;
  engine::Rect mAppliedArea;
  bool mKeepToBoard = false;
};
