/*
 * Flattens the interface trees of a scene into one list of placed elements, walking each root
 * canvas depth first. Run seeds the list with a root's pixel rectangle and scale, then LayOut
 * derives each object from its parent's entry, so a parent must be in the list before its
 * children. Entries refer to their parents by index, which stays valid while the vector grows.
 * Scratch buffers are thread-local and keep their capacity between runs.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Sibling indices from the top of the scene down, appended to rPaths:
// comparing two of these compares hierarchy (depth-first) order.
void AppendHierarchyPath(const Scene& rScene, const GameObject& rObject, std::vector<size_t>& rPaths) {
  // rPaths may already hold other objects' paths, so only the part from here on is reversed. The
  // climb collects indices from the object upwards: the third child of the second root pushes 2,
  // then 1, and ends as 1, 2.
  const size_t begin = rPaths.size();
  for (const GameObject* o = &rObject; o; o = o->Parent()) {
    const GameObject* parent = o->Parent();
    size_t count = parent ? parent->ChildCount() : rScene.RootCount();
    for (size_t i = 0; i < count; ++i) {
      if (&(parent ? parent->Child(i) : rScene.Root(i)) == o) {
        rPaths.push_back(i);
        break;
      }
    }
  }
  std::reverse(rPaths.begin() + static_cast<std::ptrdiff_t>(begin), rPaths.end());
}

bool UnderCanvas(const GameObject& rObject);

// The root canvases in drawing order, into rOut. The buffers are kept from
// call to call (the layout runs every drawn frame), and the paths share one,
// so that a run writes a few pages rather than one per canvas.
void SortedRoots(const Scene& rScene, std::vector<Canvas*>& rOut) {
  struct Found {
    // Offsets rather than iterators, since paths may reallocate while later canvases append to it.
    size_t Begin, End;  // its path in paths
    Canvas* Root;
  };
  static thread_local std::vector<Found> found;
  static thread_local std::vector<size_t> paths;
  found.clear();
  paths.clear();
  for (Canvas* c : Canvas::All()) {
    GameObject& obj = c->GetGameObject();
    // A canvas below another live canvas is no root; LayOut reaches it as an ordinary element of
    // the outer tree.
    if (&obj.GetScene() != &rScene || UnderCanvas(obj)) continue;
    const size_t begin = paths.size();
    AppendHierarchyPath(rScene, obj, paths);
    found.push_back({begin, paths.size(), c});
  }
  // Equal sorting orders fall back to the paths: {1} comes before {1, 2}, which comes before {2},
  // so an ancestor or earlier sibling is drawn first.
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    if (x.Root->SortingOrder() != y.Root->SortingOrder()) return x.Root->SortingOrder() < y.Root->SortingOrder();
    const auto at = [](size_t n) { return paths.begin() + static_cast<std::ptrdiff_t>(n); };
    return std::lexicographical_compare(at(x.Begin), at(x.End), at(y.Begin), at(y.End));
  });
  rOut.clear();
  for (const Found& f : found) rOut.push_back(f.Root);
}

// Only enabled canvases count, so a canvas whose canvas ancestors are all switched off becomes a
// root itself.
bool UnderCanvas(const GameObject& rObject) {
  for (const GameObject* p = rObject.Parent(); p; p = p->Parent()) {
    const Canvas* c = p->GetComponent<Canvas>();
    if (c && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

// nParent must index an entry already in rOut. An inactive object drops out with its whole
// subtree.
void LayOut(GameObject& rObject, int nParent, Canvas* pRoot, std::vector<UILayout::Element>& rOut) {
  if (!rObject.ActiveInHierarchy()) return;
  // This reference is good only until the push_back below, which may move the entries.
  const UILayout::Element& parent = rOut[static_cast<size_t>(nParent)];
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
    // With a parent at x 0, 1000 wide, anchors 0.25 to 0.75, SizeDelta 20 and k 2, w is 500 + 40 =
    // 540. A centred pivot with no offset puts px at 500 and the left edge at 230. A local scale
    // of 2 makes w 1080 and the left edge -40, while the pivot stays at 500.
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
    // Without a scaler one reference pixel is one screen pixel. The root takes the canvas's
    // rectangle as it is; its own anchors and Transform play no part.
    Element root{&obj, canvas, canvas->PixelRect(), scaler ? scaler->ScaleFactor() : 1.0f, -1};
    if (RectTransform* rt = obj.GetComponent<RectTransform>()) rt->SetScreenRect(root.ScreenRect);
    rOut.push_back(root);
    int self = static_cast<int>(rOut.size() - 1);
    for (size_t i = 0; i < obj.ChildCount(); ++i) LayOut(obj.Child(i), self, canvas, rOut);
  }
}

}  // namespace engine
