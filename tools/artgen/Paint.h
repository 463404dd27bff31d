#pragma once
// Paints: the colour of a shape at each point, in pixel coordinates.
#include <functional>
#include <vector>

#include "Rgba.h"

using Paint = std::function<Rgba(float, float)>;

namespace paint {

struct Stop {
  float At = 0;
  Rgba Colour;
};

Paint Solid(const Rgba& rColour);
// Colour along the line from (fX0, fY0) to (fX1, fY1), clamped at both ends.
Paint Linear(float fX0, float fY0, float fX1, float fY1, std::vector<Stop> rStops);
Paint Vertical(float fTop, float fBottom, const Rgba& rTop, const Rgba& rBottom);
Paint Radial(float fCx, float fCy, float fRadius, std::vector<Stop> rStops);

// Interpolates stops sorted by At.
Rgba Gradient(const std::vector<Stop>& rStops, float fT);

}  // namespace paint
