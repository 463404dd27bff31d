#pragma once
// Writes the input of a run as a script that replays it: the settings, the
// start, then every frame's pointer input and every named call, with waits
// for the frames in between. A scripted run replays exactly. A played run
// replays exactly as long as no frame holds a release followed by a new
// press, which a script can only give two frames; a press and its release
// in one frame (a tap shorter than a frame) is written as "tap".
// A run on a named store ("store PATH") replays exactly only from that store
// as it was when the run started: the run itself has written to it since.
#include <cstdint>
#include <fstream>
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
  // After each frame, with the pointer events that frame applied.
  void Frame(const std::vector<engine::PointerEvent>& rEvents);

  // "wait" text for a number of frames that reads back as exactly that many.
  static std::string WaitLine(uint64_t nFrames);

 private:
  void FlushWait();
  void Write(const std::string& rLine);

  std::ofstream mFile;
  uint64_t mIdleFrames = 0;
};
