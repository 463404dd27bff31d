#pragma once
// Shapes and small drawings that recur across atlases: the star, the coin,
// sparkles, arrows.
#include "Candy.h"

namespace motif {

// A plump five-point star with rounded points, fRadius to the tips.
Sdf StarShape(float fCx, float fCy, float fRadius);
// A four-point sparkle with thin concave sides.
Sdf SparkleShape(float fCx, float fCy, float fRadius);
// A right-pointing arrow (shaft and head) centred on (fCx, fCy), fSize long.
Sdf ArrowShape(float fCx, float fCy, float fSize);
// A lightning bolt fSize high.
Sdf BoltShape(float fCx, float fCy, float fSize);
// A three-quarter circle with an arrow head at its clockwise end.
Sdf CircularArrowShape(float fCx, float fCy, float fRadius, float fThickness);

// A gold coin face with an embossed star.
void DrawCoin(Canvas& rCanvas, float fCx, float fCy, float fRadius);
// A gold star in the game's candy look.
void DrawGoldStar(Canvas& rCanvas, float fCx, float fCy, float fRadius, float fShadow);
// A white glinting sparkle, for the shiny things.
void DrawSparkle(Canvas& rCanvas, float fCx, float fCy, float fRadius, float fOpacity = 1);

}  // namespace motif
