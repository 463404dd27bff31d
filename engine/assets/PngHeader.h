#pragma once
// The size a PNG file declares, read from its header without decoding, so
// that an image too large to hold is refused before its pixels are
// allocated: a 74-byte file may claim 65535 x 65535 (16 GiB of RGBA).
#include <cstdint>
#include <string>

namespace engine {

class PngHeader {
 public:
  // Phones' textures reach 4096 on a side at least; an atlas is made to fit.
  static constexpr uint32_t kMaxSide = 4096;

  // Why the file at rPath cannot be loaded as an image ("is 30000x30000
  // pixels; images may be at most 4096x4096"), or "" when it is a PNG of a
  // size that may be decoded.
  static std::string Refusal(const std::string& rPath);
};

}  // namespace engine
