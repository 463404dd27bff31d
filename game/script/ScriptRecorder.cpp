#include "game/script/ScriptRecorder.h"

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

// A point takes nine significant digits to bring its float back to itself,
// so that a replayed drag ends on the very point recorded: fewer drift a
// shot that meets a multiplier.
std::string Coordinate(float rValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(rValue));
  return text;
}

std::string At(engine::Vector2 rPosition) { return Coordinate(rPosition.x) + " " + Coordinate(rPosition.y); }

}  // namespace

ScriptRecorder::ScriptRecorder(const std::string& rPath) : mFile(rPath, std::ios::trunc) {
  Write("# dropgame recording: replay with dropgame --headless --script FILE");
}

ScriptRecorder::~ScriptRecorder() { FlushWait(); }

void ScriptRecorder::Command(const std::string& rLine) {
  FlushWait();
  Write(rLine);
}

void ScriptRecorder::Frame(const std::vector<engine::PointerEvent>& rEvents) {
  // A frame's pointer input comes down to its press, its release and where
  // the pointer ended; each script line below stands for one frame.
  bool down = false, up = false, moved = false, upFirst = false;
  engine::Vector2 position;
  for (const engine::PointerEvent& e : rEvents) {
    if (e.Button != 0) continue;
    position = e.Position;
    moved = true;
    if (e.Type == engine::PointerEvent::Kind::Up && !down) upFirst = true;
    down = down || e.Type == engine::PointerEvent::Kind::Down;
    up = up || e.Type == engine::PointerEvent::Kind::Up;
  }
  if (!moved) {
    ++mIdleFrames;
    return;
  }
  FlushWait();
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
