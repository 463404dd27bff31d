#pragma once
// RGBA images in the QOI format (qoiformat.org): lossless like PNG and about
// as small, but decoded several times faster, which is most of start-up for
// the atlases. artgen writes them; the game reads them on every platform
// through this code, the browser included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class QoiImage {
 public:
  // nWidth x nHeight pixels of 4 bytes (R, G, B, A), rows top down.
  static std::vector<uint8_t> Encode(const uint8_t* pRgba, int nWidth, int nHeight);
  // The size the header declares, into rWidth and rHeight; else why the
  // data cannot be decoded, worded as PngHeader::Refusal words it ("is
  // 30000x30000 pixels; images may be at most 4096x4096"), so that a huge
  // claim is refused before its pixels are allocated.
  static std::string ReadSize(const uint8_t* pData, size_t nSize, int& rWidth, int& rHeight);
  // Decodes into rOut (Width x Height x 4 bytes, rows nPitch bytes apart);
  // false when the data ends early or runs past the picture.
  static bool Decode(const uint8_t* pData, size_t nSize, uint8_t* pOut, int nPitch);
};

}  // namespace engine
