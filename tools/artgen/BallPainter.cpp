/*
 * Paints the ball sprites, one for each entry of Skins. A skin is a colour function plus a tilt
 * and a gloss; PaintBall calls the function at 16 points in each pixel, shades the result with
 * Light and averages it. A pattern can read the flat position on the face, which suits drawn
 * faces, or the tilted point on the unit sphere, which makes bands and dots curve with the ball.
 * The functions run after the skin builders have returned, so they hold their shapes and point
 * lists by value.
 */
#include "BallPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Noise.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using noise::SmoothStep;

struct Vec3 {
  float X = 0, Y = 0, Z = 0;
};
float Dot(const Vec3& a, const Vec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// Needs a vector that is not zero, since it divides by the length.
Vec3 Normalized(const Vec3& v) {
  float l = std::sqrt(Dot(v, v));
  return {v.X / l, v.Y / l, v.Z / l};
}

// A point of the ball: X, Y on its face (-1..1, y down), P the same point on
// the unit sphere in the skin's own frame (the skin's tilt applied).
struct BallPoint {
  float X = 0, Y = 0;
  Vec3 P;
};
using Pattern = std::function<Rgba(const BallPoint&)>;

// Colour gives the plain colour, before any light. A skin that lists nothing else is not tilted
// and has a gloss of 1.
struct Skin {
  Pattern Colour;
  float TiltX = 0, TiltY = 0, TiltZ = 0;  // radians
  float Gloss = 1;
};

// Turns about X, then Y, then Z. The order counts, because the same three angles in another order
// give another direction. It is the sampled point that is turned, so the pattern itself appears
// turned the opposite way.
Vec3 Tilt(const Vec3& v, const Skin& rSkin) {
  float c = std::cos(rSkin.TiltX), s = std::sin(rSkin.TiltX);
  Vec3 a{v.X, v.Y * c - v.Z * s, v.Y * s + v.Z * c};
  c = std::cos(rSkin.TiltY), s = std::sin(rSkin.TiltY);
  Vec3 b{a.X * c + a.Z * s, a.Y, -a.X * s + a.Z * c};
  c = std::cos(rSkin.TiltZ), s = std::sin(rSkin.TiltZ);
  return {b.X * c - b.Y * s, b.X * s + b.Y * c, b.Z};
}

// Evenly spread directions, for dots, stars and craters.
std::vector<Vec3> SpherePoints(int nCount) {
  std::vector<Vec3> points;
  // Each point is turned by the golden angle from the one before, so the points form a spiral that
  // does not line up in columns.
  const float golden = kPi * (3 - std::sqrt(5.0f));
  for (int i = 0; i < nCount; ++i) {
    // Equal steps in height cut a sphere into bands of equal area, which is what spreads the
    // points evenly. The half step keeps them off the poles: with 16 points the first height is 1
    // - 2 * 0.5 / 16 = 0.9375.
    float y = 1 - 2 * (i + 0.5f) / nCount;
    float r = std::sqrt(1 - y * y);
    points.push_back({std::cos(golden * i) * r, y, std::sin(golden * i) * r});
  }
  return points;
}

// Coordinates of p in the plane touching the sphere at d.
void Tangent(const Vec3& p, const Vec3& d, float& rU, float& rV) {
  // Close to a pole the Y axis and d are almost parallel, and their cross product is too short to
  // normalize, so the X axis steps in.
  Vec3 up = std::abs(d.Y) > 0.95f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  Vec3 t1 = Normalized(Cross(up, d));
  Vec3 t2 = Cross(d, t1);
  rU = Dot(p, t1);
  rV = Dot(p, t2);
}

// The shape functions give a signed distance, negative within the outline.
bool Inside(const Sdf& rShape, float fX, float fY) { return rShape(fX, fY) < 0; }

// Flat shapes on the face are authored in "face pixels": the face is 200 wide.
float F(float f) { return f * 100; }

Pattern Solid(uint32_t nRgb) {
  Rgba c = Hex(nRgb);
  return [c](const BallPoint&) { return c; };
}

// ---- the skins -------------------------------------------------------------

// The starter: a hot orange that no piece of the board and no backdrop
// shares, so the first ball a player shoots is never taken for a pin.
Skin Classic() {
  return {[](const BallPoint& b) { return Mix(Hex(0xFFC23A), Hex(0xFF5A1A), SmoothStep(-0.6f, 0.9f, b.Y)); }, 0, 0, 0,
          1.1f};
}

Skin Stripes() {
  return {[](const BallPoint& b) {
            // P.Y + 1 runs from 0 to 2, which gives seven bands, 0 to 6. Even ones are blue, so
            // both ends of the ball are blue.
            int band = static_cast<int>(std::floor((b.P.Y + 1) * 3.5f));
            return band % 2 ? Hex(0xFFFFFF) : Hex(0x3D7BFF);
          },
          0.3f, 0, -0.45f};
}

Skin TwoTone() {
  return {[](const BallPoint& b) {
            if (std::abs(b.P.X) < 0.05f) return Hex(0xFFFFFF);
            return b.P.X > 0 ? Hex(0xFF9F1C) : Hex(0x7A5CFF);
          },
          0, 0.35f, 0.6f};
}

Skin Polka() {
  std::vector<Vec3> dots = SpherePoints(16);
  return {[dots](const BallPoint& b) {
            // A dot product above cos(0.32) means the point lies within 0.32 radians, about 18
            // degrees, of the dot's centre.
            for (const Vec3& d : dots)
              if (Dot(b.P, d) > std::cos(0.32f)) return Hex(0xFFFFFF);
            return Hex(0xFF4FA3);
          },
          0.2f, 0.4f, 0};
}

Skin Checker() {
  return {[](const BallPoint& b) {
            // Rounding can push P.Y slightly past 1, where asin has no result, hence the clamp.
            float lon = std::atan2(b.P.X, b.P.Z), lat = std::asin(std::clamp(b.P.Y, -1.0f, 1.0f));
            // Eight sectors around and six bands from pole to pole, coloured by whether the sum of
            // their numbers is odd. Eight is even, so the squares still alternate where the
            // longitude jumps from pi to -pi. Testing the lowest bit works for negative sums as
            // well.
            int i = static_cast<int>(std::floor(lon / (kPi / 4))) + static_cast<int>(std::floor(lat / (kPi / 6)));
            return (i & 1) ? Hex(0x2B2D52) : Hex(0xFFFFFF);
          },
          0.35f, 0.3f, 0.15f};
}

Skin Swirl() {
  return {[](const BallPoint& b) {
    float r = std::sqrt(b.X * b.X + b.Y * b.Y);
    // The angle grows with the distance from the middle, which bends the straight sectors into
    // arms.
    float a = std::atan2(b.Y, b.X) + r * 3.2f;
    // Ten sectors of 36 degrees. The 20 keeps the number positive: the smallest angle, -pi, gives
    // -5 + 20 = 15.
    int arm = static_cast<int>(std::floor(a / (kPi / 5) + 20));
    if (r < 0.12f) return Hex(0xFFFFFF);
    return arm % 2 ? Hex(0xFF3B55) : Hex(0xFFFFFF);
  }};
}

Skin Stars() {
  std::vector<Vec3> centres = SpherePoints(12);
  // A star of radius 1. The sample is divided by 0.3 further down, which draws it at 0.3 of the
  // ball's radius.
  Sdf star = shape::Star(0, 0, 1, 0.45f, 5, 0);
  return {[centres, star](const BallPoint& b) {
            for (const Vec3& d : centres) {
              // Skips centres more than 60 degrees away. It also keeps out the far side, since a
              // point opposite d has the same small u and v as one right at d and would show a
              // second star.
              if (Dot(b.P, d) < 0.5f) continue;
              float u, v;
              Tangent(b.P, d, u, v);
              if (Inside(star, u / 0.3f, v / 0.3f)) return Hex(0xFFD23F);
            }
            // Cuts the sphere into small cells of about 1/30; a cell is a speck or it is not, as
            // its hash decides.
            if (noise::Hash(static_cast<int>(b.P.X * 30), static_cast<int>(b.P.Y * 30), static_cast<int>(b.P.Z * 30)) >
                0.985f)
              return Hex(0xBFD4FF);
            return Mix(Hex(0x2E3A9E), Hex(0x1D2466), SmoothStep(-1, 1, b.Y));
          },
          0.2f, 0.3f, 0};
}

Skin Heart() {
  Sdf heart = shape::Heart(0, F(0.06f), F(1.2f));
  Sdf glint = shape::Ellipse(F(-0.32f), F(-0.22f), F(0.11f), F(0.07f));  // on the upper left lobe
  return {[heart, glint](const BallPoint& b) {
    float x = F(b.X), y = F(b.Y);
    if (!Inside(heart, x, y)) return Hex(0xFFC2D4);
    return Inside(glint, x, y) ? Hex(0xFF9AAE) : Hex(0xF0304E);
  }};
}

Skin Smiley() {
  Sdf eyes = shape::Union(shape::Ellipse(F(-0.3f), F(-0.22f), F(0.11f), F(0.17f)),
                          shape::Ellipse(F(0.3f), F(-0.22f), F(0.11f), F(0.17f)));
  Sdf smile = shape::Arc(0, F(0.02f), F(0.52f), F(0.065f), 0.22f * kPi, 0.78f * kPi);
  Sdf cheeks = shape::Union(shape::Ellipse(F(-0.58f), F(0.2f), F(0.14f), F(0.09f)),
                            shape::Ellipse(F(0.58f), F(0.2f), F(0.14f), F(0.09f)));
  // The shapes are locals of this function and the pattern outlives them, so they are copied and
  // not referenced. The features are tested before the yellow ground, since the first match
  // decides the colour.
  return {[=](const BallPoint& b) {
    float x = F(b.X), y = F(b.Y);
    if (Inside(eyes, x, y) || Inside(smile, x, y)) return Hex(0x4A2A10);
    if (Inside(cheeks, x, y)) return Hex(0xFFA15C);
    return Mix(Hex(0xFFE44D), Hex(0xFFC21A), SmoothStep(-1, 1, b.Y));
  }};
}

Skin Cat() {
  // The ear tips reach up to 1.1, beyond the rim at 1. Points out there are not sampled, so the
  // ball's outline cuts the ears off.
  Sdf ears = shape::Union(shape::Polygon({{F(-0.86f), F(-0.62f)}, {F(-0.62f), F(-1.1f)}, {F(-0.3f), F(-0.88f)}}),
                          shape::Polygon({{F(0.86f), F(-0.62f)}, {F(0.62f), F(-1.1f)}, {F(0.3f), F(-0.88f)}}));
  // Growing by a negative amount shrinks the ears, leaving a border of 0.09 around the inner
  // colour.
  Sdf earInside = shape::Grow(ears, -F(0.09f));
  Sdf stripes = shape::Union(shape::Capsule({0, F(-0.95f)}, {0, F(-0.68f)}, F(0.05f)),
                             shape::Union(shape::Capsule({F(-0.16f), F(-0.92f)}, {F(-0.12f), F(-0.72f)}, F(0.04f)),
                                          shape::Capsule({F(0.16f), F(-0.92f)}, {F(0.12f), F(-0.72f)}, F(0.04f))));
  Sdf eyes = shape::Union(shape::Ellipse(F(-0.33f), F(-0.12f), F(0.13f), F(0.18f)),
                          shape::Ellipse(F(0.33f), F(-0.12f), F(0.13f), F(0.18f)));
  Sdf glints =
      shape::Union(shape::Circle(F(-0.29f), F(-0.19f), F(0.05f)), shape::Circle(F(0.37f), F(-0.19f), F(0.05f)));
  Sdf muzzle = shape::Union(shape::Ellipse(F(-0.13f), F(0.32f), F(0.19f), F(0.15f)),
                            shape::Ellipse(F(0.13f), F(0.32f), F(0.19f), F(0.15f)));
  Sdf nose = shape::Grow(shape::Polygon({{F(-0.08f), F(0.13f)}, {F(0.08f), F(0.13f)}, {0, F(0.22f)}}), F(0.025f));
  Sdf mouth = shape::Union(shape::Arc(F(-0.08f), F(0.24f), F(0.08f), F(0.022f), 0.1f * kPi, 0.9f * kPi),
                           shape::Arc(F(0.08f), F(0.24f), F(0.08f), F(0.022f), 0.1f * kPi, 0.9f * kPi));
  Sdf whiskers = shape::Capsule({F(-0.36f), F(0.3f)}, {F(-0.8f), F(0.24f)}, F(0.018f));
  whiskers = shape::Union(whiskers, shape::Capsule({F(-0.36f), F(0.38f)}, {F(-0.78f), F(0.44f)}, F(0.018f)));
  whiskers = shape::Union(whiskers, shape::Capsule({F(0.36f), F(0.3f)}, {F(0.8f), F(0.24f)}, F(0.018f)));
  whiskers = shape::Union(whiskers, shape::Capsule({F(0.36f), F(0.38f)}, {F(0.78f), F(0.44f)}, F(0.018f)));
  // The tests run from front to back and the first hit wins. The inner ear lies within the ear,
  // the glints within the eyes and the nose over the muzzle, so swapping such a pair would hide
  // the smaller shape.
  return {[=](const BallPoint& b) {
    float x = F(b.X), y = F(b.Y);
    if (Inside(earInside, x, y)) return Hex(0xFFB3B8);
    if (Inside(ears, x, y)) return Hex(0xE8741E);
    if (Inside(glints, x, y)) return Hex(0xFFFFFF);
    if (Inside(eyes, x, y)) return Hex(0x2A1C12);
    if (Inside(nose, x, y)) return Hex(0xFF6F86);
    if (Inside(mouth, x, y) || Inside(whiskers, x, y)) return Hex(0x5A3418);
    if (Inside(muzzle, x, y)) return Hex(0xFFF1DE);
    if (Inside(stripes, x, y)) return Hex(0xE8741E);
    return Hex(0xFFA043);
  }};
}

Skin Panda() {
  Sdf ears = shape::Union(shape::Circle(F(-0.72f), F(-0.74f), F(0.3f)), shape::Circle(F(0.72f), F(-0.74f), F(0.3f)));
  // The patches are turned about their own centres by opposite angles, which keeps the face
  // symmetrical.
  Sdf patches =
      shape::Union(shape::Rotate(shape::Ellipse(F(-0.32f), F(-0.02f), F(0.19f), F(0.25f)), F(-0.32f), F(-0.02f), 0.6f),
                   shape::Rotate(shape::Ellipse(F(0.32f), F(-0.02f), F(0.19f), F(0.25f)), F(0.32f), F(-0.02f), -0.6f));
  Sdf eyes = shape::Union(shape::Circle(F(-0.3f), F(-0.05f), F(0.085f)), shape::Circle(F(0.3f), F(-0.05f), F(0.085f)));
  Sdf pupils =
      shape::Union(shape::Circle(F(-0.28f), F(-0.04f), F(0.045f)), shape::Circle(F(0.32f), F(-0.04f), F(0.045f)));
  Sdf nose = shape::Ellipse(0, F(0.27f), F(0.11f), F(0.075f));
  Sdf mouth = shape::Union(shape::Arc(F(-0.07f), F(0.36f), F(0.07f), F(0.02f), 0.05f * kPi, 0.9f * kPi),
                           shape::Arc(F(0.07f), F(0.36f), F(0.07f), F(0.02f), 0.1f * kPi, 0.95f * kPi));
  return {[=](const BallPoint& b) {
    float x = F(b.X), y = F(b.Y);
    if (Inside(pupils, x, y)) return Hex(0x222233);
    if (Inside(eyes, x, y)) return Hex(0xFFFFFF);
    if (Inside(ears, x, y) || Inside(patches, x, y) || Inside(nose, x, y) || Inside(mouth, x, y)) return Hex(0x2C2C3C);
    return Mix(Hex(0xFFFFFF), Hex(0xE9ECF5), SmoothStep(-1, 1, b.Y));
  }};
}

Skin Eyes() {
  Sdf whites = shape::Union(shape::Ellipse(F(-0.34f), F(-0.18f), F(0.27f), F(0.31f)),
                            shape::Ellipse(F(0.34f), F(-0.18f), F(0.27f), F(0.31f)));
  // Both irises sit 0.06 to the right of the middle of their whites, -0.34 + 0.06 = -0.28 and 0.34
  // + 0.06 = 0.40, and 0.06 below it, so the two eyes look the same way.
  Sdf irises = shape::Union(shape::Circle(F(-0.28f), F(-0.12f), F(0.15f)), shape::Circle(F(0.4f), F(-0.12f), F(0.15f)));
  Sdf glints =
      shape::Union(shape::Circle(F(-0.23f), F(-0.19f), F(0.055f)), shape::Circle(F(0.45f), F(-0.19f), F(0.055f)));
  Sdf mouth = shape::Arc(0, F(0.22f), F(0.3f), F(0.05f), 0.3f * kPi, 0.7f * kPi);
  Sdf fang = shape::Polygon({{F(0.05f), F(0.5f)}, {F(0.17f), F(0.49f)}, {F(0.11f), F(0.62f)}});
  return {[=](const BallPoint& b) {
    float x = F(b.X), y = F(b.Y);
    if (Inside(glints, x, y)) return Hex(0xFFFFFF);
    if (Inside(irises, x, y)) return Hex(0x1E1440);
    if (Inside(whites, x, y)) return Hex(0xFFFFFF);
    if (Inside(fang, x, y)) return Hex(0xFFFFFF);
    if (Inside(mouth, x, y)) return Hex(0x2E1460);
    return Mix(Hex(0x9B6BFF), Hex(0x6E3CE0), SmoothStep(-1, 1, b.Y));
  }};
}

Skin Planet() {
  return {[](const BallPoint& b) {
            // The ring lies in a tilted plane; only its near half crosses the face.
            float c = std::cos(-0.38f), s = std::sin(-0.38f);
            // Turns the face by -0.38 radians so that u runs along the ring and v across it.
            float u = b.X * c - b.Y * s, v = b.X * s + b.Y * c;
            // Dividing v by 0.34 turns the flattened ring back into a circle, so e is the distance
            // from the middle within the ring's plane.
            float e = std::sqrt(u * u + (v / 0.34f) * (v / 0.34f));
            if (v > -0.03f && e > 0.7f && e < 1.34f) {
              // Dark lines at the inner edge, at the outer edge and at the gap near 1, which parts
              // the white band from the yellow one.
              if (e < 0.76f || e > 1.28f || (e > 0.98f && e < 1.03f)) return Hex(0x5B3A8C);
              return e < 0.98f ? Hex(0xFFFFFF) : Hex(0xFFE27A);
            }
            if (v > -0.03f && e >= 1.34f && e < 1.46f) return Hex(0xC8623A);  // the ring's shadow
            float w =
                b.P.Y + 0.06f * std::sin(b.P.X * 5) + 0.08f * (noise::Fbm(b.P.X * 3, b.P.Y * 8, b.P.Z * 3, 2) - 0.5f);
            // P.Y goes down to -1, and the 1.2 leaves another 0.2 for the sine and the noise, so
            // that band does not fall below 0 and can index the table.
            int band = static_cast<int>(std::floor((w + 1.2f) * 4.5f));
            static const uint32_t kBands[] = {0xFF9A6B, 0xF9825A, 0xFFB184, 0xF27650};
            return Hex(kBands[band % 4]);
          },
          0, 0, 0.2f};
}

Skin Earth() {
  return {[](const BallPoint& b) {
            const Vec3& p = b.P;
            // Land and clouds read the noise at different offsets and scales, so the clouds do not
            // follow the coasts.
            float land = noise::Fbm(p.X * 1.7f + 3, p.Y * 1.7f, p.Z * 1.7f, 4, 7);
            float cloud = noise::Fbm(p.X * 3 + 9, p.Y * 5, p.Z * 3, 3, 21);
            Rgba c;
            // The ice caps are decided first, whatever the land value. After them the value sorts
            // into dark green above 0.62, light green above 0.53, shallow water above 0.5 and deep
            // water below.
            if (std::abs(p.Y) > 0.86f)
              c = Hex(0xF4FBFF);
            else if (land > 0.53f)
              c = land > 0.62f ? Hex(0x3E9F47) : Hex(0x5FC65A);
            else if (land > 0.5f)
              c = Hex(0x4FB4FF);
            else
              c = Hex(0x2C7BF2);
            // Blended last, so clouds pass over ice, land and sea alike. They fade in from 0.6 to
            // 0.66 and stop at 0.9, which lets a little of the ground through.
            if (cloud > 0.6f) c = Mix(c, Hex(0xFFFFFF), SmoothStep(0.6f, 0.66f, cloud) * 0.9f);
            return c;
          },
          0.35f, 0.5f, 0.2f};
}

Skin Moon() {
  std::vector<Vec3> craters = SpherePoints(24);
  return {[craters](const BallPoint& b) {
            Rgba c = Mix(Hex(0xD9DCE6), Hex(0xB7BCCB), noise::Fbm(b.P.X * 3, b.P.Y * 3, b.P.Z * 3, 3, 5));
            for (size_t i = 0; i < craters.size(); ++i) {
              const Vec3& d = craters[i];
              // The radius depends on the crater's number alone, so every sample of the ball
              // agrees on it.
              float radius = 0.12f + 0.2f * noise::Hash(static_cast<int>(i), 1, 2);
              if (Dot(b.P, d) < 0) continue;
              // The crater's rim lit toward the light, its bowl shaded away from it.
              float dx = b.P.X - d.X, dy = b.P.Y - d.Y, dz = b.P.Z - d.Z;
              // Distance from the crater's centre in crater radii: up to 1 is the bowl, from 1 to
              // 1.12 the rim, and beyond that the next crater is tried. Where craters overlap, the
              // first in the list wins.
              float q = std::sqrt(dx * dx + dy * dy + dz * dz) / radius;
              if (q > 1.12f) continue;
              // Positive on the upper left side of the crater, negative on the lower right. The
              // lower bound on q avoids a division by 0 at the very centre.
              float toward = -(dx * 0.6f + dy * 0.8f) / (radius * std::max(q, 0.01f));
              if (q > 1.0f) return toward < 0 ? Mix(c, Hex(0xF2F4FA), 0.7f) : c;
              return Mix(Hex(0xA4A9BC), Hex(0x7C8299), std::clamp(0.5f + toward * 0.6f * q, 0.0f, 1.0f));
            }
            return c;
          },
          0.1f, 0.2f, 0, 0.6f};
}

Skin Sun() {
  return {[](const BallPoint& b) {
            float r = std::sqrt(b.X * b.X + b.Y * b.Y);
            // The waves below use whole multiples of this angle, 11 and 23, so the flame's edge
            // closes without a step where atan2 jumps from pi to -pi.
            float a = std::atan2(b.Y, b.X);
            // A wavy ring of flame between the hot core and the orange rim.
            float edge = 0.7f + 0.07f * std::sin(a * 11 + r * 6) + 0.03f * std::sin(a * 23);
            float grain = noise::Fbm(b.P.X * 7, b.P.Y * 7, b.P.Z * 7, 3, 11);
            if (r > edge) return Mix(Hex(0xFF8A1F), Hex(0xFF6A1A), SmoothStep(edge, 1, r) + 0.3f * (grain - 0.5f));
            // The edge stays between 0.6 and 0.8, so r / edge is well defined and reaches 1, the
            // last colour, right at the flame.
            Rgba core = paint::Gradient({{0, Hex(0xFFFDE6)}, {0.45f, Hex(0xFFEF6A)}, {1, Hex(0xFFC81F)}}, r / edge);
            return Mix(core, Hex(0xFFB21A), 0.35f * std::max(0.0f, grain - 0.45f));
          },
          0, 0, 0, 0.7f};
}

// The twelve corners of an icosahedron and the centres of its twenty faces:
// the cells of a football.
std::vector<Vec3> FootballCentres(std::vector<bool>& rPentagon) {
  // The golden ratio. The corners of an icosahedron are (0, ±1, ±g) and the two rotations of its
  // coordinates, which makes 2 * 2 * 3 = 12.
  const float g = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> corners;
  for (float a : {-1.0f, 1.0f})
    for (float c : {-g, g}) {
      corners.push_back(Normalized({0, a, c}));
      corners.push_back(Normalized({a, c, 0}));
      corners.push_back(Normalized({c, 0, a}));
    }
  std::vector<Vec3> centres = corners;
  // Runs parallel to the returned centres: true for the twelve corners, then false for each face
  // added below.
  rPentagon.assign(corners.size(), true);
  // Neighbouring corners are the closest pairs; three mutual neighbours make a face.
  float edge = -1;
  // The largest dot product belongs to the nearest corner. All corners are alike, so the value
  // found from the first one, 1 / sqrt(5) or about 0.447, holds for the others. The next lower
  // value is -0.447, so the tolerance of 0.01 lets no wrong pair in.
  for (size_t j = 1; j < corners.size(); ++j) edge = std::max(edge, Dot(corners[0], corners[j]));
  for (size_t i = 0; i < corners.size(); ++i)
    for (size_t j = i + 1; j < corners.size(); ++j)
      for (size_t k = j + 1; k < corners.size(); ++k) {
        if (Dot(corners[i], corners[j]) < edge - 0.01f || Dot(corners[i], corners[k]) < edge - 0.01f ||
            Dot(corners[j], corners[k]) < edge - 0.01f)
          continue;
        const Vec3 &a = corners[i], &b = corners[j], &c = corners[k];
        // The sum of the three corners points through the middle of their face.
        centres.push_back(Normalized({a.X + b.X + c.X, a.Y + b.Y + c.Y, a.Z + b.Z + c.Z}));
        rPentagon.push_back(false);
      }
  return centres;
}

Skin Football() {
  std::vector<bool> pentagon;
  std::vector<Vec3> centres = FootballCentres(pentagon);
  return {[centres, pentagon](const BallPoint& b) {
            // Below any dot product of unit vectors, so the first centre always takes the lead.
            float best = -2, second = -2;
            size_t cell = 0;
            for (size_t i = 0; i < centres.size(); ++i) {
              float d = Dot(b.P, centres[i]);
              if (d > best) {
                second = best, best = d, cell = i;
              } else if (d > second) {
                second = d;
              }
            }
            // Two centres almost equally near means the point lies on the border of their cells,
            // which is drawn as the seam.
            if (best - second < 0.012f) return Hex(0x6A6F82);
            return pentagon[cell] ? Hex(0x23243A) : Hex(0xFFFFFF);
          },
          0.4f, 0.25f, 0.1f};
}

Skin Basketball() {
  return {[](const BallPoint& b) {
            const Vec3& p = b.P;
            const float w = 0.035f;
            // Two great circles, at X = 0 and Y = 0, and two smaller circles at Z = 0.72 and Z =
            // -0.72.
            bool line = std::abs(p.X) < w || std::abs(p.Y) < w || std::abs(std::abs(p.Z) - 0.72f) < w;
            if (line) return Hex(0x3A1E12);
            float pebble = noise::Value(p.X * 40, p.Y * 40, p.Z * 40, 3);
            return Mix(Hex(0xFF8A2A), Hex(0xE86A12), pebble * 0.45f);
          },
          0.35f, 0.6f, 0.25f, 0.8f};
}

// The seam of tennis balls and baseballs: where a saddle meets the sphere.
// A larger fK brings the two curves closer to the middle of the face.
float Seam(const Vec3& p, float fK) {
  const float k = fK;
  // Zero on the seam and of opposite sign on its two sides. Dividing by the slope along the
  // surface, further down, turns it into a rough distance, so callers can draw lines of even
  // width.
  float f = p.Z - k * (p.X * p.X - p.Y * p.Y);
  float gx = -2 * k * p.X, gy = 2 * k * p.Y, gz = 1;
  // Only the part of the gradient along the surface matters.
  float n = gx * p.X + gy * p.Y + gz * p.Z;
  gx -= n * p.X, gy -= n * p.Y, gz -= n * p.Z;
  // The slope can vanish: at (0, 0, 1) the gradient points straight out and nothing of it is left
  // along the surface. The lower bound then gives 1 / 0.001 = 1000, far from any seam.
  return f / std::max(std::sqrt(gx * gx + gy * gy + gz * gz), 1e-3f);
}

Skin Tennis() {
  return {[](const BallPoint& b) {
            if (std::abs(Seam(b.P, 2.6f)) < 0.06f) return Hex(0xFFFFF2);
            float fuzz = noise::Value(b.P.X * 50, b.P.Y * 50, b.P.Z * 50, 9);
            return Mix(Hex(0xD8F238), Hex(0xB9DA1E), fuzz * 0.6f);
          },
          0, 0, 0.5f, 0.5f};
}

Skin Baseball() {
  return {[](const BallPoint& b) {
            float s = Seam(b.P, 5.5f);
            // A value that changes along the seam, used to space the stitches and not as a true
            // length.
            float along = std::atan2(b.P.Y, b.P.X) + std::atan2(b.P.Z, b.P.X) * 0.5f;
            // The fraction tells how far the point is into its stitch. fmod keeps the sign of its
            // input, and the 100 holds that positive: the lowest possible value is -1.5 * 14 + 100
            // = 79.
            float stitch = std::fmod(along * 14 / kPi + 100, 1.0f);
            // Stitches lie in a strip on either side of the seam and fill 0.45 of each period,
            // leaving gaps between them.
            if (std::abs(s) > 0.04f && std::abs(s) < 0.13f && stitch < 0.45f) return Hex(0xE8283C);
            if (std::abs(std::abs(s) - 0.03f) < 0.012f) return Hex(0xD8CFC0);
            return Hex(0xFBF7EE);
          },
          0.1f, 0, -0.45f, 0.8f};
}

Skin BeachBall() {
  return {[](const BallPoint& b) {
            if (b.P.Y < -0.9f) return Hex(0xFFFFFF);
            if (b.P.Y > 0.93f) return Hex(0xFFFFFF);
            float lon = std::atan2(b.P.X, b.P.Z) + kPi;
            // Six segments of 60 degrees. A longitude of exactly 2 * pi would give 6, which the
            // remainder brings back to 0.
            int segment = static_cast<int>(std::floor(lon / (kPi / 3))) % 6;
            static const uint32_t kSegments[] = {0xFF4A4A, 0xFFFFFF, 0xFFD23F, 0xFFFFFF, 0x3D8BFF, 0xFFFFFF};
            return Hex(kSegments[segment]);
          },
          0.9f, 0, 0.35f, 1.1f};
}

Skin EightBall(TextPainter& rText) {
  Canvas eight = rText.Render("8", 36, 0).Fill;
  return {[eight](const BallPoint& b) {
            const float cx = 0.02f, cy = -0.12f;
            float dx = b.X - cx, dy = b.Y - cy;
            if (dx * dx + dy * dy < 0.43f * 0.43f) {
              float scale = BallPainter::kSize / 2.0f;
              // Turns the offset from the white disc's centre into pixels and moves it to the
              // middle of the rendered digit, so the digit sits centred in the disc.
              Rgba ink = eight.Sample(dx * scale + eight.Width() / 2.0f, dy * scale + eight.Height() / 2.0f);
              // The digit's alpha serves as the amount of ink, which keeps its soft edges.
              return Mix(Hex(0xFFFFFF), Hex(0x1C1D2B), ink.A);
            }
            return Mix(Hex(0x33354A), Hex(0x15161F), SmoothStep(-1, 1, b.Y));
          },
          0, 0, 0, 1.2f};
}

Skin Volleyball() {
  return {[](const BallPoint& b) {
            const Vec3& p = b.P;
            float ax = std::abs(p.X), ay = std::abs(p.Y), az = std::abs(p.Z);
            // Cube-face panels of three strips; neighbours run crosswise.
            int face;
            float across, seamToFace;
            // The largest coordinate picks the cube face. Dividing by it projects the point onto
            // that face, so across runs from -1 to 1 and seamToFace reaches 1 where two faces
            // meet.
            if (ax >= ay && ax >= az)
              face = 0, across = p.Y / ax, seamToFace = std::max(ay, az) / ax;
            else if (ay >= az)
              face = 1, across = p.Z / ay, seamToFace = std::max(ax, az) / ay;
            else
              face = 2, across = p.X / az, seamToFace = std::max(ax, ay) / az;
            // The product runs from 0 to 3, and the clamp puts the upper end, exactly 3, into the
            // last strip.
            int strip = std::clamp(static_cast<int>(std::floor((across + 1) * 1.5f)), 0, 2);
            // 0 in the middle of a strip and 0.5 at its borders, so the test for 0.45 draws a thin
            // line between strips.
            float toStripEdge = std::abs(std::fmod((across + 1) * 1.5f + 3, 1.0f) - 0.5f);
            if (seamToFace > 0.96f || (toStripEdge > 0.45f && std::abs(across) < 0.98f)) return Hex(0x2A3560);
            static const uint32_t kColours[] = {0xFFD23F, 0x2F6BFF, 0xFFFFFF};
            // Shifting by the face number starts neighbouring panels on different colours.
            return Hex(kColours[(face + strip) % 3]);
          },
          0.5f, 0.6f, 0.2f};
}

Skin Gem() {
  // A brilliant cut seen from above: a table, a ring of stars and a ring of
  // girdle facets.
  std::vector<std::array<float, 2>> seeds;
  seeds.push_back({0, 0});
  // The facets are the areas nearest to each seed: one in the middle, eight at 0.55 and sixteen at
  // 0.95. The outer ring is turned by half a step.
  for (int i = 0; i < 8; ++i) seeds.push_back({0.55f * std::cos(i * kPi / 4), 0.55f * std::sin(i * kPi / 4)});
  for (int i = 0; i < 16; ++i)
    seeds.push_back({0.95f * std::cos((i + 0.5f) * kPi / 8), 0.95f * std::sin((i + 0.5f) * kPi / 8)});
  return {[seeds](const BallPoint& b) {
            float best = 1e9f, second = 1e9f;
            size_t cell = 0;
            for (size_t i = 0; i < seeds.size(); ++i) {
              float dx = b.X - seeds[i][0], dy = b.Y - seeds[i][1];
              float d = dx * dx + dy * dy;
              // Shrinking the squared distance makes points further out still count as nearest to
              // the middle seed.
              if (i == 0) d *= 0.6f;  // a larger table
              if (d < best) {
                second = best, best = d, cell = i;
              } else if (d < second) {
                second = d;
              }
            }
            // Compares distances and not their squares, which would make the lines between facets
            // thinner toward the middle.
            if (std::sqrt(second) - std::sqrt(best) < 0.035f) return Hex(0xC8F6FF);
            float sx = seeds[cell][0], sy = seeds[cell][1];
            // Depends on the seed and not on the point, so a facet has one flat brightness. Seeds
            // to the upper left are brighter, and the hash varies neighbours a little.
            float lit =
                0.5f - 0.45f * (sx * 0.6f + sy * 0.8f) + 0.25f * (noise::Hash(static_cast<int>(cell), 4, 4) - 0.5f);
            return paint::Gradient({{0, Hex(0x0B5FA8)}, {0.5f, Hex(0x1FB5E8)}, {1, Hex(0x9AF0FF)}}, lit);
          },
          0, 0, 0, 1.2f};
}

Skin Rainbow() {
  return {[](const BallPoint& b) {
            static const uint32_t kBands[] = {0xFF4757, 0xFF9F1C, 0xFFE03D, 0x3DDC84, 0x3D8BFF, 0x8E5CFF};
            // Six bands; the clamp catches P.Y = 1, which would give 6.
            int band = std::clamp(static_cast<int>(std::floor((b.P.Y + 1) * 3)), 0, 5);
            return Hex(kBands[band]);
          },
          0.25f, 0, -0.3f};
}

// The position in this list becomes the number in the sprite's name: Classic is ball_0 and Rainbow
// is ball_26. Inserting a skin anywhere but at the end renames the ones after it.
std::vector<Skin> Skins(TextPainter& rText) {
  return {Classic(),
          Skin{Solid(0xFF4757)},
          Skin{Solid(0x3DDC84)},
          Stripes(),
          TwoTone(),
          Polka(),
          Checker(),
          Swirl(),
          Stars(),
          Heart(),
          Smiley(),
          Cat(),
          Panda(),
          Eyes(),
          Planet(),
          Earth(),
          Moon(),
          Sun(),
          Football(),
          Basketball(),
          Tennis(),
          Baseball(),
          BeachBall(),
          EightBall(rText),
          Volleyball(),
          Gem(),
          Rainbow()};
}

// ---- lighting ----------------------------------------------------------------

Rgba Light(const Rgba& rBase, float fX, float fY, float fGloss) {
  // The height of the ball above the face at this point. The bound keeps the root defined if
  // rounding takes the point past the rim.
  float z = std::sqrt(std::max(0.0f, 1 - fX * fX - fY * fY));
  const Vec3 light = Normalized({-0.5f, -0.7f, 0.75f});
  float t = fX * light.X + fY * light.Y + z * light.Z;
  // Neutral at 0.55. Facing the light fully, t = 1 lightens by 0.45 * 0.3 = 0.135, and t = 0
  // darkens by 0.165.
  Rgba c = t > 0.55f ? Lighter(rBase, (t - 0.55f) * 0.3f) : Darker(rBase, (0.55f - t) * 0.3f);
  // Light bounced up from below brightens the lower right rim a little.
  float r = std::sqrt(fX * fX + fY * fY);
  float bounce = SmoothStep(0.72f, 0.95f, r) * std::max(0.0f, (fX * 0.5f + fY * 0.86f) / std::max(r, 1e-3f));
  c = Lighter(c, bounce * 0.12f);
  // A soft oval highlight up and to the left, with a crisp core.
  float hc = std::cos(0.75f), hs = std::sin(0.75f);
  // Moves the origin to the highlight's centre at (-0.36, -0.46) and turns the axes by 0.75
  // radians, so the oval lies slanted.
  float u = (fX + 0.36f) * hc + (fY + 0.46f) * hs, v = -(fX + 0.36f) * hs + (fY + 0.46f) * hc;
  float e = std::sqrt((u / 0.3f) * (u / 0.3f) + (v / 0.17f) * (v / 0.17f));
  float highlight = (SmoothStep(1.25f, 0.2f, e) * 0.35f + SmoothStep(1.0f, 0.85f, e) * 0.4f) * fGloss;
  // At the centre the two parts add up to 0.35 + 0.4 = 0.75 before the gloss. The cap of 0.9 is
  // met at a gloss of 1.2 and keeps some of the skin's colour showing.
  return Mix(c, kWhite, std::min(highlight, 0.9f));
}

Canvas PaintBall(const Skin& rSkin) {
  const int size = BallPainter::kSize;
  const float radius = 46.0f, centre = size / 2.0f;
  const float outline = 3.0f / radius;
  const int grid = 4;
  Canvas canvas(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
      // Smooths the rim over one pixel: 1 up to 45.5 from the centre, 0.5 at 46 and 0 from 46.5.
      float coverage = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      if (coverage <= 0) continue;
      Rgba sum{};
      for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
          float fx = (x + (i + 0.5f) / grid - centre) / radius, fy = (y + (j + 0.5f) / grid - centre) / radius;
          float r = std::sqrt(fx * fx + fy * fy);
          // Samples of rim pixels can fall outside the ball. They are pulled back to just inside,
          // so patterns get a valid point on the sphere and the samples still take the outline's
          // darkening.
          if (r > 0.999f) fx *= 0.999f / r, fy *= 0.999f / r, r = 0.999f;
          float fz = std::sqrt(std::max(0.0f, 1 - fx * fx - fy * fy));
          // The first two values are not tilted, so drawn faces stay upright whatever the skin's
          // tilt.
          Rgba c = rSkin.Colour({fx, fy, Tilt({fx, fy, fz}, rSkin)});
          c = Light(c, fx, fy, rSkin.Gloss);
          // Darkened after the light, so that the bounce on the rim does not wash out the outline.
          if (r > 1 - outline) c = Darker(c, 0.55f);
          sum = {sum.R + c.R, sum.G + c.G, sum.B + c.B, 1};
        }
      }
      float n = static_cast<float>(grid * grid);
      // The colour is averaged as if the pixel were full, and coverage alone handles the
      // transparent edge, so no background colour bleeds into the rim.
      canvas.Blend(x, y, {sum.R / n, sum.G / n, sum.B / n, 1}, coverage);
    }
  }
  return canvas;
}

}  // namespace

std::vector<Sprite> BallPainter::Paint() {
  std::vector<Sprite> sprites;
  std::vector<Skin> skins = Skins(mText);
  for (size_t i = 0; i < skins.size(); ++i)
    sprites.push_back(MakeSprite("ball_" + std::to_string(i), PaintBall(skins[i])));
  return sprites;
}
