#include "game/script/ScriptRecorder.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"

namespace {

// A wait is a count of frames, so four decimals bring it back whole.
std::string Seconds(double rValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", rValue);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// A float takes nine significant digits to come back as itself, so that a
// replayed drag ends on the very point recorded (fewer drift a shot that
// meets a multiplier) and a touchpad's fraction of a notch turns as far.
std::string Exact(float rValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(rValue));
  return text;
}

std::string At(engine::Vector2 rPosition) { return Exact(rPosition.x) + " " + Exact(rPosition.y); }

}  // namespace

ScriptRecorder::ScriptRecorder(const std::string& rPath) : mFile(rPath, std::ios::trunc) {
  Write("# dropgame recording: replay with dropgame --headless --script FILE");
}

ScriptRecorder::~ScriptRecorder() { FlushWait(); }

void ScriptRecorder::Command(const std::string& rLine) {
  FlushWait();
  Write(rLine);
}

ScriptRecorder::FrameInput ScriptRecorder::FrameInput::Current() {
  using engine::Input;
  return {Input::FrameEvents(),   Input::FrameFingers(), Input::FrameKeys(),     Input::WheelNotches(),
          Input::WheelPosition(), Input::ModifierHeld(), Input::KeyHeld("Space")};
}

void ScriptRecorder::Frame(const FrameInput& rInput) {
  // What is held takes no frame: written before the frame that saw it.
  auto hold = [&](const char* pName, bool bOn) {
    FlushWait();
    Write(std::string("hold ") + pName + (bOn ? " on" : " off"));
  };
  if (rInput.Modifier != mModifier) hold("shift", mModifier = rInput.Modifier);
  if (rInput.Space != mSpace) hold("space", mSpace = rInput.Space);
  for (const engine::PointerEvent& e : rInput.Pointer) {
    if (e.Button == 2 && e.Type != engine::PointerEvent::Kind::Move)
      hold("middle", e.Type == engine::PointerEvent::Kind::Down);
  }
  const bool pointer = std::any_of(rInput.Pointer.begin(), rInput.Pointer.end(),
                                   [](const engine::PointerEvent& e) { return e.Button == 0; });
  std::vector<std::string> keys;
  for (const engine::KeyEvent& key : rInput.Keys) {
    // A key a script line cannot name ("#" opens a comment; an unnamed one) does nothing in the game either.
    if (key.Key.find_first_not_of(' ') == std::string::npos || key.Key.find('#') != std::string::npos) continue;
    keys.push_back("key " + key.Key + (key.Ctrl ? " ctrl" : "") + (key.Shift ? " shift" : ""));
  }
  if (!pointer && rInput.Fingers.empty() && keys.empty() && rInput.WheelNotches == 0) {
    ++mIdleFrames;
    return;
  }
  FlushWait();
  for (const std::string& key : keys) Write(key);
  if (rInput.WheelNotches != 0) {
    Write("wheel " + At(rInput.WheelAt) + " " + Exact(rInput.WheelNotches));
    // "wheel" takes the pointer to where it turned: a frame that only moved it there needs no more.
    const engine::PointerEvent* last = nullptr;
    bool movesOnly = true;
    for (const engine::PointerEvent& e : rInput.Pointer) {
      if (e.Button != 0) continue;
      last = &e;
      movesOnly = movesOnly && e.Type == engine::PointerEvent::Kind::Move;
    }
    const bool movedThere =
        !last || (movesOnly && last->Position.x == rInput.WheelAt.x && last->Position.y == rInput.WheelAt.y);
    if (movedThere && rInput.Fingers.empty()) return;
  }
  if (!rInput.Fingers.empty()) {
    // The first finger down is the pointer too: "finger" replays both.
    std::string line = "finger";
    for (const engine::FingerEvent& f : rInput.Fingers) {
      using Kind = engine::PointerEvent::Kind;
      // The front-end's ids may be any number; a script's are small ones.
      auto [it, added] = mFingerIds.try_emplace(f.Id, mNextFinger);
      if (added) ++mNextFinger;
      line += " " + std::to_string(it->second) +
              (f.Type == Kind::Down     ? " down "
               : f.Type == Kind::Up     ? " up "
               : f.Type == Kind::Cancel ? " cancel "
                                        : " move ") +
              At(f.Position);
      if (f.Type == Kind::Up || f.Type == Kind::Cancel) mFingerIds.erase(it);
    }
    Write(line);
    return;
  }
  if (pointer) WritePointer(rInput.Pointer);
}

void ScriptRecorder::WritePointer(const std::vector<engine::PointerEvent>& rEvents) {
  // A frame's pointer input comes down to its press, its release and where
  // the pointer ended; each script line below stands for one frame.
  bool down = false, up = false, upFirst = false, cancelled = false;
  engine::Vector2 position;
  for (const engine::PointerEvent& e : rEvents) {
    if (e.Button != 0) continue;
    position = e.Position;
    cancelled = cancelled || e.Type == engine::PointerEvent::Kind::Cancel;
    if (e.Type == engine::PointerEvent::Kind::Up && !down) upFirst = true;
    down = down || e.Type == engine::PointerEvent::Kind::Down;
    up = up || e.Type == engine::PointerEvent::Kind::Up;
  }
  if (cancelled) {
    // What a cancelled press was doing is dropped whatever came before it.
    Write("cancel");
    return;
  }
  if (down && up && !upFirst) {
    Write("tap " + At(position));
    return;
  }
  if (up) Write("release " + At(position));
  if (down) Write("press " + At(position));
  if (!down && !up) Write("move " + At(position));
}

std::string ScriptRecorder::WaitLine(uint64_t nFrames) {
  return "wait " + Seconds(static_cast<double>(nFrames) / engine::Time::kFrameRate);
}

void ScriptRecorder::FlushWait() {
  if (mIdleFrames == 0) return;
  Write(WaitLine(mIdleFrames));
  mIdleFrames = 0;
}

void ScriptRecorder::Write(const std::string& rLine) {
  if (!mFile.is_open()) return;
  mFile << rLine << '\n';
  mFile.flush();
}
