#pragma once
// Runs a scene without a window, frame after frame at the fixed frame time,
// as fast as the machine allows: for tests, tools and scripted play.
#include <cstdint>
#include <functional>

#include "engine/scene/Scene.h"

namespace engine {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(Scene& rScene) : mScene(rScene) {}

  void RunFrames(uint64_t nFrames);
  // Whole frames covering that much game time (rounded to the nearest frame).
  void RunSeconds(double rSeconds);
  // Runs until rDone is true after a frame, or the time is up; true if it was done.
  bool RunUntil(const std::function<bool()>& rDone, double rMaxSeconds);

 private:
  Scene& mScene;
};

}  // namespace engine
