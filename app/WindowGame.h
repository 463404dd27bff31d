#pragma once
// The game in a window (or, for a screenshot, without one): SDL device and
// audio with the synthesised sound bank, the player's store, the scene, and
// the desktop's stand-in for the play-time compliance service, which lets
// the player play as soon as start-up has run.
#include <cstdint>
#include <string>

#include "engine/sdl/SdlApplication.h"

struct WindowGameSettings {
  engine::SdlApplication::Options App;
  std::string Language;        // empty: the device's own
  std::string StorePath;       // empty: the player's store (a fresh one for screenshots)
  bool HasSeed = false;
  uint64_t Seed = 1;
  std::string ScreenshotPath;  // set: save the frame at ScreenshotAfter s of game time and quit
  double ScreenshotAfter = 0;
};

// Returns the process exit status.
int RunWindowGame(const WindowGameSettings& rSettings);
