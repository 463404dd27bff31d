/*
 * Computes screen rectangles for the active objects under a scene's root canvases and lists them
 * in drawing order. The roots are sorted first; each then fills the screen, and its children are
 * placed depth-first from their parent's entry. A parent therefore stands before its children in
 * the list, and hit testing relies on that order when it walks backwards and climbs by parent
 * index.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Sibling indices from the top of the scene down: comparing two of these
// compares hierarchy (depth-first) order.
void HierarchyPath(const Scene& rScene, const GameObject& rObject, std::vector<size_t>& rPath) {
  rPath.clear();
  for (const GameObject* o = &rObject; o; o = o->Parent()) {
    const GameObject* parent = o->Parent();
    size_t count = parent ? parent->ChildCount() : rScene.RootCount();
    for (size_t i = 0; i < count; ++i) {
      if (&(parent ? parent->Child(i) : rScene.Root(i)) == o) {
        rPath.push_back(i);
        break;
      }
    }
  }
  // The indices were gathered from the object upwards. Reversed, {1, 0} sorts before {1, 0, 2},
  // and both before {2}.
  std::reverse(rPath.begin(), rPath.end());
}

bool UnderCanvas(const GameObject& rObject);

// The root canvases in drawing order, into rOut. The paths are kept from
// call to call: the layout runs every drawn frame.
void SortedRoots(const Scene& rScene, std::vector<Canvas*>& rOut) {
  struct Found {
    std::vector<size_t> Path;
    Canvas* Root;
  };
  static thread_local std::vector<Found> found;
  static thread_local std::vector<size_t> order;
  size_t count = 0;
  for (Canvas* c : Canvas::All()) {
    GameObject& obj = c->GetGameObject();
    // The search for an enclosing canvas starts at the parent, so a canvas doesn't rule itself
    // out. One below a disabled canvas still counts as a root.
    if (&obj.GetScene() != &rScene || UnderCanvas(obj)) continue;
    if (found.size() <= count) found.emplace_back();
    HierarchyPath(rScene, obj, found[count].Path);
    found[count++].Root = c;
  }
  order.resize(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  // Sorts indices rather than the entries, which stay in place with their path buffers. Entries
  // from count onwards are left over from an earlier call and must not be read.
  std::sort(order.begin(), order.end(), [](size_t a, size_t b) {
    const Found& x = found[a];
    const Found& y = found[b];
    if (x.Root->SortingOrder() != y.Root->SortingOrder()) return x.Root->SortingOrder() < y.Root->SortingOrder();
    return x.Path < y.Path;
  });
  rOut.clear();
  for (size_t i : order) rOut.push_back(found[i].Root);
}

bool UnderCanvas(const GameObject& rObject) {
  for (const GameObject* p = rObject.Parent(); p; p = p->Parent()) {
    const Canvas* c = p->GetComponent<Canvas>();
    if (c && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

void LayOut(GameObject& rObject, int nParent, Canvas* pRoot, std::vector<UILayout::Element>& rOut) {
  if (!rObject.ActiveInHierarchy()) return;
  // This reference is good only until the push_back below, which may move the list, so what is
  // needed from it is used before then.
  const UILayout::Element& parent = rOut[static_cast<size_t>(nParent)];
  // An object without a RectTransform keeps these values, handing its parent's rectangle and scale
  // on to its children.
  UILayout::Element e{&rObject, pRoot, parent.ScreenRect, parent.Scale, nParent};
  const Transform& t = rObject.GetTransform();
  if (RectTransform* rt = rObject.GetComponent<RectTransform>()) {
    const Rect& p = parent.ScreenRect;
    float k = parent.Scale;
    Vector2 aMin = rt->AnchorMin(), aMax = rt->AnchorMax(), pivot = rt->Pivot();
    Vector2 local = t.LocalPosition().XY();
    Vector2 scale = t.LocalScale().XY();
    float minX = p.x + aMin.x * p.width, maxX = p.x + aMax.x * p.width;
    float minY = p.y + aMin.y * p.height, maxY = p.y + aMax.y * p.height;
    // For a parent at x 0, 1000 wide, with k 2, both anchors and the pivot at 0.5, size 100,
    // position 10 and scale 1: w is 200, px is 520, and the rectangle runs from 420 to 620. The
    // object's own scale changes its size but not px, so it grows around its pivot.
    float w = (maxX - minX + rt->SizeDelta().x * k) * scale.x;
    float h = (maxY - minY + rt->SizeDelta().y * k) * scale.y;
    float px = minX + (maxX - minX) * pivot.x + (rt->AnchoredPosition().x + local.x) * k;
    float py = minY + (maxY - minY) * pivot.y + (rt->AnchoredPosition().y + local.y) * k;
    e.ScreenRect = Rect{px - pivot.x * w, py - pivot.y * h, w, h};
    // Children scale with the larger axis so a squashed tween stays readable.
    e.Scale = k * std::max(scale.x, scale.y);
    rt->SetScreenRect(e.ScreenRect);
  }
  rOut.push_back(e);
  int self = static_cast<int>(rOut.size() - 1);
  for (size_t i = 0; i < rObject.ChildCount(); ++i) LayOut(rObject.Child(i), self, pRoot, rOut);
}

}  // namespace

std::vector<Canvas*> UILayout::RootCanvases(const Scene& rScene) {
  std::vector<Canvas*> roots;
  SortedRoots(rScene, roots);
  return roots;
}

void UILayout::Run(const Scene& rScene, std::vector<Element>& rOut) {
  rOut.clear();
  static thread_local std::vector<Canvas*> roots;
  SortedRoots(rScene, roots);
  for (Canvas* canvas : roots) {
    GameObject& obj = canvas->GetGameObject();
    const CanvasScaler* scaler = obj.GetComponent<CanvasScaler>();
    // The parent index -1 marks a root and ends the climb in hit testing. Without a scaler, one
    // reference pixel is one screen pixel.
    Element root{&obj, canvas, canvas->PixelRect(), scaler ? scaler->ScaleFactor() : 1.0f, -1};
    // A root's own anchors and size are not consulted; it takes the whole screen.
    if (RectTransform* rt = obj.GetComponent<RectTransform>()) rt->SetScreenRect(root.ScreenRect);
    rOut.push_back(root);
    int self = static_cast<int>(rOut.size() - 1);
    for (size_t i = 0; i < obj.ChildCount(); ++i) LayOut(obj.Child(i), self, canvas, rOut);
  }
}

}  // namespace engine
