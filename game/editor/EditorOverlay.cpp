// The editor view's overlay: the selection's outlines and grips, the
// fault, the warnings and the solver's findings and aims where they occur.
#include "game/editor/EditorView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/editor/EditorViewParts.h"
#include "game/editor/LevelChecks.h"
#include "game/editor/PieceShape.h"
#include "game/editor/SolverJob.h"
#include "game/play/DropGame.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

engine::LineRenderer& EditorView::Outline(size_t nIndex) {
  while (mOutlines.size() <= nIndex) {
    GameObject& object = mOverlay->CreateChild("Outline");
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.SetUseWorldSpace(true);
    line.SetWidth(0.11f);
    line.SetSortingOrder(kOrderOverlay);
    mOutlines.push_back(&line);
  }
  engine::LineRenderer& line = *mOutlines[nIndex];
  line.GetGameObject().SetActive(true);
  // As wide on the screen at every zoom.
  line.SetWidth(0.11f / mZoom);
  line.SetSortingOrder(kOrderOverlay);
  return line;
}

namespace {

// Dots round a shape, about every rSpacing world units.
void Trace(engine::LineRenderer& rLine, const PieceShape& rShape, float rGrow, engine::Color rColor) {
  std::vector<Vector2> points;
  const float kSpacing = rLine.Width() * 1.45f;
  if (rShape.Kind == PieceShape::Form::Circle) {
    const float radius = rShape.Radius + rGrow;
    const int count = std::max(8, static_cast<int>(6.2832f * radius / kSpacing));
    for (int i = 0; i < count; ++i) {
      const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
      points.push_back(rShape.Centre + Vector2{std::cos(a), std::sin(a)} * radius);
    }
  } else {
    std::vector<Vector2> corners = rShape.Points;
    if (rShape.Kind == PieceShape::Form::Polygon && !corners.empty()) corners.push_back(corners.front());
    for (size_t i = 1; i < corners.size(); ++i) {
      const Vector2 step = corners[i] - corners[i - 1];
      const int count = std::max(1, static_cast<int>(step.Magnitude() / kSpacing));
      for (int k = 0; k < count; ++k) points.push_back(corners[i - 1] + step * (static_cast<float>(k) / count));
    }
    if (!corners.empty()) points.push_back(corners.back());
  }
  rLine.SetPositionCount(points.size());
  for (size_t i = 0; i < points.size(); ++i) rLine.SetPosition(i, {points[i].x, points[i].y, 0});
  rLine.SetColor(rColor);
}

PieceShape Ring(Vector2 rCentre, float rRadius) {
  PieceShape ring;
  ring.Kind = PieceShape::Form::Circle;
  ring.Centre = rCentre;
  ring.Radius = rRadius;
  return ring;
}

}  // namespace

void EditorView::Note(Vector2 rAt, const std::string& rText, float rSize, engine::Color rColor) {
  GameObject& label = mOverlay->CreateChild("Note");
  label.GetTransform().SetPosition({rAt.x, rAt.y, 0});
  auto& text = label.AddComponent<engine::Text>(rText, rSize);
  text.SetColor(rColor);
  text.SetBold(true);
  text.SetOutlineColor({0, 0, 0, 0.8f});
  text.SetSortingOrder(kOrderOverlay + 1);
  mMarks.push_back(&label);
}

