#pragma once
// Writes the input of a run as a script that replays it: the settings, the
// start, then every frame's input (the pointer, the fingers, the wheel and
// the keys) and every named call, with waits for the frames in between. A
// scripted run replays exactly. A played run replays exactly as long as no
// frame holds a release followed by a new press, which a script can only
// give two frames, and no frame holds input of two kinds (a key and a
// click, the wheel and a finger), which replays a frame for each kind, keys
// first; a press and its release in one frame (a tap shorter than a frame)
// is written as "tap". Shift or Ctrl held for the clicks, Space held and
// the middle button are written as "hold" lines where they change.
// A run on a named store ("store PATH") replays exactly only from that store
// as it was when the run started: the run itself has written to it since;
// an editing session's saves write their files again.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"

class ScriptRecorder {
 public:
  explicit ScriptRecorder(const std::string& rPath);
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  bool IsOpen() const { return mFile.is_open(); }
  // A command that takes no frame ("seed 3", "start", "call DropGame.AddBall").
  void Command(const std::string& rLine);
  // What one frame applied.
  struct FrameInput {
    std::vector<engine::PointerEvent> Pointer;
    std::vector<engine::FingerEvent> Fingers;
    std::vector<engine::KeyEvent> Keys;
    float WheelNotches = 0;
    engine::Vector2 WheelAt;
    bool Modifier = false;  // Shift or Ctrl held for the clicks
    bool Space = false;
    // The frame engine::Input applied last.
    static FrameInput Current();
  };
  // After each frame, with the input that frame applied.
  void Frame(const FrameInput& rInput);

  // "wait" text for a number of frames that reads back as exactly that many.
  static std::string WaitLine(uint64_t nFrames);

 private:
  void FlushWait();
  void WritePointer(const std::vector<engine::PointerEvent>& rEvents);
  void Write(const std::string& rLine);

  std::ofstream mFile;
  uint64_t mIdleFrames = 0;
  std::map<long long, int> mFingerIds;  // the front-end's finger ids to the script's
  int mNextFinger = 1;
  bool mModifier = false, mSpace = false;  // as the last "hold" lines left them
};
