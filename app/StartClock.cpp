#include "app/StartClock.h"

#include <chrono>

namespace {
// Set while the program loads, before main runs.
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
}  // namespace

int64_t StartClock::MillisecondsSinceStart() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count();
}
