#pragma once
// Shapes as signed distance functions in pixel units: negative inside,
// positive outside. Distances give analytic anti-aliasing and make outlines,
// bevels and boolean combinations one-liners.
#include <functional>
#include <vector>

using Sdf = std::function<float(float, float)>;

namespace shape {

struct Point {
  float X = 0, Y = 0;
};

Sdf Circle(float fCx, float fCy, float fRadius);
// Approximate distance; exact on the axes, good enough for edge coverage.
Sdf Ellipse(float fCx, float fCy, float fRx, float fRy);
// Rectangle with rounded corners, given by its centre and half extents.
Sdf Box(float fCx, float fCy, float fHalfW, float fHalfH, float fRadius);
Sdf Polygon(std::vector<Point> rPoints);
Sdf RegularPolygon(float fCx, float fCy, float fRadius, int nSides, float fRotation);
Sdf Star(float fCx, float fCy, float fOuter, float fInner, int nPoints, float fRotation);
Sdf Capsule(Point a, Point b, float fRadius);
Sdf Polyline(const std::vector<Point>& rPoints, float fRadius);
// A ring sector with round ends, from angle fFrom to fTo (radians, clockwise on screen).
Sdf Arc(float fCx, float fCy, float fRadius, float fHalfThickness, float fFrom, float fTo);
// Heart centred on (fCx, fCy) with the given width.
Sdf Heart(float fCx, float fCy, float fSize);

Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Grow(Sdf a, float fAmount);
Sdf Stroke(Sdf a, float fWidth);
Sdf Translate(Sdf a, float fDx, float fDy);
Sdf Rotate(Sdf a, float fCx, float fCy, float fAngle);
// Mirror image across the vertical line x = fCx.
Sdf MirrorX(Sdf a, float fCx);

}  // namespace shape
