#include "Candy.h"

#include <algorithm>
#include <cmath>

namespace {
// Towards the light, which sits above and a little to the left.
constexpr float kLightX = -0.36f, kLightY = -0.93f;
}  // namespace

void DrawShadow(Canvas& rCanvas, const Sdf& rShape, float fOpacity, int nBlur, float fDx, float fDy) {
  Canvas shadow(rCanvas.Width(), rCanvas.Height());
  shadow.Fill(shape::Translate(rShape, fDx, fDy), paint::Solid(kInk));
  shadow.Blur(nBlur);
  rCanvas.Draw(shadow, 0, 0, fOpacity);
}

void DrawCandy(Canvas& rCanvas, const Sdf& rShape, const CandyLook& rLook) {
  if (rLook.Shadow > 0) DrawShadow(rCanvas, rShape, rLook.Shadow, rLook.ShadowBlur, 0, rLook.ShadowDy);
  bool outlined = rLook.Outline.A > 0;
  float inset = outlined ? rLook.OutlineWidth : 0.0f;
  Sdf glossBase = shape::Grow(rShape, -(inset + rLook.GlossInset));
  // The lowered copy is grown a little so that no sliver of highlight is
  // left down the straight sides.
  Sdf gloss = shape::Subtract(glossBase, shape::Grow(shape::Translate(glossBase, 0, rLook.GlossDepth), 2));
  for (int y = 0; y < rCanvas.Height(); ++y) {
    for (int x = 0; x < rCanvas.Width(); ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float d = rShape(px, py);
      float total = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (total <= 0) continue;
      float bodyD = d + inset;
      float body = std::clamp(0.5f - bodyD, 0.0f, 1.0f);
      // Outline ring and body share the edge pixel side by side, so their
      // premultiplied parts add up; blending one over the other would leave a
      // seam, or show the outline through a translucent body.
      float ring = outlined ? total - body : 0.0f;
      Rgba sum{rLook.Outline.R * rLook.Outline.A * ring, rLook.Outline.G * rLook.Outline.A * ring,
               rLook.Outline.B * rLook.Outline.A * ring, rLook.Outline.A * ring};
      if (body <= 0) {
        rCanvas.Composite(x, y, sum);
        continue;
      }

      Rgba c = rLook.Fill(px, py);
      float gx = rShape(px + 0.5f, py) - rShape(px - 0.5f, py);
      float gy = rShape(px, py + 0.5f) - rShape(px, py - 0.5f);
      float len = std::sqrt(gx * gx + gy * gy);
      if (len > 1e-4f && rLook.Bevel > 0) {
        float t = std::clamp(-bodyD / rLook.Bevel, 0.0f, 1.0f);
        float edge = (1 - t) * (1 - t);
        // Negative relief sinks the shape, lighting its far edge instead.
        float light = (gx * kLightX + gy * kLightY) / len * (rLook.Relief < 0 ? -1.0f : 1.0f);
        float k = std::abs(rLook.Relief) * edge;
        c = light > 0 ? Lighter(c, light * k * 0.45f) : Darker(c, -light * k * 0.32f);
      }
      if (rLook.Gloss > 0) {
        float g = std::clamp(0.5f - gloss(px, py) / 1.5f, 0.0f, 1.0f);
        c = Mix(c, WithAlpha(kWhite, c.A), g * rLook.Gloss);
      }
      float a = c.A * body;
      rCanvas.Composite(x, y, {sum.R + c.R * a, sum.G + c.G * a, sum.B + c.B * a, sum.A + a});
    }
  }
}

CandyLook Look(const Rgba& rColour, float fOutline, float fBevel) {
  CandyLook look;
  look.Fill = paint::Solid(rColour);
  look.Outline = InkOf(rColour);
  look.OutlineWidth = fOutline;
  look.Bevel = fBevel;
  return look;
}
