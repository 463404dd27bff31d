/*
 * Makes paints as closures that own their geometry and stops, so a paint may outlive the arguments
 * it was built from. Linear and Radial turn a point into a position along the stops and let
 * Gradient pick the colour.
 */
#include "Paint.h"

#include <cmath>
#include <utility>

namespace paint {

// Needs at least one stop. With stops at 0, 0.45 and 1, fT 0.6 lies (0.6 - 0.45) / 0.55 = 0.27 of
// the way from the second to the third.
Rgba Gradient(const std::vector<Stop>& rStops, float fT) {
  if (fT <= rStops.front().At) return rStops.front().Colour;
  for (size_t i = 1; i < rStops.size(); ++i) {
    if (fT <= rStops[i].At) {
      float span = rStops[i].At - rStops[i - 1].At;
      return Mix(rStops[i - 1].Colour, rStops[i].Colour, span > 0 ? (fT - rStops[i - 1].At) / span : 1.0f);
    }
  }
  return rStops.back().Colour;
}

Paint Solid(const Rgba& rColour) {
  return [rColour](float, float) { return rColour; };
}

Paint Linear(float fX0, float fY0, float fX1, float fY1, std::vector<Stop> rStops) {
  float dx = fX1 - fX0, dy = fY1 - fY0;
  float len2 = dx * dx + dy * dy;
  return [=, stops = std::move(rStops)](float x, float y) {
    return Gradient(stops, ((x - fX0) * dx + (y - fY0) * dy) / len2);
  };
}

Paint Vertical(float fTop, float fBottom, const Rgba& rTop, const Rgba& rBottom) {
  return Linear(0, fTop, 0, fBottom, {{0, rTop}, {1, rBottom}});
}

Paint Radial(float fCx, float fCy, float fRadius, std::vector<Stop> rStops) {
  return [=, stops = std::move(rStops)](float x, float y) {
    return Gradient(stops, std::sqrt((x - fCx) * (x - fCx) + (y - fCy) * (y - fCy)) / fRadius);
  };
}

}  // namespace paint
