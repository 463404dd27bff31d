/*
 * Packs RGBA pixels into a QOI byte stream and unpacks them again, coding each pixel against the
 * one before it and a table of 64 earlier colours. Encode and Decode rebuild that previous pixel
 * and table step by step from the same pixels, so a change to the hash, the tags or the moment the
 * table is updated must be made on both sides. Decode calls ReadSize first and writes no pixel
 * unless the header passes.
 */
#include "engine/assets/QoiImage.h"

#include <cstring>

#include "engine/assets/PngHeader.h"

namespace engine {

namespace {

constexpr size_t kHeaderSize = 14, kEndSize = 8;
constexpr uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80, kRun = 0xc0, kRgb = 0xfe, kRgba = 0xff;
constexpr uint8_t kMask = 0xc0;

struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline unsigned Hash(const Pixel& p) { return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) % 64u; }

uint32_t Get32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::vector<uint8_t> QoiImage::Encode(const uint8_t* pRgba, int nWidth, int nHeight) {
  const size_t count = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
  // The most any picture takes (every pixel an RGBA op); trimmed at the end.
  std::vector<uint8_t> out(kHeaderSize + count * 5 + kEndSize);
  uint8_t* o = out.data();
  auto put32 = [&o](uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) *o++ = static_cast<uint8_t>(n >> shift);
  };
  *o++ = 'q', *o++ = 'o', *o++ = 'i', *o++ = 'f';
  put32(static_cast<uint32_t>(nWidth));
  put32(static_cast<uint32_t>(nHeight));
  *o++ = 4;  // RGBA
  *o++ = 0;  // sRGB with linear alpha
  Pixel index[64] = {};
  Pixel previous;
  int run = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* src = pRgba + i * 4;
    const Pixel px{src[0], src[1], src[2], src[3]};
    if (px == previous) {
      // A run op stores its length minus one, and 62 is the longest that fits: 0xc0 | 61 is 0xfd,
      // while 63 or 64 would give 0xfe or 0xff, the kRgb and kRgba tags. The last pixel flushes
      // too, as no later one will.
      if (++run == 62 || i + 1 == count) {
        *o++ = static_cast<uint8_t>(kRun | (run - 1));
        run = 0;
      }
      continue;
    }
    if (run > 0) {
      *o++ = static_cast<uint8_t>(kRun | (run - 1));
      run = 0;
    }
    const unsigned slot = Hash(px);
    if (index[slot] == px) {
      *o++ = static_cast<uint8_t>(kIndex | slot);
    } else {
      index[slot] = px;
      // Differences wrap modulo 256: from 255 to 0 is -255, which becomes 1 as int8_t and fits a
      // kDiff op; Decode's cast to uint8_t wraps 256 back to 0.
      const int dr = static_cast<int8_t>(px.r - previous.r), dg = static_cast<int8_t>(px.g - previous.g),
                db = static_cast<int8_t>(px.b - previous.b);
      // Red and blue are taken relative to green's change: dr 13 with dg 10 stores 3 + 8 = 11 in
      // the high nibble, and Decode restores 10 - 8 + 11 = 13.
      const int drg = dr - dg, dbg = db - dg;
      if (px.a != previous.a) {
        *o++ = kRgba, *o++ = px.r, *o++ = px.g, *o++ = px.b, *o++ = px.a;
      } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
        *o++ = static_cast<uint8_t>(kDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
      } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
        *o++ = static_cast<uint8_t>(kLuma | (dg + 32));
        *o++ = static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8));
      } else {
        *o++ = kRgb, *o++ = px.r, *o++ = px.g, *o++ = px.b;
      }
    }
    previous = px;
  }
  for (int i = 0; i < 7; ++i) *o++ = 0;
  *o++ = 1;
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::string QoiImage::ReadSize(const uint8_t* pData, size_t nSize, int& rWidth, int& rHeight) {
  // At least 22 bytes, so that the size fields can be read and Decode's end pointer cannot fall
  // before the first op.
  if (nSize < kHeaderSize + kEndSize || std::memcmp(pData, "qoif", 4) != 0) return "is not a QOI image";
  const uint32_t w = Get32(pData + 4), h = Get32(pData + 8);
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (w == 0 || h == 0) return "declares an empty image (" + size + ")";
  const std::string most = std::to_string(PngHeader::kMaxSide);
  if (w > PngHeader::kMaxSide || h > PngHeader::kMaxSide)
    return "is " + size + " pixels; images may be at most " + most + "x" + most;
  rWidth = static_cast<int>(w);
  rHeight = static_cast<int>(h);
  return "";
}

bool QoiImage::Decode(const uint8_t* pData, size_t nSize, uint8_t* pOut, int nPitch) {
  int width = 0, height = 0;
  if (!ReadSize(pData, nSize, width, height).empty()) return false;
  const uint8_t* p = pData + kHeaderSize;
  // Every op is read whole before this point; the end marker is never an op.
  const uint8_t* end = pData + nSize - kEndSize;
  Pixel index[64] = {};
  Pixel px;
  int run = 0;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pOut + static_cast<size_t>(y) * static_cast<size_t>(nPitch);
    for (int x = 0; x < width; ++x, row += 4) {
      if (run > 0) {
        --run;
      } else {
        if (p >= end) return false;
        const uint8_t op = *p++;
        // Both whole-byte tags share kRun's top two bits, so they must be tested before the masked
        // ones.
        if (op == kRgb) {
          if (end - p < 3) return false;
          px.r = p[0], px.g = p[1], px.b = p[2];
          p += 3;
        } else if (op == kRgba) {
          if (end - p < 4) return false;
          px.r = p[0], px.g = p[1], px.b = p[2], px.a = p[3];
          p += 4;
        } else if ((op & kMask) == kIndex) {
          // kIndex is zero, so the op byte is itself the slot, 0 to 63.
          px = index[op];
        } else if ((op & kMask) == kDiff) {
          px.r = static_cast<uint8_t>(px.r + ((op >> 4) & 3) - 2);
          px.g = static_cast<uint8_t>(px.g + ((op >> 2) & 3) - 2);
          px.b = static_cast<uint8_t>(px.b + (op & 3) - 2);
        } else if ((op & kMask) == kLuma) {
          if (p >= end) return false;
          const int dg = (op & 0x3f) - 32, both = *p++;
          px.r = static_cast<uint8_t>(px.r + dg - 8 + (both >> 4));
          px.g = static_cast<uint8_t>(px.g + dg);
          px.b = static_cast<uint8_t>(px.b + dg - 8 + (both & 0x0f));
        } else {
          // This pixel uses up one of the run, so the stored length minus one is what remains:
          // 0xc2 gives run = 2, three pixels in all.
          run = op & 0x3f;
        }
        index[Hash(px)] = px;
      }
      row[0] = px.r;
      row[1] = px.g;
      row[2] = px.b;
      row[3] = px.a;
    }
  }
  return true;
}

}  // namespace engine
