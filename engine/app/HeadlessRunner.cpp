/*
 * Turns spans of game time into counts of RunFrame calls on the one borrowed scene.
 */
#include "engine/app/HeadlessRunner.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {

void HeadlessRunner::RunFrames(uint64_t nFrames) {
  for (uint64_t i = 0; i < nFrames; ++i) RunFrame(mScene);
}

void HeadlessRunner::RunSeconds(double rSeconds) {
  if (rSeconds <= 0) return;
  RunFrames(static_cast<uint64_t>(std::llround(rSeconds * Time::kFrameRate)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& rDone, double rMaxSeconds) {
  auto frames = static_cast<uint64_t>(std::llround(rMaxSeconds * Time::kFrameRate));
  for (uint64_t i = 0; i < frames; ++i) {
    RunFrame(mScene);
    if (rDone()) return true;
  }
  // Also reached when the limit rounds to zero frames, so a condition that already holds still
  // gives true.
  return rDone();
}

}  // namespace engine
