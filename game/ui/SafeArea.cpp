/*
 * Turns a rectangle of screen pixels into anchors for the panel. Awake looks up the canvas and the
 * panel's RectTransform, then makes the first fit. After that Update compares the present
 * rectangles with the two remembered from the last fit and refits when one differs. The offsets
 * are left alone, so only the anchors move.
 */
#include "game/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Tuning.h"

void SafeArea::Awake() {
  // The canvas the panel is drawn on; the scene's root canvas by name when
  // the panel hangs outside one.
  mCanvas = GetGameObject().GetComponentInParent<engine::Canvas>();
  // The names are tried in order, and an object found without a Canvas component does not end the
  // search. If neither gives a canvas, the fit divides by the screen's size instead.
  if (!mCanvas) {
    for (const char* name : {"RootCanvas", "Canvas"}) {
      if (engine::GameObject* root = GetGameObject().GetScene().Find(name)) {
        if ((mCanvas = root->GetComponent<engine::Canvas>())) break;
      }
    }
  }
  mRectTransform = GetComponent<engine::RectTransform>();
  ApplySaftArea();
}

void SafeArea::Update() {
  // The board's rectangle also depends on the camera, so a panel kept to the board has its target
  // worked out every frame; the safe area alone would not show that the view had changed.
  if (engine::Screen::SafeArea() != mCurrentSafeArea || (mKeepToBoard && TargetArea() != mAppliedArea)) ApplySaftArea();
}

// Called before Awake this only stores the flag, as there is no RectTransform yet; the fit in
// Awake then uses it.
void SafeArea::SetKeepToBoard(bool bValue) {
  mKeepToBoard = bValue;
  ApplySaftArea();
}

engine::Rect SafeArea::BoardScreenRect() {
  const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::Width()),
                            static_cast<float>(engine::Screen::Height())};
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return screen;
  const engine::Vector3 low = camera->WorldToScreenPoint({-Tuning::kBoardHalfWidth, -Tuning::kCameraHalfHeight, 0});
  const engine::Vector3 high = camera->WorldToScreenPoint({Tuning::kBoardHalfWidth, Tuning::kCameraHalfHeight, 0});
  // Whole pixels keep tiny float differences in the projection from counting as a new area in
  // Update.
  return {std::round(low.x), std::round(low.y), std::round(high.x - low.x), std::round(high.y - low.y)};
}

engine::Rect SafeArea::TargetArea() const {
  const engine::Rect area = engine::Screen::SafeArea();
  if (!mKeepToBoard) return area;
  const engine::Rect board = BoardScreenRect();
  // The overlap of the two rectangles: a safe area {0, 0, 1080, 2300} and a board {0, 240, 1080,
  // 1920} give left 0, bottom 240, right 1080 and top 2160, so {0, 240, 1080, 1920}.
  const float left = std::max(area.x, board.x), bottom = std::max(area.y, board.y);
  const float right = std::min(area.x + area.width, board.x + board.width);
  const float top = std::min(area.y + area.height, board.y + board.height);
  // Without an overlap the size would be zero or negative, so the panel falls back to the whole
  // safe area.
  if (right <= left || top <= bottom) return area;
  return {left, bottom, right - left, top - bottom};
}

void SafeArea::ApplySaftArea() {
  if (!mRectTransform) return;
  const engine::Rect area = TargetArea();
  const engine::Rect pixels = mCanvas ? mCanvas->PixelRect()
                                      : engine::Rect{0, 0, static_cast<float>(engine::Screen::Width()),
                                                     static_cast<float>(engine::Screen::Height())};
  // A screen of no size (a window being created) has no fractions to give;
  // keep the last fit and try again when the area changes.
  if (pixels.width <= 0 || pixels.height <= 0) return;
  // Anchors are fractions of the canvas: an area from y 120 with height 2160 on a canvas 2400 high
  // gives 0.05 and 0.95.
  mRectTransform->SetAnchorMin({area.x / pixels.width, area.y / pixels.height});
  mRectTransform->SetAnchorMax({(area.x + area.width) / pixels.width, (area.y + area.height) / pixels.height});
  // Remembered only once the anchors are set, so a fit given up above leaves the old values for
  // Update to compare with.
  mCurrentSafeArea = engine::Screen::SafeArea();
  mAppliedArea = area;
}
