/*
 * Turns the frame's pointer events into calls on interface controls, remembering for each button
 * which control took its press. Process hit-tests a press against a freshly laid out element list,
 * and sends the later release or cancel to the remembered control without looking at the pointer's
 * position. One static state serves both Process and the queries, so each layout run here
 * overwrites the same element buffer.
 */
#include "engine/ui/UIEventSystem.h"

#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UILayout.h"

namespace engine {

namespace {

struct State {
  const Scene* Owner = nullptr;
  std::array<Ref<Selectable>, Input::kButtonCount> Pressed;
  std::array<bool, Input::kButtonCount> TakenThisFrame{};
  std::vector<UILayout::Element> Elements;  // reused between frames
};

State& S() {
  static State s;
  return s;
}

Selectable* LiveControlOf(const GameObject& rObject) {
  Selectable* s = rObject.GetComponent<Selectable>();
  return s && s->IsActiveAndEnabled() ? s : nullptr;
}

// Parents come before their children in the list, and later elements are drawn over earlier ones,
// so walking backwards meets the top-most element first.
Selectable* HitTest(const std::vector<UILayout::Element>& rElements, Vector2 rPoint) {
  for (size_t i = rElements.size(); i-- > 0;) {
    const UILayout::Element& e = rElements[i];
    if (!e.ScreenRect.Contains(rPoint)) continue;
    if (Selectable* s = LiveControlOf(*e.Object)) return s;
    const Image* image = e.Object->GetComponent<Image>();
    if (!image || !image->RaycastTarget() || !image->IsActiveAndEnabled()) continue;
    // The Parent links lead from a picture up to the control it decorates: an icon at index 5 with
    // Parent 3 gives the press to a button at 3. With no live control above it, the picture
    // swallows the press, so nothing drawn beneath is reached.
    for (int p = e.Parent; p >= 0; p = rElements[static_cast<size_t>(p)].Parent) {
      if (Selectable* s = LiveControlOf(*rElements[static_cast<size_t>(p)].Object)) return s;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace

void UIEventSystem::Process(Scene& rScene) {
  State& s = S();
  if (s.Owner != &rScene) {
    Reset();
    s.Owner = &rScene;
  }
  // Cleared before the early return, so that a frame without events does not repeat the previous
  // frame's answer.
  s.TakenThisFrame.fill(false);
  const std::vector<PointerEvent>& events = Input::FrameEvents();
  if (events.empty()) return;
  bool laidOut = false;
  for (const PointerEvent& e : events) {
    if (e.Button < 0 || e.Button >= Input::kButtonCount || e.Type == PointerEvent::Kind::Move) continue;
    Ref<Selectable>& held = s.Pressed[static_cast<size_t>(e.Button)];
    UIPointerEvent event{e.Button, e.Position};
    if (e.Type == PointerEvent::Kind::Down) {
      // Layout waits for the first press and runs once per call; frames with only moves or
      // releases skip it.
      if (!laidOut) {
        UILayout::Run(rScene, s.Elements);
        laidOut = true;
      }
      held = HitTest(s.Elements, e.Position);
      if (held) {
        s.TakenThisFrame[static_cast<size_t>(e.Button)] = true;
        held->OnPointerDown(event);
      }
    } else {
      Ref<Selectable> target = held;
      // The slot is emptied before the handler runs, so PressedControl already gives null inside
      // it, and also when the control is no longer live.
      held = nullptr;
      if (!target || !target->IsActiveAndEnabled()) continue;
      if (e.Type == PointerEvent::Kind::Cancel) {
        target->OnPointerCancel(event);
      } else {
        target->OnPointerUp(event);
      }
    }
  }
}

Selectable* UIEventSystem::ControlAt(Scene& rScene, Vector2 rPoint) {
  UILayout::Run(rScene, S().Elements);
  return HitTest(S().Elements, rPoint);
}

Selectable* UIEventSystem::PressedControl(int nButton) {
  if (nButton < 0 || nButton >= Input::kButtonCount) return nullptr;
  return S().Pressed[static_cast<size_t>(nButton)].Get();
}

std::vector<UIEventSystem::LiveControl> UIEventSystem::LiveControls(Scene& rScene) {
  std::vector<UILayout::Element>& elements = S().Elements;
  UILayout::Run(rScene, elements);
  std::vector<LiveControl> rects;
  for (const UILayout::Element& e : elements) {
    Selectable* control = LiveControlOf(*e.Object);
    if (!control) continue;
    const Rect& r = e.ScreenRect;
    // A control 100 wide at x 40 is probed at x 90; if something else catches that point, the
    // control is left out.
    if (HitTest(elements, {r.x + r.width / 2, r.y + r.height / 2}) == control) rects.push_back({control, r});
  }
  return rects;
}

bool UIEventSystem::PressTakenThisFrame(int nButton) {
  if (nButton < 0 || nButton >= Input::kButtonCount) return false;
  return S().TakenThisFrame[static_cast<size_t>(nButton)];
}

void UIEventSystem::Reset() {
  State& s = S();
  s.Owner = nullptr;
  s.TakenThisFrame.fill(false);
  for (auto& held : s.Pressed) held = nullptr;
}

}  // namespace engine
