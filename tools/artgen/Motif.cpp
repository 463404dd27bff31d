/*
 * Builds the recurring shapes as distance functions and paints the finished coin, gold star and
 * sparkle from them. Nearly all proportions are fractions of the given size, so a motif keeps its
 * look at different scales, with pixel minimums where a line or blur would vanish. The drawings
 * are layered from back to front on the caller's canvas, so their steps can't be reordered.
 */
#include "Motif.h"

#include <cmath>
#include <numbers>

namespace motif {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

Sdf StarShape(float fCx, float fCy, float fRadius) {
  // The core star is made smaller and then grown by this amount, which rounds its points. Radius
  // 100 gives a core of 84 grown by 10.
  float round = fRadius * 0.1f;
  return shape::Grow(shape::Star(fCx, fCy + fRadius * 0.05f, fRadius - round * 1.6f, (fRadius - round) * 0.47f, 5, 0),
                     round);
}

Sdf SparkleShape(float fCx, float fCy, float fRadius) {
  std::vector<shape::Point> points;
  for (int i = 0; i < 4; ++i) {
    // Starts at the top, since y runs downwards, and goes clockwise. Tips and inner corners must
    // alternate to form one outline.
    float a = i * kPi / 2 - kPi / 2;
    points.push_back({fCx + fRadius * std::cos(a), fCy + fRadius * std::sin(a)});
    // Tight inner corners make the sides concave.
    float b = a + kPi / 4;
    points.push_back({fCx + fRadius * 0.2f * std::cos(b), fCy + fRadius * 0.2f * std::sin(b)});
  }
  return shape::Polygon(points);
}

Sdf ArrowShape(float fCx, float fCy, float fSize) {
  float h = fSize / 2;
  Sdf head = shape::Grow(
      shape::Polygon({{fCx + h * 0.9f, fCy}, {fCx + h * 0.05f, fCy - h * 0.78f}, {fCx + h * 0.05f, fCy + h * 0.78f}}),
      h * 0.08f);
  // The shaft ends at 0.2 h, past the head's back at 0.05 h, so the union has no gap.
  Sdf shaft = shape::Box(fCx - h * 0.35f, fCy, h * 0.55f, h * 0.28f, h * 0.12f);
  return shape::Union(head, shaft);
}

Sdf BoltShape(float fCx, float fCy, float fSize) {
  float s = fSize / 2;
  // The tips lie 0.95 s from the centre and growing adds about 0.06 s, which brings the height to
  // roughly fSize.
  return shape::Grow(shape::Polygon({{fCx + 0.22f * s, fCy - 0.95f * s},
                                     {fCx - 0.52f * s, fCy + 0.12f * s},
                                     {fCx - 0.04f * s, fCy + 0.12f * s},
                                     {fCx - 0.22f * s, fCy + 0.95f * s},
                                     {fCx + 0.52f * s, fCy - 0.16f * s},
                                     {fCx + 0.04f * s, fCy - 0.16f * s}}),
                     s * 0.06f);
}

Sdf CircularArrowShape(float fCx, float fCy, float fRadius, float fThickness) {
  // The sweep is 1.5 pi, or 270 degrees, leaving the gap at the left and upper left.
  const float from = -0.62f * kPi, to = 0.88f * kPi;
  Sdf arc = shape::Arc(fCx, fCy, fRadius, fThickness / 2, from, to);
  // The head sits on the arc's end and points along it (clockwise).
  float ex = fCx + fRadius * std::cos(to), ey = fCy + fRadius * std::sin(to);
  float tx = -std::sin(to), ty = std::cos(to);  // clockwise tangent
  float nx = std::cos(to), ny = std::sin(to);   // outward
  float len = fThickness * 1.5f, wide = fThickness * 1.25f;
  // For thickness 10 the tip lies 15 ahead of the arc's end, and the base sits 3 behind it and
  // reaches 12.5 to either side, overlapping the band, before the corners are rounded.
  Sdf head = shape::Grow(shape::Polygon({{ex + tx * len, ey + ty * len},
                                         {ex + nx * wide - tx * 0.2f * len, ey + ny * wide - ty * 0.2f * len},
                                         {ex - nx * wide - tx * 0.2f * len, ey - ny * wide - ty * 0.2f * len}}),
                         fThickness * 0.12f);
  return shape::Union(arc, head);
}

void DrawCoin(Canvas& rCanvas, float fCx, float fCy, float fRadius) {
  float r = fRadius;
  // The outline never gets thinner than 2 pixels: radius 18.5 would give about 1.3, radius 100
  // gives 7.
  CandyLook rim = Look(Hex(0xFFC93C), std::max(2.0f, r * 0.07f), r * 0.3f);
  rim.Fill = paint::Vertical(fCy - r, fCy + r, Hex(0xFFE27A), Hex(0xF5A623));
  rim.Outline = Hex(0xA8600A);
  rim.Gloss = 0.3f;
  rim.GlossDepth = r * 0.3f;
  DrawCandy(rCanvas, shape::Circle(fCx, fCy, r), rim);
  // The inner face sits a step lower: a darker ring, then a flat field.
  Sdf face = shape::Circle(fCx, fCy, r * 0.7f);
  rCanvas.Fill(shape::Stroke(face, r * 0.08f), paint::Solid(Hex(0xD98A12)));
  CandyLook field = Look(Hex(0xFFD24D), 0, r * 0.18f);
  field.Fill = paint::Vertical(fCy - r, fCy + r, Hex(0xFFD95E), Hex(0xFFC233));
  field.Gloss = 0;
  field.Relief = -0.8f;  // sunk into the rim, so lit from the opposite side
  // Pulled in by 0.04 r so the darker ring painted before it stays visible around the field.
  DrawCandy(rCanvas, shape::Grow(face, -r * 0.04f), field);
  CandyLook star = Look(Hex(0xFFE89A), 0, r * 0.1f);
  star.Fill = paint::Vertical(fCy - r * 0.5f, fCy + r * 0.5f, Hex(0xFFF4C4), Hex(0xFFD75A));
  star.Gloss = 0;
  // The shadow must go down before the star, which then covers all but its lower rim.
  DrawShadow(rCanvas, StarShape(fCx, fCy, r * 0.46f), 0.35f, 1, 0, r * 0.05f);
  DrawCandy(rCanvas, StarShape(fCx, fCy, r * 0.46f), star);
}

void DrawGoldStar(Canvas& rCanvas, float fCx, float fCy, float fRadius, float fShadow) {
  CandyLook look = Look(Hex(0xFFCB2E), std::max(2.0f, fRadius * 0.075f), fRadius * 0.28f);
  look.Fill = paint::Vertical(fCy - fRadius, fCy + fRadius, Hex(0xFFEA70), Hex(0xFFA81C));
  look.Outline = Hex(0xA65A00);
  look.Gloss = 0.4f;
  look.GlossDepth = fRadius * 0.28f;
  look.GlossInset = fRadius * 0.08f;
  look.Shadow = fShadow;
  look.ShadowDy = fRadius * 0.06f;
  // Below radius 20 the cast gives 0, and Blur does nothing for 0, so the minimum of 1 keeps small
  // shadows soft.
  look.ShadowBlur = std::max(1, static_cast<int>(fRadius * 0.05f));
  DrawCandy(rCanvas, StarShape(fCx, fCy, fRadius), look);
}

void DrawSparkle(Canvas& rCanvas, float fCx, float fCy, float fRadius, float fOpacity) {
  // The glow fades out between 0.3 and 0.7 of the radius, beneath the sharp sparkle drawn next.
  rCanvas.Fill(shape::Circle(fCx, fCy, fRadius * 0.5f), paint::Solid(kWhite), 0.35f * fOpacity, fRadius * 0.4f);
  rCanvas.Fill(SparkleShape(fCx, fCy, fRadius), paint::Solid(kWhite), fOpacity);
}

}  // namespace motif
