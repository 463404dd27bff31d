// The atlas decoder on arbitrary bytes: a picture its header allows is
// decoded without reading past the data or writing past the picture, and
// one that decodes encodes back to a picture that decodes the same.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "engine/assets/QoiImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  int w = 0, h = 0;
  if (!engine::QoiImage::ReadSize(pData, nSize, w, h).empty()) return 0;
  // A claim is checked against the data only while decoding: keep the
  // pictures small enough to hold.
  if (static_cast<size_t>(w) * static_cast<size_t>(h) > (size_t{1} << 22)) return 0;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (!engine::QoiImage::Decode(pData, nSize, pixels.data(), w * 4)) return 0;
  const std::vector<uint8_t> again = engine::QoiImage::Encode(pixels.data(), w, h);
  std::vector<uint8_t> back(pixels.size());
  if (!engine::QoiImage::Decode(again.data(), again.size(), back.data(), w * 4) || back != pixels) __builtin_trap();
  return 0;
}
