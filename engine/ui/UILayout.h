#pragma once
// The layout pass: computes every RectTransform's ScreenRect from its root
// Canvas down and lists the interface elements in draw order.
//
// A root canvas covers the screen. A child's rectangle spans its anchors'
// fractions of the parent's rectangle plus SizeDelta; its pivot sits at the
// anchors' reference point plus AnchoredPosition. Offsets and sizes are in
// reference pixels, turned into screen pixels by the root's CanvasScaler.
// The object's Transform adds to that, so animators can tween interface
// elements: its local position is a further offset (reference pixels), its
// local scale scales the rectangle and everything under it about the pivot.
// An object without a RectTransform takes its parent's rectangle.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class GameObject;
class Canvas;

class UILayout {
 public:
  struct Element {
    GameObject* Object = nullptr;
    Canvas* Root = nullptr;  // the root canvas the element is drawn on
    Rect ScreenRect;         // screen pixels, origin bottom left
    float Scale = 1;         // screen pixels per reference pixel, with ancestors' scale
    int Parent = -1;         // index of the parent element; -1 for a canvas root
  };

  // Root canvases of the scene that are live, in draw order: by sorting
  // order, then hierarchy order.
  static std::vector<Canvas*> RootCanvases(const Scene& rScene);
  // Lays out every live root canvas of the scene; rOut receives the active
  // elements in draw order (roots included), later ones drawn over earlier ones.
  static void Run(const Scene& rScene, std::vector<Element>& rOut);
};

}  // namespace engine
