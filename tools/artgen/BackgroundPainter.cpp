/*
 * Paints the play background and the panel as sprites, from filled shapes laid over one another.
 * In Main the order of the fills matters: the opaque gradient comes first, and the faint white
 * blobs, dots and rings are blended onto it.
 */
#include "BackgroundPainter.h"

#include <cmath>

#include "Candy.h"
#include "Noise.h"

Canvas BackgroundPainter::Main() const {
  Canvas canvas(kWidth, kHeight);
  const float w = kWidth, h = kHeight;
  canvas.Fill(shape::Box(w / 2, h / 2, w, h, 0),
              paint::Linear(0, 0, w * 0.25f, h, {{0, Hex(0x5FB2F2)}, {0.55f, Hex(0x7E9BEC)}, {1, Hex(0x9A86E2)}}));
  // Big soft blobs of light, few and faint, so the board reads on top.
  struct Blob {
    float X, Y, R, Alpha;
  };
  const Blob blobs[] = {{80, 120, 150, 0.10f},  {470, 300, 190, 0.08f}, {120, 560, 130, 0.07f},
                        {430, 760, 170, 0.08f}, {260, 930, 140, 0.06f}, {300, 40, 90, 0.06f}};
  for (const Blob& b : blobs) canvas.Fill(shape::Circle(b.X, b.Y, b.R), paint::Solid(kWhite), b.Alpha, b.R * 0.5f);
  // A light diagonal grid of small dots, fading toward the bottom.
  const float step = 36;
  // Rows lie 36 * 0.5 = 18 pixels apart and odd rows are shifted by 18, which turns the grid
  // diagonal.
  for (int row = 0; row * step * 0.5f < h + step; ++row) {
    for (int col = -1; col * step < w + step; ++col) {
      float x = col * step + (row % 2 ? step / 2 : 0), y = row * step * 0.5f;
      // Falls from 0.16 at the top to 0.07 at the bottom.
      float alpha = 0.16f - 0.09f * (y / h);
      // Limits the fill to a small box; the radius of 2.2 fits well within the 5 pixel margin.
      Region around{static_cast<int>(x) - 5, static_cast<int>(y) - 5, static_cast<int>(x) + 6, static_cast<int>(y) + 6};
      canvas.Fill(shape::Circle(x, y, 2.2f), paint::Solid(kWhite), alpha, 1, around);
    }
  }
  // Two big soft rings add depth without detail.
  canvas.Fill(shape::Stroke(shape::Circle(540, 120, 230), 26), paint::Solid(kWhite), 0.05f, 6);
  canvas.Fill(shape::Stroke(shape::Circle(0, 820, 200), 22), paint::Solid(kWhite), 0.05f, 6);
  return canvas;
}

Canvas BackgroundPainter::Panel() const {
  Canvas canvas(96, 96);
  canvas.Fill(shape::Box(48, 48, 46, 46, 22), paint::Vertical(0, 96, Hex(0x252A66, 0.62f), Hex(0x1A1D4A, 0.7f)));
  canvas.Fill(shape::Stroke(shape::Box(48, 48, 45, 45, 21), 2), paint::Solid(Hex(0xFFFFFF, 0.22f)));
  return canvas;
}

std::vector<Sprite> BackgroundPainter::Paint() const {
  // Borders of 28 leave a middle of 96 - 2 * 28 = 40 pixels.
  return {MakeSprite("bg_main", Main()), MakeSliced("bg_panel", Panel(), {28, 28, 28, 28})};
}
