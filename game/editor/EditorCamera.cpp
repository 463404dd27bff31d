// The editor view's camera: zoom, pan, fit, and the mapping between the
// screen and the board that picking and drawing share.
#include "game/editor/EditorView.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/scene/Camera.h"
#include "game/editor/EditorViewParts.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

Vector2 EditorView::WorldAt(Vector2 rScreen) const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->ScreenToWorldPoint({rScreen.x, rScreen.y, 0}).XY() : rScreen;
}

Vector2 EditorView::ScreenAt(Vector2 rWorld) const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint({rWorld.x, rWorld.y, 0}).XY() : rWorld;
}

float EditorView::PixelsPerUnit() const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? static_cast<float>(engine::Screen::Height()) / (2 * camera->OrthographicSize()) : 1;
}

void EditorView::ApplyView() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera || mCameraSize <= 0) return;
  const float size = mCameraSize * kZoomOut;
  camera->SetOrthographicSize(size / mZoom);
  // The view never leaves the board wholly: its middle stays on the board's view at fit.
  const float width = size * static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
  mPan = {std::clamp(mPan.x, -width, width), std::clamp(mPan.y, -size, size)};
  camera->GetTransform().SetPosition(mCameraHome + engine::Vector3{mPan.x, mPan.y, 0});
}

void EditorView::ZoomAt(float rFactor, Vector2 rScreen) {
  if (!(rFactor > 0)) return;
  const Vector2 before = WorldAt(rScreen);
  mZoom = std::clamp(mZoom * rFactor, kMinZoom, kMaxZoom);
  ApplyView();
  // The point under the pointer stays under it.
  const Vector2 after = WorldAt(rScreen);
  mPan = mPan + (before - after);
  ApplyView();
}

void EditorView::PanBy(Vector2 rScreen) {
  mPan = mPan - rScreen / PixelsPerUnit();
  ApplyView();
}

void EditorView::Fit() {
  mZoom = 1;
  mPan = {};
  ApplyView();
}
