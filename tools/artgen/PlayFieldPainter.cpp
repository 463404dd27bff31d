#include "PlayFieldPainter.h"

#include <cmath>
#include <string>

#include "Candy.h"
#include "Noise.h"

// A ring around the ball, dark outside and white inside, so the ball reads on
// light and dark backdrops alike and never as a pin (pins have none). The
// ball's own edge sits at 0.68 of the halo's radius.
Canvas PlayFieldPainter::BallHalo() const {
  Canvas canvas(128, 128);
  const float c = 64, ball = 64 * 0.68f;
  canvas.Fill(shape::Circle(c, c, ball + 16), paint::Solid(Hex(0x10123A)), 0.28f, 9);
  canvas.Fill(shape::Stroke(shape::Circle(c, c, ball + 5.5f), 4.5f), paint::Solid(Hex(0x15173F)), 0.9f, 1.2f);
  canvas.Fill(shape::Stroke(shape::Circle(c, c, ball + 2), 3), paint::Solid(kWhite), 1, 1.2f);
  return canvas;
}

// A warm glow that pulses under the ball waiting to be shot.
Canvas PlayFieldPainter::HandGlow() const {
  Canvas canvas(128, 128);
  canvas.Fill(
      shape::Circle(64, 64, 62),
      paint::Radial(64, 64, 62, {{0, Hex(0xFFF2B0, 0.95f)}, {0.45f, Hex(0xFFC44A, 0.55f)}, {1, Hex(0xFF8A1F, 0)}}));
  return canvas;
}

// The stroke of a slope drawn as a line of points: a capsule, whose round
// ends meet the next segment's without a square corner. The outline pass
// lies under every fill pass, so joints show no seam.
Canvas PlayFieldPainter::WallCapsule(bool bOutline) const {
  // In the walls' pale material, which the level's theme tints.
  Canvas canvas(64, 32);
  if (bOutline) {
    canvas.Fill(shape::Box(32, 16, 31, 15, 15), paint::Solid(Hex(0x3A3F66)));
    return canvas;
  }
  canvas.Fill(shape::Box(32, 16, 31, 15, 15), paint::Vertical(0, 32, Hex(0xFFFFFF), Hex(0xCDD2E4)));
  canvas.Fill(shape::Box(32, 10, 25, 2.5f, 2.5f), paint::Solid(Hex(0xFFFFFF, 0.55f)), 1, 1.5f);
  return canvas;
}

// A white glow the size of a multiplier box, flashed over it.
Canvas PlayFieldPainter::MultiplierFlash() const {
  Canvas canvas(96, 96);
  canvas.Fill(shape::Box(48, 48, 40, 40, 18), paint::Solid(kWhite), 0.55f, 8);
  canvas.Fill(shape::Box(48, 48, 34, 34, 14), paint::Solid(kWhite), 0.9f, 2);
  return canvas;
}

// White so the particle system's palette colours it.
Canvas PlayFieldPainter::Confetti() const {
  Canvas canvas(24, 24);
  CandyLook look = Look(kWhite, 0, 3);
  look.Fill = paint::Vertical(3, 21, kWhite, Hex(0xD8DCE8));
  look.Gloss = 0;
  DrawCandy(canvas, shape::Rotate(shape::Box(12, 12, 4.5f, 9, 1.5f), 12, 12, 0.35f), look);
  return canvas;
}

// A backdrop in the look of the first group's, in the group's own colours:
// a diagonal gradient, soft blobs of light and a faint grid of dots.
Canvas PlayFieldPainter::Backdrop(int nTheme) const {
  struct Theme {
    uint32_t Top, Middle, Bottom;
    float Dots;
  };
  static const Theme kThemes[] = {
      {0x39C6C0, 0x3F9FD8, 0x4C7BD0, 0.16f},  // lagoon
      {0xFFA27A, 0xE9739E, 0x9A62C8, 0.14f},  // sunset
      {0x7B5BD6, 0x5A3FB0, 0x33297E, 0.12f},  // dusk
      {0x23306E, 0x1B2150, 0x120F33, 0.20f},  // night
  };
  const Theme& t = kThemes[(nTheme - 1) % 4];
  const float w = kBackdropWidth, h = kBackdropHeight;
  Canvas canvas(kBackdropWidth, kBackdropHeight);
  canvas.Fill(shape::Box(w / 2, h / 2, w, h, 0),
              paint::Linear(0, 0, w * 0.25f, h, {{0, Hex(t.Top)}, {0.55f, Hex(t.Middle)}, {1, Hex(t.Bottom)}}));
  struct Blob {
    float X, Y, R, Alpha;
  };
  const Blob blobs[] = {{50, 80, 100, 0.10f},
                        {320, 200, 130, 0.08f},
                        {80, 380, 90, 0.07f},
                        {290, 510, 110, 0.08f},
                        {170, 620, 90, 0.06f}};
  for (const Blob& b : blobs) canvas.Fill(shape::Circle(b.X, b.Y, b.R), paint::Solid(kWhite), b.Alpha, b.R * 0.5f);
  const float step = 24;
  for (int row = 0; row * step * 0.5f < h + step; ++row) {
    for (int col = -1; col * step < w + step; ++col) {
      float x = col * step + (row % 2 ? step / 2 : 0), y = row * step * 0.5f;
      Region around{static_cast<int>(x) - 4, static_cast<int>(y) - 4, static_cast<int>(x) + 5, static_cast<int>(y) + 5};
      canvas.Fill(shape::Circle(x, y, 1.5f), paint::Solid(kWhite), t.Dots - 0.08f * (y / h), 1, around);
    }
  }
  if (nTheme == 4) {
    // The night sky has stars of its own.
    for (int i = 0; i < 60; ++i) {
      float x = std::fmod(i * 97.31f, w), y = std::fmod(i * 53.77f + i * i * 1.3f, h * 0.8f);
      float r = 0.8f + std::fmod(i * 0.37f, 1.2f);
      canvas.Fill(shape::Circle(x, y, r), paint::Solid(kWhite), 0.35f + std::fmod(i * 0.13f, 0.4f), 1);
    }
  }
  canvas.Fill(shape::Stroke(shape::Circle(360, 80, 150), 17), paint::Solid(kWhite), 0.05f, 4);
  canvas.Fill(shape::Stroke(shape::Circle(0, 550, 130), 15), paint::Solid(kWhite), 0.05f, 4);
  return canvas;
}

std::vector<Sprite> PlayFieldPainter::BoardSprites() const {
  return {MakeSprite("ball_halo", BallHalo()), MakeSprite("hand_glow", HandGlow()),
          MakeSliced("wall_line", WallCapsule(false), {16, 16, 15, 15}),
          MakeSliced("wall_line_edge", WallCapsule(true), {16, 16, 15, 15}),
          MakeSliced("mult_flash", MultiplierFlash(), {34, 34, 34, 34})};
}

std::vector<Sprite> PlayFieldPainter::EffectSprites() const { return {MakeSprite("fx_confetti_white", Confetti())}; }

std::vector<Sprite> PlayFieldPainter::Backdrops() const {
  std::vector<Sprite> sprites;
  for (int theme = 1; theme <= 4; ++theme)
    sprites.push_back(MakeSprite("bg_theme_" + std::to_string(theme), Backdrop(theme)));
  return sprites;
}
