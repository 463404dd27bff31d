/*
 * Reads only the first 24 bytes of a file and judges the width and height declared there,
 * returning the reason for refusal as text.
 */
#include "engine/assets/PngHeader.h"

#include <array>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Widened before shifting: a first byte of 0x80 or more would not fit a signed int once moved up
// 24 bits.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::string PngHeader::Refusal(const std::string& rPath) {
  // The signature, then the IHDR chunk: length, type, width, height.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> head{};
  std::ifstream in(rPath, std::ios::binary);
  if (!in) return "cannot be opened";
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  // A file shorter than 24 bytes fails on the count, before its zero-filled remainder is compared.
  if (in.gcount() != static_cast<std::streamsize>(head.size()) || std::memcmp(head.data(), kSignature, 8) != 0 ||
      std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
    return "is not a PNG image";
  }
  const uint32_t width = BigEndian(head.data() + 16), height = BigEndian(head.data() + 20);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) return "declares an empty image (" + size + ")";
  // Each side is checked by itself, so 4096x1 and 4096x4096 pass and 4097x1 does not.
  if (width > kMaxSide || height > kMaxSide) {
    return "is " + size + " pixels; images may be at most " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
  }
  return "";
}

}  // namespace engine
