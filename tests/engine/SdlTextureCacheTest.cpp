// Images are refused by their header before decoding when they are too
// large; QOI atlases load with the very pixels they hold.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/PngHeader.h"
#include "engine/assets/QoiImage.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/sdl/SdlTextureCache.h"

using namespace engine;

namespace {

// Builds image files on disk and checks how SdlTextureCache treats them. The helpers assemble a
// PNG byte by byte, so its header can declare a size that no real pixels back up. The first test
// sends such files, and some that are not images, through the cache and matches the logged reason.
// The second encodes known pixels as QOI, then compares them after a direct load and after drawing
// through a renderer. In both tests the cache lives in an inner scope, so it is gone before its
// renderer and target surface are destroyed.
uint32_t Crc32(const unsigned char* p, size_t n) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The subtraction turns the low bit into a mask: 1 gives all ones and applies the polynomial,
    // 0 gives zero and leaves a plain shift.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 30000 (0x7530) becomes 00 00 75 30.
void PutBigEndian(std::string& rOut, uint32_t nValue) {
  for (int shift = 24; shift >= 0; shift -= 8) rOut += static_cast<char>((nValue >> shift) & 0xff);
}

// A well-formed PNG of rWidth x rHeight whose pixel data is a single empty
// compressed block: a decoder that trusts the header allocates the whole
// image before it finds the data missing.
std::string WritePng(const std::string& rName, uint32_t nWidth, uint32_t nHeight) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // The length counts the data alone, while the checksum covers the type and the data. For IEND
  // the length is therefore 0, but the checksum still covers its four letters.
  auto chunk = [&](const char* pType, const std::string& rData) {
    PutBigEndian(png, static_cast<uint32_t>(rData.size()));
    std::string body = std::string(pType) + rData;
    png += body;
    PutBigEndian(png, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
  };
  std::string ihdr;
  PutBigEndian(ihdr, nWidth);
  PutBigEndian(ihdr, nHeight);
  // The explicit length keeps the zero bytes; without it the string would end at the first of
  // them.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  chunk("IHDR", ihdr);
  chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk("IEND", "");
  std::string path = Paths::TempFolder("texture-cache-test-") + "/" + rName;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << png;
  return path;
}

TEST(SdlTextureCacheTest, ImagesBeyondTheSizeLimitAreRefusedBeforeDecoding) {
  // The software renderer draws into this surface, so no window is needed; the surface must
  // outlive the renderer.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlTextureCache cache(renderer);
    // A real small image loads.
    const std::string small = Paths::TempFolder("texture-cache-test-") + "/small.png";
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    IMG_SavePNG(pixels, small.c_str());
    SDL_FreeSurface(pixels);
    EXPECT_NE(cache.Get(small), nullptr);

    const std::string notPng = Paths::TempFolder("texture-cache-test-") + "/text.png";
    std::ofstream(notPng) << "hello";
    const std::string notQoi = Paths::TempFolder("texture-cache-test-") + "/text.qoi";
    std::ofstream(notQoi) << "hello, this is not a picture";
    const std::string hugeQoi = Paths::TempFolder("texture-cache-test-") + "/huge.qoi";
    // Only a header and an end marker, with no pixels between. Both sides are 00 00 75 30, that is
    // 30000.
    std::ofstream(hugeQoi, std::ios::binary)
        << std::string("qoif\0\0\x75\x30\0\0\x75\x30\4\0", 14) << std::string("\0\0\0\0\0\0\0\1", 8);
    // Reason is the part of the log message that follows the path.
    struct Case {
      std::string Path;
      std::string Reason;
    };
    // The limit holds for each side, not for the area: 1x65535 has few pixels and is still
    // refused.
    const Case cases[] = {
        {WritePng("huge.png", 30000, 30000), "is 30000x30000 pixels; images may be at most 4096x4096"},
        {WritePng("wide.png", PngHeader::kMaxSide + 1, 1), "is 4097x1 pixels; images may be at most 4096x4096"},
        {WritePng("tall.png", 1, 65535), "is 1x65535 pixels; images may be at most 4096x4096"},
        {WritePng("empty.png", 0, 7), "declares an empty image (0x7)"},
        {notPng, "is not a PNG image"},
        {notQoi, "is not a QOI image"},
        {hugeQoi, "is 30000x30000 pixels; images may be at most 4096x4096"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Path);
      // A new capture for each case, so one case's message is not taken for another's.
      LogCapture log;
      EXPECT_EQ(cache.Get(c.Path), nullptr);
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot load image " + c.Path + ": " + c.Reason))
          << (log.Lines().empty() ? "" : log.Lines()[0].Text);
    }
    // The limit itself is allowed: 4096x4096 gives no refusal. Only the header check is called,
    // since the file has no pixels to decode.
    EXPECT_EQ(PngHeader::Refusal(WritePng("edge.png", PngHeader::kMaxSide, PngHeader::kMaxSide)), "");
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

TEST(SdlTextureCacheTest, QoiImagesLoadWithTheirExactPixels) {
  std::vector<uint8_t> rgba;
  // All 15 pixels differ, from (0, 255, 0, 0) to (238, 241, 14, 126). The first is fully
  // transparent yet has green at 255, so a loader that drops colour under zero alpha would fail.
  for (int i = 0; i < 5 * 3; ++i)
    rgba.insert(rgba.end(), {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i), uint8_t(i * 9)});
  const std::vector<uint8_t> encoded = QoiImage::Encode(rgba.data(), 5, 3);
  const std::string path = Paths::TempFolder("texture-cache-test-") + "/atlas.qoi";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  std::string error;
  SDL_Surface* loaded = SdlTextureCache::LoadRgba(path, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->w, 5);
  EXPECT_EQ(loaded->h, 3);
  for (int y = 0; y < 3; ++y) {
    // Rows are found by pitch, as a surface may pad them; only the 20 bytes of 5 four-byte pixels
    // are compared.
    const auto* row = static_cast<const uint8_t*>(loaded->pixels) + y * loaded->pitch;
    EXPECT_EQ(std::vector<uint8_t>(row, row + 20),
              std::vector<uint8_t>(rgba.begin() + y * 20, rgba.begin() + y * 20 + 20));
  }
  SDL_FreeSurface(loaded);

  // A software renderer's texture, decoded in place, shows the same pixels.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlTextureCache cache(renderer);
    SDL_Texture* texture = cache.Get(path);
    ASSERT_NE(texture, nullptr);
    // With blending on, the low alphas would mix the pixels into the target, and the first would
    // not show at all.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // Texture and target are both 5x3, so the full copy does no scaling.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // SDL may queue draw calls; presenting carries them out before the target's bytes are read.
    SDL_RenderPresent(renderer);
    for (int y = 0; y < 3; ++y) {
      const auto* row = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
      EXPECT_EQ(std::vector<uint8_t>(row, row + 20),
                std::vector<uint8_t>(rgba.begin() + y * 20, rgba.begin() + y * 20 + 20))
          << "row " << y;
    }
    // Cut short, the file gives no texture, and says why once.
    std::vector<uint8_t> cut(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(encoded.size() / 2));
    cut.insert(cut.end(), encoded.end() - 8, encoded.end());  // the end marker kept: only the pixels are short
    const std::string damaged = Paths::TempFolder("texture-cache-test-") + "/cut.qoi";
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    LogCapture log;
    EXPECT_EQ(cache.Get(damaged), nullptr);
    EXPECT_EQ(cache.Get(damaged), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is a damaged QOI image"));
    // Only the intact atlas counts as loaded; the two failed requests add nothing.
    EXPECT_EQ(cache.LoadedCount(), 1u);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
