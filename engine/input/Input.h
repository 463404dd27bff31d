#pragma once
// Pointer input. The primary pointer is the first touch or the main mouse
// button; other mouse buttons are reported apart. Raw events are queued by
// the front-end (or by tests and scripts) and applied at the start of the
// next frame, so a frame sees a consistent state. Positions are screen pixels
// with the origin at the bottom left.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
  // Cancel: the press ends without a release, taken by the system (a touch
  // the phone claimed for a gesture or a call, a window that lost focus);
  // what it started is dropped, not completed.
  enum class Kind { Down, Up, Move, Cancel };
  Kind Type = Kind::Move;
  int Button = 0;  // 0 primary, 1 secondary (right), 2 middle
  Vector2 Position;
};

// A key pressed, by its name ("Z", "Delete", "Left"), with the modifiers
// held: Ctrl stands for Command too, so shortcuts read the same on a Mac.
// A finger on a touch screen, by the front-end's id; the first finger down
// is also the primary pointer.
struct Touch {
  long long Id = 0;
  Vector2 Position;
};

// A finger's change, as the front-end told it.
struct FingerEvent {
  long long Id = 0;
  PointerEvent::Kind Type = PointerEvent::Kind::Move;
  Vector2 Position;
};

struct KeyEvent {
  std::string Key;
  bool Ctrl = false;
  bool Shift = false;
};

class Input {
 public:
  static constexpr int kButtonCount = 3;

  // Queueing, for the front-end and for synthetic input.
  static void PushDown(Vector2 rPosition, int nButton = 0);
  static void PushUp(Vector2 rPosition, int nButton = 0);
  static void PushMove(Vector2 rPosition);
  static void PushCancel(int nButton = 0);

  // The state of the current frame.
  static bool PointerDown() { return ButtonDown(0); }  // pressed this frame
  static bool PointerHeld() { return ButtonHeld(0); }
  static bool PointerUp() { return ButtonUp(0); }                // released this frame
  static bool PointerCancelled() { return ButtonCancelled(0); }  // let go without a release this frame
  static Vector2 PointerPosition();
  static bool ButtonDown(int nButton);
  static bool ButtonHeld(int nButton);
  static bool ButtonUp(int nButton);
  static bool ButtonCancelled(int nButton);
  // This frame's raw events in order, for routing presses to interface controls.
  static const std::vector<PointerEvent>& FrameEvents();

  // Keys pressed this frame (queued like the pointer), and whether Shift or
  // Ctrl is held, which turns a click into an added selection.
  static void PushKey(KeyEvent rKey);
  static const std::vector<KeyEvent>& FrameKeys();
  static void SetModifierHeld(bool bHeld);
  static bool ModifierHeld();

  // Every finger on the screen now (a pinch is two), in the order they
  // landed; queued like the pointer.
  static void PushFinger(long long nId, PointerEvent::Kind eKind, Vector2 rPosition);
  static const std::vector<Touch>& Fingers();
  // This frame's finger changes in order (for a recording).
  static const std::vector<FingerEvent>& FrameFingers();

  // The mouse wheel's notches this frame (up positive) and where it turned.
  static void PushWheel(Vector2 rPosition, float rNotches);
  static float WheelNotches();
  static Vector2 WheelPosition();

  // Whether a key (by name, "Space") is held down now.
  static void SetKeyHeld(const std::string& rKey, bool bHeld);
  static bool KeyHeld(const std::string& rKey);
  // A window that loses focus hears no key going up.
  static void ReleaseKeys();

  static void BeginFrame();  // called by the scene at the start of each frame
  static void Reset();
};

}  // namespace engine
