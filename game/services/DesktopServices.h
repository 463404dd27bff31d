#pragma once
// The outside services of the window build: the simulated ad videos and the
// compliance service that lets the player play. Call Install after the scene
// is built and before its first frame (start-up runs at that frame). Headless
// and scripted runs keep the headless services instead.
class DesktopServices {
 public:
  static void Install();
};
