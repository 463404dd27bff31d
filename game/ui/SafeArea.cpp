#include "game/ui/SafeArea.h"

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void SafeArea::Awake() {
  // The canvas the panel is drawn on; the scene's root canvas by name when
  // the panel hangs outside one.
  mCanvas = GetGameObject().GetComponentInParent<engine::Canvas>();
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
  if (engine::Screen::SafeArea() != mCurrentSafeArea) ApplySaftArea();
}

void SafeArea::ApplySaftArea() {
  if (!mRectTransform) return;
  const engine::Rect area = engine::Screen::SafeArea();
  const engine::Rect pixels = mCanvas ? mCanvas->PixelRect()
                                      : engine::Rect{0, 0, static_cast<float>(engine::Screen::Width()),
                                                     static_cast<float>(engine::Screen::Height())};
  // A screen of no size (a window being created) has no fractions to give;
  // keep the last fit and try again when the area changes.
  if (pixels.width <= 0 || pixels.height <= 0) return;
  mRectTransform->SetAnchorMin({area.x / pixels.width, area.y / pixels.height});
  mRectTransform->SetAnchorMax({(area.x + area.width) / pixels.width, (area.y + area.height) / pixels.height});
  mCurrentSafeArea = engine::Screen::SafeArea();
}
