#pragma once
// The game in a window (or, for a screenshot, without one): SDL device and
// audio with the synthesised sound bank, the player's store, the scene and
// the desktop services (simulated ad videos; compliance lets the player play).
#include <cstdint>
#include <string>

#include "engine/sdl/SdlApplication.h"

struct WindowGameSettings {
  engine::SdlApplication::Options App;
  std::string Language;   // empty: the device's own
  std::string StorePath;  // empty: the player's store (a fresh one for screenshots)
  bool HasSeed = false;
  uint64_t Seed = 1;
  std::string RecordPath;      // set: write the run's input as a script (from a fresh store unless StorePath)
  std::string ScreenshotPath;  // set: save the frame at ScreenshotAfter s of game time and quit
  double ScreenshotAfter = 0;
  // Set: the level editor on this level ("7") or level file, a new board
  // when the file is not there yet.
  std::string Edit;
  // Set: a share code, whose proof is replayed before the game starts and
  // whose board is played once the first level is in.
  std::string Play;
};

// Returns the process exit status.
int RunWindowGame(const WindowGameSettings& rSettings);
