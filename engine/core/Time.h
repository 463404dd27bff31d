#pragma once
// Game time. The game advances in whole frames of 1/60 s (each frame is one
// fixed physics step), counted as integer ticks so that waits and replays land
// on exact frames whatever the display does.
#include <cmath>
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr int kFrameRate = 60;
  static constexpr float kDeltaTime = 1.0f / kFrameRate;

  static uint64_t Frame();  // frames since the scene started
  static double Seconds();  // Frame() / kFrameRate

  static uint64_t FramesFor(double rSeconds) {
    double frames = std::llround(rSeconds * kFrameRate);
    return frames < 1 ? 1 : static_cast<uint64_t>(frames);
  }
};

}  // namespace engine
