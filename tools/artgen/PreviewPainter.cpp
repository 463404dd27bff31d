#include "PreviewPainter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Rgba.h"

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
  if (fW <= 0) fW = image.Width() / 4.0f;  // the mock's scale
  if (fH <= 0) fH = fW * image.Height() / image.Width();
  rCanvas.DrawScaled(image, fX - fW / 2, fY - fH / 2, fW, fH);
}

void PreviewPainter::PutSliced(Canvas& rCanvas, const std::string& rName, float fX, float fY, float fW, float fH,
                               float fScale, const Rgba& rTint) const {
  const Sprite& sprite = *mSprites.at(rName);
  const Canvas& image = sprite.Image;
  Border b = sprite.Slice.value_or(Border{});
  // Source and target cuts of the three columns and rows.
  float sx[4] = {0, static_cast<float>(b.L), static_cast<float>(image.Width() - b.R),
                 static_cast<float>(image.Width())};
  float sy[4] = {0, static_cast<float>(b.T), static_cast<float>(image.Height() - b.B),
                 static_cast<float>(image.Height())};
  // Cuts on whole pixels, so neighbouring pieces meet without a seam.
  auto whole = [](float f) { return std::round(f); };
  float tx[4] = {whole(fX), whole(fX + b.L * fScale), whole(fX + fW - b.R * fScale), whole(fX + fW)};
  float ty[4] = {whole(fY), whole(fY + b.T * fScale), whole(fY + fH - b.B * fScale), whole(fY + fH)};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      int w = static_cast<int>(sx[i + 1] - sx[i]), h = static_cast<int>(sy[j + 1] - sy[j]);
      if (w <= 0 || h <= 0 || tx[i + 1] <= tx[i] || ty[j + 1] <= ty[j]) continue;
      Canvas piece = image.Crop(static_cast<int>(sx[i]), static_cast<int>(sy[j]), w, h);
      // Tinted as the game tints it (premultiplied: the colour channels only).
      for (int y = 0; y < piece.Height(); ++y) {
        for (int x = 0; x < piece.Width(); ++x) {
          Rgba& c = piece.At(x, y);
          c = {c.R * rTint.R, c.G * rTint.G, c.B * rTint.B, c.A};
        }
      }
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
  // Sprites are painted at twice their size on a 1080-wide screen, so four
  // times their size here.
  auto px = [](float fSpritePixels) { return fSpritePixels / 4; };
  const float slice = 0.25f;
  Canvas canvas(540, 960);
  Put(canvas, "bg_main", 270, 480, 540, 960);

  // Walls down both sides and two ledges, in the first levels' colour.
  const Rgba walls = Hex(0x6E79C2);
  PutSliced(canvas, "wall", 0, 160, 18, 640, slice, walls);
  PutSliced(canvas, "wall", 522, 160, 18, 640, slice, walls);
  PutSliced(canvas, "wall", 18, 560, 120, 18, slice, walls);
  PutSliced(canvas, "wall", 402, 560, 120, 18, slice, walls);

  // The launcher, the aim line and the ball waiting in it.
  Put(canvas, "spawn", 270, 110, px(112));
  for (int i = 1; i <= 9; ++i) {
    float t = i / 9.0f;
    Put(canvas, "aim_dot", 270 + 120 * t, 110 + 150 * t + 90 * t * t, px(24) * (1.1f - 0.4f * t));
  }
  Put(canvas, "ball_0", 270, 110, 0.4f * kUnit * 96 / 92);

  // A field of pins, with a few special ones mixed in.
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 8; ++col) {
      float x = 78 + col * 55 + (row % 2 ? 27 : 0), y = 230 + row * 48;
      if (x > 480) continue;
      const char* name = "pin";
      if ((row == 1 && col == 2) || (row == 3 && col == 5)) name = "pin_destroy";
      if (row == 2 && col == 6) name = "pin_speed";
      if (row == 4 && col == 1) name = "pin_reset_used";
      bool reset = (row == 0 && col == 4) || (row == 3 && col == 1);
      if (reset) name = "pin_reset";
      Put(canvas, name, x, y, px(reset || std::string(name) == "pin_reset_used" ? 56 : 48));
    }
  }
  Put(canvas, "star", 215, 300, px(80));
  Put(canvas, "star", 412, 400, px(80));

  // Portals pair up across the board.
  Put(canvas, "portal_in", 60, 470, px(128));
  Put(canvas, "portal_out", 470, 640, px(128));

  // A multiplier box and a subtract box with their labels.
  PutSliced(canvas, "mult_box", 150, 610, 130, 64, slice);
  Put(canvas, "mult_x2", 215, 642, 56);
  PutSliced(canvas, "sub_box", 300, 700, 110, 56, slice);
  mText.DrawChunky(canvas, "-2", 28, 355, 728, kWhite, Hex(0xFFE0EC), Hex(0x7A0C3A), 3, 0.4f);
  PutSliced(canvas, "stopper", 40, 760, 90, 20, slice);
  PutSliced(canvas, "drain", 430, 790, 90, 30, slice);

  // The target with its count, and some balls on their way.
  Put(canvas, "target_box", 270, 860, 150);
  mText.DrawChunky(canvas, "12", 30, 270, 868, Hex(0xFF8A5C), Hex(0xE0452E), kWhite, 3, 0);
  const struct {
    int Skin;
    float X, Y;
  } balls[] = {{3, 190, 420}, {11, 330, 520}, {18, 236, 560}, {23, 290, 790}, {26, 120, 690}, {15, 400, 720}};
  for (const auto& b : balls) Put(canvas, "ball_" + std::to_string(b.Skin), b.X, b.Y, 0.4f * kUnit * 96 / 92);

  // A little of the interface, to judge it against the board.
  PutSliced(canvas, "btn_blue", 16, 16, 64, 52, slice * 2);
  Put(canvas, "icon_retry", 48, 40, 40);
  PutSliced(canvas, "toast_bg", 380, 22, 144, 40, slice * 2);
  Put(canvas, "icon_coin", 404, 42, 34);
  mText.DrawChunky(canvas, "1250", 24, 468, 42, kWhite, Hex(0xFFF0A0), kInk, 3, 0);
  return canvas;
}
