// QOI atlases: every kind of pixel step comes back exactly, and damaged or
// oversized data is refused without reading or writing past its buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/QoiImage.h"
#include "engine/core/Random.h"

using engine::QoiImage;

namespace {

struct Picture {
  const char* Name;
  int Width, Height;
  std::vector<uint8_t> Rgba;
};

// Runs longer than one op holds, small and large colour steps, alpha
// changes, colours seen before (the index) and a run that ends the image.
std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  const int w = 97, h = 41;
  std::vector<uint8_t> mixed;
  engine::Random random(3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int kind = (x / 8 + y) % 6;
      uint8_t r = static_cast<uint8_t>(x * 2), g = static_cast<uint8_t>(y * 3), b = static_cast<uint8_t>(x + y),
              a = 255;
      if (kind == 1) r = g = b = 10;                                                             // runs
      if (kind == 2) a = static_cast<uint8_t>(random.Range(0, 255));                             // alpha steps
      if (kind == 3) r = static_cast<uint8_t>(random.Range(0, 255));                             // large steps
      if (kind == 4) g = static_cast<uint8_t>(x % 2 ? 200 : 40), r = g, b = g;                   // index hits
      if (kind == 5) r = static_cast<uint8_t>(r + x % 3), g = static_cast<uint8_t>(g + x % 20);  // luma
      mixed.insert(mixed.end(), {r, g, b, a});
    }
  }
  for (int i = 0; i < 70 * 4; ++i) mixed[mixed.size() - 1 - static_cast<size_t>(i)] = 0;  // a run ends it
  pictures.push_back({"mixed", w, h, mixed});
  pictures.push_back({"one pixel", 1, 1, {1, 2, 3, 4}});
  pictures.push_back({"all clear", 200, 3, std::vector<uint8_t>(200 * 3 * 4, 0)});
  return pictures;
}

TEST(QoiImageTest, PicturesComeBackExactlyAtAnyRowPitch) {
  for (const Picture& picture : Pictures()) {
    SCOPED_TRACE(picture.Name);
    const std::vector<uint8_t> encoded = QoiImage::Encode(picture.Rgba.data(), picture.Width, picture.Height);
    int w = 0, h = 0;
    ASSERT_EQ(QoiImage::ReadSize(encoded.data(), encoded.size(), w, h), "");
    EXPECT_EQ(w, picture.Width);
    EXPECT_EQ(h, picture.Height);
    const int pitch = picture.Width * 4 + 12;  // rows with a gap after them, as surfaces may have
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0xab);
    ASSERT_TRUE(QoiImage::Decode(encoded.data(), encoded.size(), out.data(), pitch));
    for (int y = 0; y < h; ++y) {
      const auto* row = &out[static_cast<size_t>(y * pitch)];
      ASSERT_EQ(std::vector<uint8_t>(row, row + w * 4),
                std::vector<uint8_t>(picture.Rgba.begin() + y * w * 4, picture.Rgba.begin() + (y + 1) * w * 4))
          << "row " << y;
      EXPECT_EQ(row[w * 4], 0xab) << "the gap after row " << y << " is left alone";
    }
  }
}

TEST(QoiImageTest, DamagedDataIsRefused) {
  const Picture picture = Pictures()[0];
  const std::vector<uint8_t> encoded = QoiImage::Encode(picture.Rgba.data(), picture.Width, picture.Height);
  std::vector<uint8_t> out(picture.Rgba.size());
  // Cut anywhere short of its last op: never a picture. (Each cut is a
  // buffer of its own, so a read past its end shows under AddressSanitizer.)
  const size_t ops = encoded.size() - 8;
  for (size_t n = 0; n < ops; n += 1 + n / 64) {
    std::vector<uint8_t> cut(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(QoiImage::Decode(cut.data(), cut.size(), out.data(), picture.Width * 4)) << n << " bytes";
  }
  auto header = [](std::string rMagic, uint32_t nWidth, uint32_t nHeight) {
    std::vector<uint8_t> data(rMagic.begin(), rMagic.end());
    for (uint32_t n : {nWidth, nHeight}) {
      for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<uint8_t>(n >> shift));
    }
    data.insert(data.end(), {4, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    return data;
  };
  struct Case {
    std::vector<uint8_t> Data;
    std::string Reason;
  };
  const Case cases[] = {
      {header("qoif", 30000, 30000), "is 30000x30000 pixels; images may be at most 4096x4096"},
      {header("qoif", 4097, 1), "is 4097x1 pixels; images may be at most 4096x4096"},
      {header("qoif", 0, 7), "declares an empty image (0x7)"},
      {header("\x89PNG", 4, 4), "is not a QOI image"},
      {{'q', 'o', 'i', 'f'}, "is not a QOI image"},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    EXPECT_EQ(QoiImage::ReadSize(c.Data.data(), c.Data.size(), w, h), c.Reason);
    EXPECT_EQ(w, -1) << c.Reason;
  }
  // A header that promises more pixels than its ops give.
  std::vector<uint8_t> shortOfPixels = header("qoif", 64, 64);
  EXPECT_FALSE(QoiImage::Decode(shortOfPixels.data(), shortOfPixels.size(), out.data(), 64 * 4));
}

}  // namespace
