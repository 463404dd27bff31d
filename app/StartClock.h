#pragma once
// Time since the process started, for the start-up time in the log.
#include <cstdint>

class StartClock {
 public:
  static int64_t MillisecondsSinceStart();
};
