/*
 * Gathers raw input between frames and turns it into per-frame state. Most Push calls only append
 * to a queue, and wheel notches are summed; BeginFrame then moves the queues into the frame's
 * lists and works out held buttons, edges and fingers from them. The modifier and held keys skip
 * the queues and change at once. Everything sits in one static State without a lock, so all calls
 * belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
// Down, Up and Cancelled last one frame, while Held, Position and Fingers carry over to the next.
struct State {
  std::vector<PointerEvent> Queue;
  std::vector<PointerEvent> Frame;
  std::array<bool, Input::kButtonCount> Held{};
  std::array<bool, Input::kButtonCount> Down{};
  std::array<bool, Input::kButtonCount> Up{};
  std::array<bool, Input::kButtonCount> Cancelled{};
  Vector2 Position;
  std::vector<KeyEvent> KeyQueue;
  std::vector<KeyEvent> Keys;
  bool Modifier = false;
  std::vector<FingerEvent> FingerQueue;
  std::vector<FingerEvent> FingerFrame;
  std::vector<Touch> Fingers;
  float WheelQueue = 0;
  Vector2 WheelQueueAt;
  float Wheel = 0;
  Vector2 WheelAt;
  std::vector<std::string> HeldKeys;
};
State& S() {
  static State s;
  return s;
}
bool Valid(int b) { return b >= 0 && b < Input::kButtonCount; }
}  // namespace

void Input::PushDown(Vector2 rPosition, int nButton) {
  S().Queue.push_back({PointerEvent::Kind::Down, nButton, rPosition});
}
void Input::PushUp(Vector2 rPosition, int nButton) {
  S().Queue.push_back({PointerEvent::Kind::Up, nButton, rPosition});
}
void Input::PushMove(Vector2 rPosition) { S().Queue.push_back({PointerEvent::Kind::Move, 0, rPosition}); }
// Looks at the newest queued event first: after a queued move to (5, 5) the cancel carries (5, 5),
// where the older Position would pull the pointer back once BeginFrame applies it.
void Input::PushCancel(int nButton) {
  // Where the pointer is: a cancel has no place of its own.
  const Vector2 at = S().Queue.empty() ? S().Position : S().Queue.back().Position;
  S().Queue.push_back({PointerEvent::Kind::Cancel, nButton, at});
}

Vector2 Input::PointerPosition() { return S().Position; }
bool Input::ButtonDown(int nButton) { return Valid(nButton) && S().Down[static_cast<size_t>(nButton)]; }
bool Input::ButtonHeld(int nButton) { return Valid(nButton) && S().Held[static_cast<size_t>(nButton)]; }
bool Input::ButtonUp(int nButton) { return Valid(nButton) && S().Up[static_cast<size_t>(nButton)]; }
bool Input::ButtonCancelled(int nButton) { return Valid(nButton) && S().Cancelled[static_cast<size_t>(nButton)]; }
// The next BeginFrame refills the vector behind this reference, so copy what must last longer.
const std::vector<PointerEvent>& Input::FrameEvents() { return S().Frame; }

void Input::PushKey(KeyEvent rKey) { S().KeyQueue.push_back(std::move(rKey)); }
const std::vector<KeyEvent>& Input::FrameKeys() { return S().Keys; }
void Input::SetModifierHeld(bool bHeld) { S().Modifier = bHeld; }
bool Input::ModifierHeld() { return S().Modifier; }

void Input::PushFinger(long long nId, PointerEvent::Kind eKind, Vector2 rPosition) {
  S().FingerQueue.push_back({nId, eKind, rPosition});
}
const std::vector<Touch>& Input::Fingers() { return S().Fingers; }
const std::vector<FingerEvent>& Input::FrameFingers() { return S().FingerFrame; }

void Input::PushWheel(Vector2 rPosition, float rNotches) {
  S().WheelQueue += rNotches;
  S().WheelQueueAt = rPosition;
}
float Input::WheelNotches() { return S().Wheel; }
Vector2 Input::WheelPosition() { return S().WheelAt; }

void Input::SetKeyHeld(const std::string& rKey, bool bHeld) {
  auto& held = S().HeldKeys;
  // Removing first keeps a name in the list once, so repeated presses still need one release.
  std::erase(held, rKey);
  if (bHeld) held.push_back(rKey);
}
bool Input::KeyHeld(const std::string& rKey) {
  const auto& held = S().HeldKeys;
  return std::find(held.begin(), held.end(), rKey) != held.end();
}
void Input::ReleaseKeys() { S().HeldKeys.clear(); }

void Input::BeginFrame() {
  State& s = S();
  s.Wheel = s.WheelQueue;
  s.WheelAt = s.WheelQueueAt;
  s.WheelQueue = 0;
  // A move or up for an unknown finger changes nothing, and a finger that lands and lifts within
  // one frame shows only in FingerFrame.
  for (const FingerEvent& e : s.FingerQueue) {
    auto it = std::find_if(s.Fingers.begin(), s.Fingers.end(), [&](const Touch& t) { return t.Id == e.Id; });
    if (e.Type == PointerEvent::Kind::Up || e.Type == PointerEvent::Kind::Cancel) {
      if (it != s.Fingers.end()) s.Fingers.erase(it);
    } else if (it != s.Fingers.end()) {
      it->Position = e.Position;
    } else if (e.Type == PointerEvent::Kind::Down) {
      s.Fingers.push_back({e.Id, e.Position});
    }
  }
  s.FingerFrame.swap(s.FingerQueue);
  s.FingerQueue.clear();
  s.Keys.swap(s.KeyQueue);
  s.KeyQueue.clear();
  s.Down.fill(false);
  s.Up.fill(false);
  s.Cancelled.fill(false);
  // Swapping hands last frame's events to the queue, so the clear must follow or they would be
  // replayed.
  s.Frame.swap(s.Queue);
  s.Queue.clear();
  for (const PointerEvent& e : s.Frame) {
    if (!Valid(e.Button)) continue;
    size_t b = static_cast<size_t>(e.Button);
    if (e.Button == 0) s.Position = e.Position;
    switch (e.Type) {
      case PointerEvent::Kind::Down:
        // A down and an up queued together set both Down and Up and leave Held false, so a quick
        // tap is still seen; a second down while held makes no new edge.
        if (!s.Held[b]) s.Down[b] = true;
        s.Held[b] = true;
        break;
      case PointerEvent::Kind::Up:
        if (s.Held[b]) s.Up[b] = true;
        s.Held[b] = false;
        break;
      case PointerEvent::Kind::Cancel:
        if (s.Held[b]) s.Cancelled[b] = true;
        s.Held[b] = false;
        break;
      case PointerEvent::Kind::Move:
        break;
    }
  }
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
