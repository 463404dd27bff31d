#pragma once
// The game's random numbers. The mapping from raw bits to numbers is our own
// code, never std:: distributions: those differ between standard libraries
// and would make a recorded run replay differently on the web build.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// xoshiro128** seeded through splitmix64.
class Random {
 public:
  explicit Random(uint64_t nSeed = 1);
  void Seed(uint64_t nSeed);
  uint32_t NextUInt32();
  // Uniform integer in [nMin, nMax); nMin when nMax <= nMin. Unbiased.
  int Range(int nMin, int nMax);
  // Uniform float in the closed range [rMin, rMax]; both ends can come up.
  float Range(float rMin, float rMax);
  float Value();  // [0, 1]
  Vector2 InsideUnitCircle();
  static Random& Shared();

 private:
  uint32_t mState[4];
};

}  // namespace engine
