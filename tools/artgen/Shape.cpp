/*
 * Builds every shape as a closure that maps a point to a signed distance. The primitives compute
 * that distance themselves, while the combinators own the shapes passed to them and adjust the
 * result or the query point, so a nested shape runs its whole tree for each point asked. Screen y
 * grows downwards, which makes positive angles turn clockwise.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace shape {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
float Length(float fX, float fY) { return std::sqrt(fX * fX + fY * fY); }

std::vector<Point> StarPoints(float fCx, float fCy, float fOuter, float fInner, int nPoints, float fRotation) {
  std::vector<Point> points;
  for (int i = 0; i < 2 * nPoints; ++i) {
    // Starting a quarter turn back puts the first tip straight up when fRotation is 0. Even steps
    // take the outer radius and odd ones the inner, so five points give ten vertices 36 degrees
    // apart.
    float a = fRotation - kPi / 2 + kPi * i / nPoints;
    float r = (i % 2 == 0) ? fOuter : fInner;
    points.push_back({fCx + r * std::cos(a), fCy + r * std::sin(a)});
  }
  return points;
}
}  // namespace

Sdf Circle(float fCx, float fCy, float fRadius) {
  return [=](float x, float y) { return Length(x - fCx, y - fCy) - fRadius; };
}

Sdf Ellipse(float fCx, float fCy, float fRx, float fRy) {
  return [=](float x, float y) {
    float px = (x - fCx) / fRx, py = (y - fCy) / fRy;
    float k0 = Length(px, py);
    float k1 = Length(px / fRx, py / fRy);
    // At the centre both lengths are 0 and the division below would give NaN, so the depth there
    // is taken from the smaller radius.
    if (k1 < 1e-6f) return -std::min(fRx, fRy);
    return k0 * (k0 - 1.0f) / k1;
  };
}

Sdf Box(float fCx, float fCy, float fHalfW, float fHalfH, float fRadius) {
  return [=](float x, float y) {
    // The box is shrunk by the radius and the distance reduced by it again, which rounds the
    // corners without changing the extents. With half width 10 and radius 3, a point 10 to the
    // right has qx 3 and a distance of 0.
    float qx = std::abs(x - fCx) - fHalfW + fRadius;
    float qy = std::abs(y - fCy) - fHalfH + fRadius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - fRadius;
  };
}

Sdf Polygon(std::vector<Point> rPoints) {
  return [v = std::move(rPoints)](float x, float y) {
    size_t n = v.size();
    // d stays a squared distance until the end, so one square root serves all edges. Neighbouring
    // points must differ, because each edge's squared length is a divisor.
    float d = (x - v[0].X) * (x - v[0].X) + (y - v[0].Y) * (y - v[0].Y);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      float ex = v[j].X - v[i].X, ey = v[j].Y - v[i].Y;
      float wx = x - v[i].X, wy = y - v[i].Y;
      float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      float bx = wx - ex * t, by = wy - ey * t;
      d = std::min(d, bx * bx + by * by);
      bool c1 = y >= v[i].Y, c2 = y<v[j].Y, c3 = ex * wy> ey * wx;
      // Each edge that crosses the point's horizontal line on one side flips the sign. An odd
      // number of flips means inside, so either winding and concave outlines such as stars work.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Sdf RegularPolygon(float fCx, float fCy, float fRadius, int nSides, float fRotation) {
  std::vector<Point> points;
  for (int i = 0; i < nSides; ++i) {
    float a = fRotation + 2 * kPi * i / nSides;
    points.push_back({fCx + fRadius * std::cos(a), fCy + fRadius * std::sin(a)});
  }
  return Polygon(std::move(points));
}

Sdf Star(float fCx, float fCy, float fOuter, float fInner, int nPoints, float fRotation) {
  return Polygon(StarPoints(fCx, fCy, fOuter, fInner, nPoints, fRotation));
}

Sdf Capsule(Point a, Point b, float fRadius) {
  return [=](float x, float y) {
    float px = x - a.X, py = y - a.Y, bx = b.X - a.X, by = b.Y - a.Y;
    float len2 = bx * bx + by * by;
    // When both ends coincide t stays 0 and the capsule becomes a circle.
    float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(px - bx * t, py - by * t) - fRadius;
  };
}

Sdf Polyline(const std::vector<Point>& rPoints, float fRadius) {
  // Needs at least two points. Neighbouring capsules share an end circle, which rounds the joints.
  Sdf result = Capsule(rPoints[0], rPoints[1], fRadius);
  for (size_t i = 2; i < rPoints.size(); ++i) result = Union(result, Capsule(rPoints[i - 1], rPoints[i], fRadius));
  return result;
}

Sdf Arc(float fCx, float fCy, float fRadius, float fHalfThickness, float fFrom, float fTo) {
  float span = fTo - fFrom;
  Point a{fCx + fRadius * std::cos(fFrom), fCy + fRadius * std::sin(fFrom)};
  Point b{fCx + fRadius * std::cos(fTo), fCy + fRadius * std::sin(fTo)};
  return [=](float x, float y) {
    float angle = std::atan2(y - fCy, x - fCx) - fFrom;
    // fmod keeps the sign, so negative results get a full turn added. With fFrom at pi, a point
    // straight above the centre gives -1.5 pi, which becomes 0.5 pi and falls inside a half-turn
    // span.
    angle = std::fmod(angle, 2 * kPi);
    if (angle < 0) angle += 2 * kPi;
    if (angle <= span) return std::abs(Length(x - fCx, y - fCy) - fRadius) - fHalfThickness;
    return std::min(Length(x - a.X, y - a.Y), Length(x - b.X, y - b.Y)) - fHalfThickness;
  };
}

Sdf Heart(float fCx, float fCy, float fSize) {
  // The formula's heart is about 1.21 units wide and 1.1 high with its tip at y 0. Dividing by s
  // enters those units, 0.55 centres it and flips y, and multiplying by s returns to pixels.
  float s = fSize / 1.21f;
  return [=](float x, float y) {
    float px = std::abs((x - fCx) / s), py = 0.55f - (y - fCy) / s;
    if (py + px > 1.0f) return (Length(px - 0.25f, py - 0.75f) - std::sqrt(2.0f) / 4.0f) * s;
    float m = 0.5f * std::max(px + py, 0.0f);
    float d2 = std::min(px * px + (py - 1) * (py - 1), (px - m) * (px - m) + (py - m) * (py - m));
    return std::sqrt(d2) * (px - py > 0 ? 1.0f : -1.0f) * s;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Grow(Sdf a, float fAmount) {
  return [a = std::move(a), fAmount](float x, float y) { return a(x, y) - fAmount; };
}

Sdf Stroke(Sdf a, float fWidth) {
  // The band straddles the edge: a width of 8 reaches 4 pixels inwards and 4 outwards.
  return [a = std::move(a), fWidth](float x, float y) { return std::abs(a(x, y)) - fWidth / 2; };
}

Sdf Translate(Sdf a, float fDx, float fDy) {
  return [a = std::move(a), fDx, fDy](float x, float y) { return a(x - fDx, y - fDy); };
}

Sdf Rotate(Sdf a, float fCx, float fCy, float fAngle) {
  float c = std::cos(fAngle), s = std::sin(fAngle);
  return [a = std::move(a), fCx, fCy, c, s](float x, float y) {
    // The query point is turned back by fAngle, which turns the shape forward.
    float dx = x - fCx, dy = y - fCy;
    return a(fCx + dx * c + dy * s, fCy - dx * s + dy * c);
  };
}

Sdf MirrorX(Sdf a, float fCx) {
  return [a = std::move(a), fCx](float x, float y) { return a(2 * fCx - x, y); };
}

}  // namespace shape
