#pragma once
// The interface event pass: routes the frame's pointer events to Selectable
// controls. A press goes to the top-most live control whose rectangle holds
// the point, walking the elements from the last drawn back; an enabled Image
// with RaycastTarget stops the walk, handing the press to the nearest live
// control on it or above it, so that icons and backgrounds catch presses
// meant for what they cover. A release goes to the control that received
// that button's press, wherever the pointer is, as long as it is still live.
// The scene runs this pass each frame right after Input::BeginFrame, so
// scripted play can press buttons headless.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class Selectable;

class UIEventSystem {
 public:
  static void Process(Scene& rScene);
  // The live control under a screen point, or null (laid out afresh).
  static Selectable* ControlAt(Scene& rScene, Vector2 rPoint);
  // The control holding the press of a button (0 primary), or null.
  static Selectable* PressedControl(int nButton = 0);
  // Whether this frame's press of a button went to a control, even one the
  // release in the same frame has let go of (or switched off): a quick tap
  // on a button is the button's, not the board's.
  static bool PressTakenThisFrame(int nButton = 0);
  // The controls a press at their centre would reach (switched on, and not
  // under a veil or another control), with their screen rectangles, laid
  // out afresh.
  struct LiveControl {
    Selectable* Control = nullptr;
    Rect ScreenRect;
  };
  static std::vector<LiveControl> LiveControls(Scene& rScene);
  static void Reset();  // forgets held presses (a new scene, tests)
};

}  // namespace engine
