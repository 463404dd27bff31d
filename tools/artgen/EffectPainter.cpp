/*
 * Paints the particle sprites, each on its own small transparent canvas, and returns them as a
 * named list. Glows and rings are plain white fills with soft edges, while the star, confetti and
 * coin go through the candy lighting. The confetti number picks colour, shape and sprite name
 * together, so those three have to stay in step.
 */
#include "EffectPainter.h"

#include <cmath>

#include "Candy.h"
#include "Motif.h"

namespace {

Canvas Dot() {
  Canvas canvas(32, 32);
  canvas.Fill(shape::Circle(16, 16, 16),
              paint::Radial(16, 16, 16, {{0, kWhite}, {0.3f, Hex(0xFFFFFF, 0.85f)}, {1, Hex(0xFFFFFF, 0)}}));
  return canvas;
}

Canvas Spark() {
  Canvas canvas(48, 48);
  canvas.Fill(shape::Circle(24, 24, 22), paint::Radial(24, 24, 22, {{0, Hex(0xFFFFFF, 0.5f)}, {1, Hex(0xFFFFFF, 0)}}));
  canvas.Fill(motif::SparkleShape(24, 24, 23), paint::Solid(kWhite));
  canvas.Fill(shape::Circle(24, 24, 4), paint::Solid(kWhite));
  return canvas;
}

Canvas SmallStar() {
  Canvas canvas(32, 32);
  // An outline width of 0 leaves no ring between body and edge in DrawCandy, whatever the outline
  // colour.
  CandyLook look = Look(kWhite, 0, 5);
  look.Fill = paint::Vertical(2, 30, kWhite, Hex(0xD2D6E0));
  look.Gloss = 0;
  DrawCandy(canvas, motif::StarShape(16, 16, 15), look);
  return canvas;
}

Canvas Ring() {
  Canvas canvas(64, 64);
  canvas.Fill(shape::Stroke(shape::Circle(32, 32, 28), 4), paint::Solid(kWhite), 1, 1.5f);
  // A wider, softer stroke at quarter opacity lays a faint halo around the crisp ring.
  canvas.Fill(shape::Stroke(shape::Circle(32, 32, 28), 10), paint::Solid(kWhite), 0.25f, 3);
  return canvas;
}

Canvas Confetti(int nKind) {
  Canvas canvas(24, 24);
  static const uint32_t kColours[] = {0xFF4F8B, 0xFFD23F, 0x3D9BFF, 0x3DDC84};
  // nKind indexes the table directly, so it must be 0 to 3; the default case below serves kind 3.
  Rgba c = Hex(kColours[nKind]);
  Sdf piece;
  switch (nKind) {
    case 0:
      piece = shape::Rotate(shape::Box(12, 12, 5, 9, 1.5f), 12, 12, 0.4f);
      break;
    case 1: {
      std::vector<shape::Point> wave;
      // Thirteen points run from x = 4 to 20.8. The last term tilts the wave, from 2.4 lower at
      // the left end to 2.4 higher at the right.
      for (int i = 0; i <= 12; ++i) wave.push_back({4 + i * 1.4f, 12 + 4 * std::sin(i * 0.55f) - (i - 6) * 0.4f});
      piece = shape::Polyline(wave, 2.1f);
      break;
    }
    case 2:
      piece = shape::Rotate(shape::Box(12, 12, 9, 4, 1.5f), 12, 12, -0.5f);
      break;
    default:
      piece = shape::Arc(12, 18, 8, 2.4f, 3.5f, 5.9f);
      break;
  }
  CandyLook look = Look(c, 0, 3);
  look.Gloss = 0;
  DrawCandy(canvas, piece, look);
  return canvas;
}

Canvas Coin() {
  Canvas canvas(40, 40);
  motif::DrawCoin(canvas, 20, 20, 18.5f);
  return canvas;
}

}  // namespace

std::vector<Sprite> EffectPainter::Paint() const {
  std::vector<Sprite> sprites = {MakeSprite("fx_dot", Dot()), MakeSprite("fx_spark", Spark()),
                                 MakeSprite("fx_star", SmallStar()), MakeSprite("fx_ring", Ring())};
  for (int i = 0; i < 4; ++i) sprites.push_back(MakeSprite("fx_confetti_" + std::to_string(i), Confetti(i)));
  sprites.push_back(MakeSprite("fx_coin", Coin()));
  return sprites;
}
