#include "PreviewPainter.h"

#include <cstdio>
#include <cstdlib>

namespace {
// World scale of the mock: 540 pixels across is 10.8 world units.
constexpr float kUnit = 50;
}  // namespace

const Canvas& PreviewPainter::Image(const std::string& rName) const {
  auto it = mSprites.find(rName);
  if (it == mSprites.end()) {
    std::fprintf(stderr, "artgen: preview needs missing sprite %s\n", rName.c_str());
    std::exit(1);
  }
  return it->second->Image;
}

void PreviewPainter::Put(Canvas& rCanvas, const std::string& rName, float fX, float fY, float fW, float fH) const {
  const Canvas& image = Image(rName);
  if (fH <= 0) fH = fW * image.Height() / image.Width();
  rCanvas.DrawScaled(image, fX - fW / 2, fY - fH / 2, fW, fH);
}

void PreviewPainter::PutSliced(Canvas& rCanvas, const std::string& rName, float fX, float fY, float fW, float fH,
                               float fScale) const {
  const Sprite& sprite = *mSprites.at(rName);
  const Canvas& image = sprite.Image;
  Border b = sprite.Slice.value_or(Border{});
  // Source and target cuts of the three columns and rows.
  float sx[4] = {0, static_cast<float>(b.L), static_cast<float>(image.Width() - b.R), static_cast<float>(image.Width())};
  float sy[4] = {0, static_cast<float>(b.T), static_cast<float>(image.Height() - b.B), static_cast<float>(image.Height())};
  float tx[4] = {fX, fX + b.L * fScale, fX + fW - b.R * fScale, fX + fW};
  float ty[4] = {fY, fY + b.T * fScale, fY + fH - b.B * fScale, fY + fH};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      int w = static_cast<int>(sx[i + 1] - sx[i]), h = static_cast<int>(sy[j + 1] - sy[j]);
      if (w <= 0 || h <= 0 || tx[i + 1] <= tx[i] || ty[j + 1] <= ty[j]) continue;
      Canvas piece = image.Crop(static_cast<int>(sx[i]), static_cast<int>(sy[j]), w, h);
      rCanvas.DrawScaled(piece, tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
    }
  }
}

Canvas PreviewPainter::BallSkins() const {
  const int columns = 9, rows = 3, cell = 112, margin = 24;
  Canvas canvas(2 * margin + columns * cell, 2 * margin + rows * cell);
  const Canvas& background = Image("bg_main");
  float scale = static_cast<float>(canvas.Width()) / background.Width();
  canvas.DrawScaled(background, 0, -background.Height() * scale * 0.3f, canvas.Width(), background.Height() * scale);
  for (int i = 0; i < columns * rows; ++i) {
    float x = margin + (i % columns + 0.5f) * cell, y = margin + (i / columns + 0.5f) * cell;
    Put(canvas, "ball_" + std::to_string(i), x, y, 96);
  }
  return canvas;
}

Canvas PreviewPainter::MockBoard() const {
  Canvas canvas(540, 960);
  Put(canvas, "bg_main", 270, 480, 540, 960);
  return canvas;
}
