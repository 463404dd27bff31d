#include "game/ui/TutorialFit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/play/DropGame.h"

namespace {

// Screen circles of the pieces a line of text must not hide.
std::vector<engine::Vector3> Pieces(const engine::GameObject& rLevel) {
  std::vector<engine::Vector3> pieces;
  std::vector<const engine::GameObject*> stack{&rLevel};
  engine::Camera* camera = engine::Camera::Main();
  // Without a main camera the list stays empty, so the home place counts as clear.
  if (!camera) return pieces;
  while (!stack.empty()) {
    const engine::GameObject* object = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
    const std::string& name = object->Name();
    // Pieces are matched by exact object name, so a renamed or new kind of piece is not avoided
    // until it is listed here.
    if (name == "Pin" || name == "DestroyPin" || name == "ResetPin" || name == "Star") {
      pieces.push_back(camera->WorldToScreenPoint(object->GetTransform().Position()));
    }
  }
  return pieces;
}

struct Segment {
  engine::Vector3 A, B;
};

// Screen segments of the drawn walls and slopes made of points (a polygon's
// closed): a line of text over a roof reads as if it were part of the board.
// Boxes are left out: the frame's sides run the whole height of the board.
std::vector<Segment> Outlines(const engine::GameObject& rLevel) {
  std::vector<Segment> segments;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return segments;
  std::vector<const engine::GameObject*> stack{&rLevel};
  while (!stack.empty()) {
    const engine::GameObject* object = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
    const std::vector<engine::Vector2>* points = nullptr;
    bool closed = false;
    if (auto* polygon = object->GetComponent<engine::PolygonCollider>()) {
      points = &polygon->Points();
      closed = true;
    } else if (auto* edge = object->GetComponent<engine::EdgeCollider>()) {
      points = &edge->Points();
    }
    if (!points || points->size() < 2) continue;
    const engine::Transform& at = object->GetTransform();
    auto screen = [&](engine::Vector2 p) { return camera->WorldToScreenPoint(at.TransformPoint({p.x, p.y, 0})); };
    for (size_t i = 1; i < points->size(); ++i) segments.push_back({screen((*points)[i - 1]), screen((*points)[i])});
    if (closed) segments.push_back({screen(points->back()), screen(points->front())});
  }
  return segments;
}

// Whether segment rS crosses the rectangle [x0, x1] x [y0, y1] (clipped
// against it, Liang-Barsky).
bool Crosses(const Segment& rS, float x0, float x1, float y0, float y1) {
  const float dx = rS.B.x - rS.A.x, dy = rS.B.y - rS.A.y;
  float t0 = 0, t1 = 1;
  const float p[] = {-dx, dx, -dy, dy};
  const float q[] = {rS.A.x - x0, x1 - rS.A.x, rS.A.y - y0, y1 - rS.A.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void TutorialFit::Start() {
  if (auto* rect = GetComponent<engine::RectTransform>()) mHomeY = rect->AnchoredPosition().y;
}

void TutorialFit::Update() {
  const DropGame* game = DropGame::Instance;
  if (!game || !game->CurLevel || game->LevelID() == mPlacedLevel) return;
  // Recorded before placing, so each new level gets one attempt, even when no clear place is
  // found.
  mPlacedLevel = game->LevelID();
  Place();
}

void TutorialFit::Place() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::GameObject* canvas = GetGameObject().Parent();
  auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  if (!rect || !DropGame::Instance->CurLevel) return;
  const float k = scaler ? scaler->ScaleFactor() : 1;
  const engine::GameObject& level = DropGame::Instance->CurLevel.Get()->GetGameObject();
  const std::vector<engine::Vector3> pieces = Pieces(level);
  const std::vector<Segment> outlines = Outlines(level);
  rect->SetAnchoredPosition({rect->AnchoredPosition().x, mHomeY});
  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(GetGameObject().GetScene(), laidOut);
  const engine::Rect home = rect->ScreenRect();
  const float r = 22 * k;  // a pin's or star's reach, in screen pixels
  const float w = 8 * k;   // half a wall's drawn width, and a little more
  auto clearAt = [&](float bottom, bool bOutlines) {
    const float top = bottom + home.height;
    for (const engine::Vector3& at : pieces) {
      if (at.x + r > home.x && at.x - r < home.x + home.width && at.y + r > bottom && at.y - r < top) return false;
    }
    if (!bOutlines) return true;
    return std::none_of(outlines.begin(), outlines.end(), [&](const Segment& rSegment) {
      return Crosses(rSegment, home.x - w, home.x + home.width + w, bottom - w, top + w);
    });
  };
  // The nearest clear place: a little up towards the spawn point, or down;
  // clear of the walls too where there is such a place, else of the pieces.
  for (bool outlinesToo : {true, false}) {
    for (float d = 0; d <= kMaxDrop; d += kStep) {
      for (float shift : {-d, d}) {
        if (shift > kMaxRise || (d == 0 && shift > 0)) continue;
        if (clearAt(home.y - shift * k, outlinesToo)) {
          rect->SetAnchoredPosition({rect->AnchoredPosition().x, mHomeY - shift});
          return;
        }
      }
    }
  }
}