void EditorView::DrawOverlay() {
  for (GameObject* mark : mMarks) engine::GameObject::Destroy(*mark);
  mMarks.clear();
  size_t used = 0;
  const Json& pieces = mEditor->Document().Pieces();
  auto shapeOf = [&](int nItem) {
    return nItem == LevelEditor::kTarget ? PieceShape::OfTarget(mEditor->Document().Root().value("Target", Json()))
                                         : PieceShape::Of(pieces[static_cast<size_t>(nItem)]);
  };
  const float z = 1 / mZoom;  // marks keep their size on the screen
  for (int item : mEditor->Selection()) {
    Trace(Outline(used++), shapeOf(item), 0.08f * z, kSelected);
    // A selected portal shows where it leads: a ring on its exit (a handle
    // to drag) and dots from the entry to it.
    if (item == LevelEditor::kTarget || !pieces[static_cast<size_t>(item)].contains("exit")) continue;
    const Vector2 entry = shapeOf(item).Centre;
    const Vector2 exit = PieceShape::ReadPoint(pieces[static_cast<size_t>(item)]["exit"]);
    Trace(Outline(used++), Ring(exit, 0.45f * z), 0, kSelected);
    PieceShape link;
    link.Kind = PieceShape::Form::Polyline;
    link.Points = {entry, exit};
    Trace(Outline(used++), link, 0, {kSelected.r, kSelected.g, kSelected.b, 0.5f});
  }
  // A mark with a line of text where something is wrong.
  auto mark = [&](Vector2 rAt, const std::string& rText, engine::Color rColor) {
    Trace(Outline(used++), Ring(rAt, 0.35f * z), 0, rColor);
    Note({std::clamp(rAt.x, -3.0f, 3.0f), rAt.y + 0.55f * z}, rText, 0.32f * z, rColor);
  };
  DrawHandles(used);
  if (mGesture == Gesture::Handle && !mRefused.empty()) {
    mark(mPointerWorld, Reason(mRefused), kFaultColor);
  }
  if (const int fault = mEditor->FaultPiece(); fault >= 0 && fault < static_cast<int>(pieces.size())) {
    Trace(Outline(used++), PieceShape::Of(pieces[static_cast<size_t>(fault)]), 0.12f * z, kFaultColor);
    mark(PieceShape::Of(pieces[static_cast<size_t>(fault)]).Centre,
         mEditor->Fault().substr(mEditor->Fault().find(": ") + 2), kFaultColor);
  }
  // A fault first: the warnings of a board the game refuses are noise.
  if (mEditor->Fault().empty()) {
    for (const LevelWarning& w : LevelChecks::Warnings(mEditor->Document())) mark(w.At, w.Text, kWarningColor);
  }
  if (mSolver) {
    const SolverJob::Verdict verdict = mSolver->Current();
    for (const SolverJob::Finding& f : verdict.Findings) mark(f.At, f.Text, kFaultColor);
    // The winning aims: each shot's first flight from the spawn point, as
    // the aiming line shows it, numbered at its end (shots on one aim share
    // a line: "1 4").
    if (DropGame::Instance && DropGame::Instance->SpawnPoint && verdict.Done && verdict.Won) {
      const Vector2 spawn = DropGame::Instance->SpawnPoint->Position().XY();
      std::vector<std::pair<double, std::string>> lines;
      for (size_t i = 0; i < verdict.Aims.size(); ++i) {
        auto same = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == verdict.Aims[i]; });
        if (same != lines.end()) {
          same->second += " " + std::to_string(i + 1);
        } else {
          lines.emplace_back(verdict.Aims[i], std::to_string(i + 1));
        }
      }
      constexpr size_t kDots = 16;
      constexpr float kFlight = 0.55f;  // seconds of flight drawn
      for (const auto& [aim, numbers] : lines) {
        const float radians = static_cast<float>(aim) * 3.14159265f / 180.0f;
        const Vector2 velocity = Vector2{std::sin(radians), -std::cos(radians)} * Tuning::kShotVelocity;
        auto at = [&](float t) { return spawn + velocity * t + Tuning::kGravity * (0.5f * t * t); };
        engine::LineRenderer& ray = Outline(used++);
        ray.SetPositionCount(kDots);
        for (size_t k = 0; k < kDots; ++k) {
          const Vector2 p = at(kFlight * static_cast<float>(k + 1) / kDots);
          ray.SetPosition(k, {p.x, p.y, 0});
        }
        ray.SetColor(kAimColor);
        Note(at(kFlight * 1.12f), numbers, 0.4f * z, kAimColor);
      }
    }
  }
  // The selection box being dragged out.
  if (mGesture == Gesture::Box) {
    PieceShape box;
    box.Kind = PieceShape::Form::Polygon;
    box.Points = {mPressWorld, {mPointerWorld.x, mPressWorld.y}, mPointerWorld, {mPressWorld.x, mPointerWorld.y}};
    Trace(Outline(used++), box, 0, kBoxColor);
  }
  for (size_t i = used; i < mOutlines.size(); ++i) mOutlines[i]->GetGameObject().SetActive(false);
}

void EditorView::DrawHandles(size_t& rUsed) {
  const std::vector<LevelEditor::Handle> handles = VisibleHandles();
  if (handles.empty()) return;
  // Several items: the box their grips stand on, a little out from them.
  if (mEditor->Selection().size() > 1) {
    PieceShape box;
    box.Kind = PieceShape::Form::Polygon;
    for (const LevelEditor::Handle& h : mEditor->Handles()) {
      if (h.Name.size() == 2) box.Points.push_back(h.At);  // ne nw se sw
    }
    if (box.Points.size() == 4) {
      std::swap(box.Points[2], box.Points[3]);  // round the box: ne nw sw se
      Trace(Outline(rUsed++), box, 0, {kSelected.r, kSelected.g, kSelected.b, 0.6f});
    }
  }
  const float drawn = kHandleDrawn * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit();
  for (const LevelEditor::Handle& h : handles) {
    const bool rotate = h.Name == "rotate", point = h.Name[0] == 'p';
    if ((h.At - h.Base).Magnitude() > 0) {
      PieceShape stem;
      stem.Kind = PieceShape::Form::Polyline;
      stem.Points = {h.Base, h.At};
      Trace(Outline(rUsed++), stem, 0, rotate ? kGripRotate : kSelected);
    }
    // A dark rim under a bright dot reads on every board colour.
    for (int layer = 0; layer < 2; ++layer) {
      engine::LineRenderer& dot = Outline(rUsed++);
      dot.SetPositionCount(1);
      dot.SetPosition(0, {h.At.x, h.At.y, 0});
      dot.SetWidth(layer == 0 ? drawn : drawn * 0.7f);
      dot.SetColor(layer == 0 ? kGripRim : rotate ? kGripRotate : point ? kGripPoint : kSelected);
      dot.SetSortingOrder(kOrderOverlay + 2 + layer);
    }
  }
}
