#pragma once
// A text as a QR code (libqrencode): the editor's Share shows a board's
// link so, for a phone's camera.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QrCode {
 public:
  // A quiet zone of this many modules goes round the code.
  static constexpr int kQuietModules = 4;

  // rText at error correction level M, in the modes that make it smallest;
  // none when it fits no version.
  static std::optional<QrCode> Encode(const std::string& rText);

  int Size() const { return mSize; }  // modules a side
  int Version() const { return mVersion; }
  bool Dark(int nX, int nY) const { return mModules[static_cast<size_t>(nY * mSize + nX)] != 0; }
  // Black on white, nScale pixels a module, the quiet zone included; as
  // many pixels a side as PixelSize says.
  std::vector<uint8_t> Rgba(int nScale) const;
  int PixelSize(int nScale) const { return (mSize + 2 * kQuietModules) * nScale; }

 private:
  int mSize = 0;
  int mVersion = 0;
  std::vector<uint8_t> mModules;  // row by row from the top, 1 for dark
};
