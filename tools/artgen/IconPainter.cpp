#include "IconPainter.h"

#include "Paint.h"
#include "Shape.h"

using namespace paint;
using namespace shape;

Canvas IconPainter::Paint(int nSize, bool bMaskable) {
  Canvas icon(nSize, nSize);
  const float s = static_cast<float>(nSize);
  const float half = s / 2;
  // An ordinary icon is a rounded square; a maskable one fills the square
  // and draws its picture smaller (the safe zone is the central 80 % circle).
  const float corner = bMaskable ? 0 : s * 0.22f;
  icon.Fill(Box(half, half, half, half, corner), Vertical(0, s, Hex(0x4a78b0), Hex(0x5b4f96)));
  const float k = bMaskable ? 0.72f : 0.9f;
  auto X = [&](float fU) { return half + (fU - 0.5f) * s * k; };
  auto R = [&](float fU) { return fU * s * k; };

  // Pins in a fan, as on the first level.
  const Rgba pin = Hex(0xb9bfd6), pinInk = Hex(0x3a3f66);
  const float pins[][2] = {{0.5f, 0.47f}, {0.33f, 0.55f}, {0.67f, 0.55f}, {0.16f, 0.63f}, {0.84f, 0.63f}};
  for (const auto& p : pins) {
    icon.Fill(Circle(X(p[0]), X(p[1]), R(0.045f)), Solid(pinInk));
    icon.Fill(Circle(X(p[0]), X(p[1]), R(0.032f)),
              Radial(X(p[0]) - R(0.01f), X(p[1]) - R(0.01f), R(0.04f), {{0, Lighter(pin, 0.5f)}, {1, pin}}));
  }
  // The target box.
  const float boxTop = X(0.72f), boxBottom = X(0.92f);
  icon.Fill(Box(half, (boxTop + boxBottom) / 2, R(0.2f), (boxBottom - boxTop) / 2, R(0.03f)), Solid(kInk));
  icon.Fill(Box(half, (boxTop + boxBottom) / 2 + R(0.005f), R(0.185f), (boxBottom - boxTop) / 2 - R(0.015f), R(0.025f)),
            Vertical(boxTop, boxBottom, Hex(0xe0533f), Hex(0xa8322a)));
  icon.Fill(Box(half, boxTop + R(0.02f), R(0.2f), R(0.03f), R(0.03f)),
            Vertical(boxTop, boxTop + R(0.05f), Hex(0xf0c27a), Hex(0xc4894a)));
  // The ball, glossy, on its way down.
  const float bx = X(0.36f), by = X(0.24f), br = R(0.14f);
  icon.Fill(Circle(bx, by + R(0.012f), br + R(0.012f)), Solid(WithAlpha(kInk, 0.5f)), 1.0f, 1.0f + R(0.02f));
  icon.Fill(Circle(bx, by, br + R(0.012f)), Solid(kInk));
  icon.Fill(Circle(bx, by, br), Radial(bx - br * 0.35f, by - br * 0.4f, br * 1.5f,
                                       {{0, Hex(0xfff3a8)}, {0.45f, Hex(0xffc93c)}, {1, Hex(0xe0871c)}}));
  icon.Fill(Ellipse(bx - br * 0.35f, by - br * 0.45f, br * 0.35f, br * 0.22f), Solid(WithAlpha(kWhite, 0.7f)), 1.0f,
            1.0f + R(0.01f));
  return icon;
}
