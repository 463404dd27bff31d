/*
 * Wraps libqrencode: `Encode` copies the library's symbol into an object of its own, and `Rgba`
 * paints that as pixels.
 */
#include "game/share/QrCode.h"

#include <qrencode.h>

std::optional<QrCode> QrCode::Encode(const std::string& rText) {
  // Version 0: the smallest that holds it; case kept, as a link needs.
  QRcode* made = QRcode_encodeString(rText.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (!made) return std::nullopt;
  QrCode code;
  code.mSize = made->width;
  code.mVersion = made->version;
  // The modules are copied out, since the library's symbol is freed before returning.
  code.mModules.resize(static_cast<size_t>(made->width) * static_cast<size_t>(made->width));
  // The library's low bit of each byte is the module's colour.
  for (size_t i = 0; i < code.mModules.size(); ++i) code.mModules[i] = made->data[i] & 1;
  QRcode_free(made);
  return code;
}

std::vector<uint8_t> QrCode::Rgba(int nScale) const {
  const int side = PixelSize(nScale);
  // Everything starts as opaque white, so only dark modules need painting and the quiet zone is
  // there already.
  std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 255);
  for (int y = 0; y < mSize; ++y) {
    for (int x = 0; x < mSize; ++x) {
      if (!Dark(x, y)) continue;
      for (int dy = 0; dy < nScale; ++dy) {
        const int row = (y + kQuietModules) * nScale + dy;
        for (int dx = 0; dx < nScale; ++dx) {
          // Four bytes a pixel; at scale 3 module (0, 0) starts at pixel (12, 12).
          const size_t at =
              (static_cast<size_t>(row) * side + static_cast<size_t>((x + kQuietModules) * nScale + dx)) * 4;
          pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
        }
      }
    }
  }
  return pixels;
}
