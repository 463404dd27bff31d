#pragma once
// A file replaced whole or not at all: the new text is written and synced
// under a temporary name beside it, then renamed over it, and the folder
// synced, so that a crash or a full disk leaves the old file or the new.
#include <string>

namespace engine {

class AtomicFile {
 public:
  // False with rError (naming the file and the system's reason).
  static bool Write(const std::string& rFile, const std::string& rText, std::string& rError);
};

}  // namespace engine
