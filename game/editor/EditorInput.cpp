// The editor view's input: keys, the pointer's presses and drags on the
// board, the view's gestures (wheel, pinch, pan) and the steppers.
#include "game/editor/EditorView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"
#include "game/editor/EditorViewParts.h"
#include "game/editor/PieceShape.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

namespace {

// The main number of an item, which the steppers change; no Key: none.
IntRange SteppedFor(const Json& rItem, bool bTarget) {
  if (bTarget) return PieceKind::kTargetNumber;
  const PieceKind* kind = PieceKind::Find(PieceShape::KindOf(rItem));
  return kind ? kind->Stepped : IntRange{};
}

}  // namespace

bool EditorView::OverPanels(Vector2 rScreen) const {
  engine::Selectable* control = engine::UIEventSystem::ControlAt(GetGameObject().GetScene(), rScreen);
  return control != nullptr;
}

void EditorView::HandleKeys() {
  for (const engine::KeyEvent& key : engine::Input::FrameKeys()) {
    const std::string& k = key.Key;
    if (key.Ctrl && k == "Z") {
      key.Shift ? mEditor->Redo() : mEditor->Undo();
    } else if (key.Ctrl && k == "Y") {
      mEditor->Redo();
    } else if (key.Ctrl && k == "S") {
      mEditor->Save();
    } else if (key.Ctrl && k == "D") {
      mEditor->Duplicate();
    } else if (key.Ctrl && k == "A") {
      mEditor->SelectAll();
    } else if (k == "Delete" || k == "Backspace") {
      mEditor->Delete();
    } else if (k == "Escape") {
      mEditor->ClearSelection();
      Arm("");
    } else if (k == "R") {
      mEditor->Rotate(key.Shift ? -15 : 15);
    } else if (k == "F") {
      Fit();
    } else if (k == "=" || k == "-" || k == "Keypad +" || k == "Keypad -") {
      // Zoom keys, about the middle of the screen.
      const bool in = k == "=" || k == "Keypad +";
      ZoomAt(in ? kWheelStep : 1 / kWheelStep, {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
    } else if (k == "G") {
      mEditor->SetSnap(!mEditor->Snap());
    } else if (k == "P" || k == "F5") {
      PlayTest();
    } else if (k == "W") {
      PlayWin();
    } else if (k == "Left" || k == "Right" || k == "Up" || k == "Down") {
      const float step = (mEditor->Snap() ? mEditor->GridSize() : kNudge) * (key.Shift ? 10 : 1);
      const Vector2 by = k == "Left"    ? Vector2{-step, 0}
                         : k == "Right" ? Vector2{step, 0}
                         : k == "Up"    ? Vector2{0, step}
                                        : Vector2{0, -step};
      mEditor->Move(by);
    }
  }
}

std::vector<LevelEditor::Handle> EditorView::VisibleHandles() const {
  std::vector<LevelEditor::Handle> handles = mEditor->Handles();
  // An edge grip needs room between the corners beside it.
  auto place = [&](const char* pName) {
    for (const auto& h : handles) {
      if (h.Name == pName) return h.At;
    }
    return Vector2{};
  };
  const float room = 2.2f * kHandleDrawn * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit();
  const float wide = (place("ne") - place("nw")).Magnitude(), high = (place("ne") - place("se")).Magnitude();
  // Grips on opposite sides need room between them: a thin box keeps the
  // ends of its length, one small both ways a corner. Zooming in gives the rest.
  const bool corners = wide >= room && high >= room;
  std::erase_if(handles, [&](const LevelEditor::Handle& h) {
    if (h.Name == "rotate" || h.Name == "radius" || h.Name[0] == 'p') return false;
    if (h.Name.size() == 2) return !corners && !(wide < room && high < room && h.Name == "ne");
    return h.Name == "n" || h.Name == "s" ? high < room : wide < room;
  });
  return handles;
}

bool EditorView::HandleAt(Vector2 rWorld, float rReachPixels, std::string& rName) const {
  float best = rReachPixels / PixelsPerUnit();
  bool found = false;
  for (const LevelEditor::Handle& h : VisibleHandles()) {
    const float distance = (h.At - rWorld).Magnitude();
    if (distance <= best) {
      best = distance;
      rName = h.Name;
      found = true;
    }
  }
  return found;
}

bool EditorView::HandleView() {
  using engine::Input;
  const Vector2 screen = Input::PointerPosition();
  if (Input::WheelNotches() != 0 && !OverPanels(Input::WheelPosition())) {
    ZoomAt(std::pow(kWheelStep, Input::WheelNotches()), Input::WheelPosition());
  }
  // Two fingers: the board follows their middle and their spread. The first
  // finger's edit under way is dropped, the board as it was.
  const auto& fingers = Input::Fingers();
  if (fingers.size() >= 2) {
    if (mGesture != Gesture::Pinch) {
      mEditor->CancelDrag();
      // Nor does the first finger's press pick anything.
      if (mPressSelection) mEditor->SelectItems(*mPressSelection);
      mPressSelection.reset();
      mGesture = Gesture::Pinch;
      mPinchDistance = 0;
    }
    const Vector2 a = fingers[0].Position, b = fingers[1].Position;
    const Vector2 centre = (a + b) * 0.5f;
    const float distance = (a - b).Magnitude();
    if (mPinchDistance > 0 && distance > 0) {
      PanBy(centre - mPinchCentre);
      ZoomAt(distance / mPinchDistance, centre);
    }
    mPinchCentre = centre;
    mPinchDistance = distance;
    return true;
  }
  if (mGesture == Gesture::Pinch) {
    // One finger left of a pinch does not edit until it lifts.
    mPinchDistance = 0;
    if (!Input::PointerHeld()) mGesture = Gesture::None;
    return true;
  }
  // The middle button, or the main one with Space held, drags the view.
  const bool pressed = Input::ButtonDown(2) || (Input::PointerDown() && Input::KeyHeld("Space"));
  if (pressed && mGesture == Gesture::None && !OverPanels(screen)) {
    mGesture = Gesture::Pan;
    mPanLast = screen;
    return true;
  }
  if (mGesture == Gesture::Pan) {
    PanBy(screen - mPanLast);
    mPanLast = screen;
    if (!Input::ButtonHeld(2) && !Input::PointerHeld()) mGesture = Gesture::None;
    return true;
  }
  return false;
}

void EditorView::HandlePointer() {
  using engine::Input;
  const Vector2 screen = Input::PointerPosition();
  mPointerWorld = WorldAt(screen);
  const bool add = mMulti || Input::ModifierHeld();
  const bool pressed = Input::PointerDown() && !engine::UIEventSystem::PressedControl(0) && !OverPanels(screen);
  if (!Input::PointerHeld() && !pressed) mPressSelection.reset();
  if (pressed) {
    mPressWorld = mPointerWorld;
    mPressSelection = mEditor->Selection();
  }
  // An armed piece goes down where the press lifts: a second finger may yet
  // land and make this a pinch, which places nothing.
  if (pressed && !mArmed.empty()) mGesture = Gesture::Place;
  if (mGesture == Gesture::Place) {
    if (!Input::PointerUp()) return;
    mGesture = Gesture::None;
    // Let go over the bars: nothing placed, the kind still armed.
    if (mArmed.empty() || OverPanels(screen)) return;
    // One piece a tap; with Shift or Ctrl held the kind stays armed for more.
    mEditor->Place(mArmed, mPointerWorld);
    if (!add) Arm("");
    return;
  }
  if (pressed) {
    const float width = static_cast<float>(engine::Screen::Width());
    auto grip = [&](float rReach) {
      if (add || !HandleAt(mPointerWorld, rReach, mHandle)) return false;
      mRefused.clear();
      mEditor->BeginDrag();
      mGesture = Gesture::Handle;
      return true;
    };
    // A press on a grip's dot takes the grip; near one, the piece under it
    // comes first, so that a small piece can still be dragged whole.
    if (grip(kHandleDrawn * width * 0.6f)) return;
    int item = 0;
    // A portal's exit is a handle of its own, picked before what lies under it.
    const float exitReach = 0.45f / mZoom;
    if (!add && mEditor->ExitAt(mPointerWorld, exitReach, mExitPiece)) {
      mEditor->SelectItems({mExitPiece});
      mEditor->BeginDrag();
      mGesture = Gesture::Exit;
      return;
    }
    Vector2 low, high;
    const bool inGroup = !add && mEditor->Selection().size() > 1 && mEditor->SelectionBounds(low, high) &&
                         mPointerWorld.x >= low.x && mPointerWorld.x <= high.x && mPointerWorld.y >= low.y &&
                         mPointerWorld.y <= high.y;
    const bool onItem = mEditor->ItemAt(mPointerWorld, item);
    if (!onItem && grip(kHandleReach * width)) return;
    if (inGroup) {
      // Inside a multi-selection's box the lot moves.
      mGesture = Gesture::Drag;
      mEditor->BeginDrag();
    } else if (onItem) {
      if (add) {
        mEditor->SelectAt(mPointerWorld, true);
      } else if (!mEditor->IsSelected(item)) {
        mEditor->SelectAt(mPointerWorld);
      }
      mGesture = mEditor->IsSelected(item) ? Gesture::Drag : Gesture::None;
      if (mGesture == Gesture::Drag) mEditor->BeginDrag();
    } else {
      mGesture = Gesture::Box;
    }
    return;
  }
  if (mGesture == Gesture::Drag && (Input::PointerHeld() || Input::PointerUp())) {
    const Vector2 by = mPointerWorld - mPressWorld;
    if (by.Magnitude() > 0.02f) mEditor->DragBy(by);
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Handle && (Input::PointerHeld() || Input::PointerUp())) {
    if ((mPointerWorld - mPressWorld).Magnitude() > 0) {
      const bool ok = mEditor->DragHandle(mHandle, mPointerWorld - mPressWorld);
      // The refusal is shown where the grip is; the board keeps its last good shape.
      mRefused = ok ? "" : mEditor->LastError();
    }
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Exit && (Input::PointerHeld() || Input::PointerUp())) {
    if ((mPointerWorld - mPressWorld).Magnitude() > 0.02f) mEditor->DragExit(mExitPiece, mPointerWorld);
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Box && Input::PointerUp()) {
    if ((mPointerWorld - mPressWorld).Magnitude() < 0.1f) {
      if (!add) mEditor->ClearSelection();
    } else {
      mEditor->SelectBox(mPressWorld, mPointerWorld, add);
    }
    mGesture = Gesture::None;
  }
}

void EditorView::Step(int nDirection) {
  const auto& selection = mEditor->Selection();
  if (selection.empty()) {
    const int balls = PieceShape::IntOf(mEditor->Document().Root(), "BallCount", 1) + nDirection;
    mEditor->SetLevel("BallCount", std::clamp(balls, 1, Tuning::kMaxBallCount));
    return;
  }
  const int item = selection.front();
  const Json& json = item == LevelEditor::kTarget ? mEditor->Document().Root().value("Target", Json::object())
                                                  : mEditor->Document().Pieces()[static_cast<size_t>(item)];
  if (const IntRange stepped = SteppedFor(json, item == LevelEditor::kTarget); stepped.Key) {
    const int value = PieceShape::IntOf(json, stepped.Key, stepped.Min) + nDirection;
    mEditor->SetProperty(stepped.Key, std::clamp(value, stepped.Min, stepped.Max));
  } else if (PieceShape::KindOf(json) == "pin") {
    // A pin steps through its behaviours.
    static const char* const behaviours[] = {"plain", "destroy", "reset"};
    const Json& behaviour = json.value("behaviour", Json("plain"));
    const std::string now = behaviour.is_string() ? behaviour.get<std::string>() : "plain";
    int index = 0;
    for (int i = 0; i < 3; ++i) index = now == behaviours[i] ? i : index;
    mEditor->SetProperty("behaviour", behaviours[(index + 3 + nDirection) % 3]);
  } else {
    mEditor->Resize(nDirection > 0 ? 1.1f : 1 / 1.1f);
  }
}
