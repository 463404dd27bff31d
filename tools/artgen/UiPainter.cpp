/*
 * Builds the interface sprites from code: shapes are described as distance fields, painted onto a
 * canvas in layers, then named as sprites. Helpers that return an Sdf give a bare symbol, which
 * Icons passes to WhiteIcon for a common look, while helpers that return a Canvas paint a complete
 * picture themselves. Layers go from back to front, so the order of the draw calls decides which
 * part covers which. Coordinates are canvas pixels with y growing downwards. Paint joins the
 * results of Icons, Frames and Switches into one list, which main writes as the UI atlas.
 */
#include "UiPainter.h"

#include <cmath>
#include <numbers>

#include "Candy.h"
#include "Motif.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The middle of the icon, 48 of 96, which is also the axis that icons are mirrored about. The kCy
// below comes to 46.
constexpr float kC = UiPainter::kIcon / 2.0f;
// Icons sit a little high so their drop shadow stays inside the square.
constexpr float kCy = kC - 2;

// White symbols read on every button colour and on the panels.
Canvas WhiteIcon(const Sdf& rShape) {
  // The shape is neither moved nor scaled here, so it must already be laid out for the 96 pixel
  // square, with room left for its outline and shadow.
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  DrawShadow(canvas, rShape, 0.3f, 2, 0, 3.5f);
  // Look supplies a base from one colour; the fill, outline and gloss are replaced afterwards, so
  // these assignments have to follow the call.
  CandyLook look = Look(kWhite, 3.5f, 6);
  look.Fill = paint::Vertical(10, 86, kWhite, Hex(0xDCE2F2));
  look.Outline = kInk;
  look.Gloss = 0;
  DrawCandy(canvas, rShape, look);
  return canvas;
}

// A coloured icon body in the candy look, on an existing canvas.
void DrawColoured(Canvas& rCanvas, const Sdf& rShape, const Rgba& rTop, const Rgba& rBottom, const Rgba& rInk,
                  float fShadow = 0.3f) {
  // Zero skips the shadow. Parts that join another part of the same icon pass 0, since a shadow is
  // painted over whatever is already on the canvas and would darken the neighbour.
  if (fShadow > 0) DrawShadow(rCanvas, rShape, fShadow, 2, 0, 3.5f);
  CandyLook look = Look(rTop, 3.5f, 9);
  // The gradient is tied to the canvas, not to the shape, so separate parts of one icon shade as a
  // single object. A part at y 80 is nine tenths of the way to rBottom, (80 - 8) / 80, however
  // small it is.
  look.Fill = paint::Vertical(8, 88, rTop, rBottom);
  look.Outline = rInk;
  look.GlossDepth = 9;
  look.GlossInset = 3;
  DrawCandy(rCanvas, rShape, look);
}

// The corners average x 47.3, close to the middle at 48, so the triangle looks balanced although
// its box lies right of centre. Growing by 6 moves the left edge from 36 to 30.
Sdf Play() { return shape::Grow(shape::Polygon({{36, kCy - 22}, {70, kCy}, {36, kCy + 22}}), 6); }

// Mirroring makes the arrow turn the other way. Its centre lies on the mirror axis, so it stays in
// place.
Sdf Retry() { return shape::MirrorX(motif::CircularArrowShape(kC, kCy, 22, 11), kC); }

// One tooth is drawn at the top and turned around the centre. Its foot starts 24 from the centre,
// inside the wheel's radius of 26, so no gap opens between tooth and wheel.
Sdf Gear() {
  Sdf gear = shape::Circle(kC, kCy, 26);
  Sdf tooth = shape::Grow(
      shape::Polygon({{kC - 6.5f, kCy - 24}, {kC + 6.5f, kCy - 24}, {kC + 4.5f, kCy - 35}, {kC - 4.5f, kCy - 35}}),
      2.5f);
  // Eight steps of 45 degrees make the full turn; i = 0 is the tooth as drawn. Another number of
  // teeth needs the angle changed with it.
  for (int i = 0; i < 8; ++i) gear = shape::Union(gear, shape::Rotate(tooth, kC, kCy, i * kPi / 4));
  return shape::Subtract(gear, shape::Circle(kC, kCy, 10));
}

Sdf Cross() {
  return shape::Union(shape::Capsule({30, kCy - 18}, {66, kCy + 18}, 8),
                      shape::Capsule({66, kCy - 18}, {30, kCy + 18}, 8));
}

Sdf Music() {
  Sdf heads = shape::Union(shape::Rotate(shape::Ellipse(34, kCy + 18, 11, 8.5f), 34, kCy + 18, -0.45f),
                           shape::Rotate(shape::Ellipse(64, kCy + 12, 11, 8.5f), 64, kCy + 12, -0.45f));
  // Box takes a centre, half sizes and a corner radius. The left stem therefore spans x 39 to 46
  // and ends at kCy - 8 + 26 = kCy + 18, the height of its note head's centre; the right one ends
  // at kCy + 12 in the same way.
  Sdf stems = shape::Union(shape::Box(42.5f, kCy - 8, 3.5f, 26, 1.5f), shape::Box(72.5f, kCy - 14, 3.5f, 26, 1.5f));
  // The beam runs from x 39 to 76, the outer sides of the two stems, so moving a stem means moving
  // these corners too.
  Sdf beam = shape::Polygon({{39, kCy - 26}, {76, kCy - 38}, {76, kCy - 26}, {39, kCy - 14}});
  return shape::Union(heads, shape::Union(stems, shape::Grow(beam, 1)));
}

Sdf Speaker() {
  Sdf body = shape::Grow(
      shape::Polygon({{22, kCy - 10}, {34, kCy - 10}, {50, kCy - 24}, {50, kCy + 24}, {34, kCy + 10}, {22, kCy + 10}}),
      3);
  // Angle 0 points right, so both arcs open 54 degrees above and below that direction. They share
  // a centre, which keeps the waves parallel.
  Sdf waves = shape::Union(shape::Arc(52, kCy, 12, 3.5f, -0.3f * kPi, 0.3f * kPi),
                           shape::Arc(52, kCy, 24, 3.5f, -0.3f * kPi, 0.3f * kPi));
  return shape::Union(body, waves);
}

Sdf Vibrate() {
  // The cut-out screen sits 2 above the middle: the frame is 6 thick at the sides and top but 10
  // at the bottom, which tells the phone's foot from its head.
  Sdf phone = shape::Subtract(shape::Box(kC, kCy, 15, 26, 6), shape::Box(kC, kCy - 2, 9, 18, 2));
  // The right zigzag is the left one mirrored about x 48: 22 becomes 74 and 16 becomes 80. Change
  // both together.
  Sdf shake =
      shape::Union(shape::Polyline({{22, kCy - 16}, {16, kCy - 8}, {22, kCy}, {16, kCy + 8}, {22, kCy + 16}}, 3),
                   shape::Polyline({{74, kCy - 16}, {80, kCy - 8}, {74, kCy}, {80, kCy + 8}, {74, kCy + 16}}, 3));
  return shape::Union(phone, shake);
}

Sdf Check() { return shape::Polyline({{26, kCy + 2}, {42, kCy + 17}, {71, kCy - 17}}, 8); }

// After growing by 4, the first tip reaches x 51 and the second triangle starts at 45. They
// overlap, so the union gets one outline around both.
Sdf Skip() {
  Sdf a = shape::Grow(shape::Polygon({{24, kCy - 19}, {47, kCy}, {24, kCy + 19}}), 4);
  Sdf b = shape::Grow(shape::Polygon({{49, kCy - 19}, {72, kCy}, {49, kCy + 19}}), 4);
  return shape::Union(a, b);
}

Sdf Levels() {
  // The first box gives the union something to start from. The loop adds the same box again at i =
  // 0, which leaves the shape unchanged.
  Sdf grid = shape::Box(kC - 20, kCy - 20, 8, 8, 3);
  // The remainder picks the column and the quotient the row: i = 5 gives column 2, row 1, so the
  // box is centred at (68, kCy). A step of 20 with boxes 16 wide leaves gaps of 4.
  for (int i = 0; i < 9; ++i)
    grid = shape::Union(grid, shape::Box(kC + (i % 3 - 1) * 20.0f, kCy + (i / 3 - 1) * 20.0f, 8, 8, 3));
  return grid;
}

Canvas Store() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  Rgba ink = Hex(0x7A3300);
  // From pi to 2 pi is the upper half of the circle. The ends stop at y 36, and the bag, whose top
  // grows to y 32, is painted afterwards and hides them.
  Sdf handle = shape::Arc(kC, 36, 14, 3.5f, kPi, 2 * kPi);
  DrawColoured(canvas, handle, Hex(0xC0661A), Hex(0xA0500F), ink, 0);
  Sdf bag = shape::Grow(shape::Polygon({{22, 36}, {74, 36}, {78, 80}, {18, 80}}), 4);
  DrawColoured(canvas, bag, Hex(0xFFB443), Hex(0xFF8A1F), ink);
  canvas.Fill(shape::Circle(36, 46, 3), paint::Solid(ink));
  canvas.Fill(shape::Circle(60, 46, 3), paint::Solid(ink));
  canvas.Fill(motif::StarShape(kC, 62, 12), paint::Solid(Hex(0xFFFFFF, 0.95f)));
  return canvas;
}

Canvas Video() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  Rgba ink = Hex(0x5A0E2A);
  DrawColoured(canvas, shape::Box(kC, kCy, 36, 28, 10), Hex(0xFF6B8A), Hex(0xE8315A), ink);
  // Film perforations along the top and bottom.
  for (int i = 0; i < 5; ++i) {
    // Five holes at x 24, 36, 48, 60 and 72, evenly spread about the middle of the body.
    float x = 24 + i * 12.0f;
    canvas.Fill(shape::Box(x, kCy - 21, 3, 2.5f, 1), paint::Solid(Hex(0xFFFFFF, 0.85f)));
    canvas.Fill(shape::Box(x, kCy + 21, 3, 2.5f, 1), paint::Solid(Hex(0xFFFFFF, 0.85f)));
  }
  CandyLook play = Look(kWhite, 2.5f, 3);
  play.Outline = ink;
  play.Gloss = 0;
  DrawCandy(canvas, shape::Grow(shape::Polygon({{41, kCy - 11}, {59, kCy}, {41, kCy + 11}}), 3), play);
  return canvas;
}

Canvas Coin() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  DrawShadow(canvas, shape::Circle(kC, kCy, 40), 0.3f, 2, 0, 3.5f);
  motif::DrawCoin(canvas, kC, kCy, 40);
  return canvas;
}

Canvas Lock() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  Rgba ink = Hex(0x3A3F66);
  // The shackle is built from a half circle and two legs at x 32 and 64, exactly where the arc
  // ends. The body starts at y 40 and is painted after them, so it covers the lower part of the
  // legs, which reach y 50.
  DrawColoured(canvas, shape::Arc(kC, 40, 16, 5.5f, kPi, 2 * kPi), Hex(0xD5DAEA), Hex(0x9AA2C0), ink, 0);
  DrawColoured(canvas, shape::Union(shape::Box(kC - 16, 44, 5.5f, 6, 2), shape::Box(kC + 16, 44, 5.5f, 6, 2)),
               Hex(0xD5DAEA), Hex(0x9AA2C0), ink, 0);
  DrawColoured(canvas, shape::Box(kC, 62, 28, 22, 8), Hex(0xFFD74D), Hex(0xFFA81C), Hex(0x8A4A06));
  Sdf keyhole =
      shape::Union(shape::Circle(kC, 58, 6),
                   shape::Grow(shape::Polygon({{kC - 3, 60}, {kC + 3, 60}, {kC + 4.5f, 72}, {kC - 4.5f, 72}}), 0.5f));
  canvas.Fill(keyhole, paint::Solid(Hex(0x7A3E00)));
  return canvas;
}

Canvas StarOn() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  motif::DrawGoldStar(canvas, kC, kCy, 43, 0.3f);
  return canvas;
}

Canvas StarOff() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  // Takes the same centre and size as StarOn, so swapping one sprite for the other does not shift
  // the star.
  Sdf star = motif::StarShape(kC, kCy, 43);
  CandyLook look = Look(Hex(0xA3AACB), 3.5f, 8);
  // Darker at the top than at the bottom, the reverse of WhiteIcon, to go with the negative
  // relief.
  look.Fill = paint::Vertical(8, 88, Hex(0x9098BE), Hex(0xB4BAD8));
  look.Outline = Hex(0x4A5078);
  look.Relief = -0.8f;  // an empty, sunken slot
  look.Gloss = 0;
  DrawCandy(canvas, star, look);
  return canvas;
}

// The ending's cup: a gold bowl on a stem and a base, handles either side,
// a star on the bowl.
Canvas Trophy() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  const Rgba gold = Hex(0xFFD74D), deep = Hex(0xF09A16), ink = Hex(0x8A4A06);
  Sdf bowl = shape::Union(shape::Box(kC, 26, 26, 12, 4), shape::Circle(kC, 34, 26));
  // Cuts off everything above y 16, giving the cup a flat rim. Without it the circle would bulge
  // up to y 8.
  bowl = shape::Subtract(bowl, shape::Box(kC, 8, 40, 8, 0));
  // The arcs are centred on the bowl's sides, x 22 and 74, and each covers the half that faces
  // outwards.
  Sdf handles = shape::Union(shape::Arc(kC - 26, 34, 11, 4, kPi * 0.5f, kPi * 1.5f),
                             shape::Arc(kC + 26, 34, 11, 4, -kPi * 0.5f, kPi * 0.5f));
  // Handles, stem and base come before the bowl, which then covers the inner ends of the handles
  // and the top of the stem: the stem starts at y 57 and the bowl reaches down to 60.
  DrawColoured(canvas, handles, gold, deep, ink, 0);
  DrawColoured(canvas, shape::Box(kC, 66, 6, 9, 2), gold, deep, ink, 0);
  DrawColoured(canvas, shape::Box(kC, 80, 22, 7, 4), gold, deep, ink);
  DrawColoured(canvas, bowl, gold, deep, ink);
  motif::DrawGoldStar(canvas, kC, 34, 13, 0);
  return canvas;
}

Canvas BallAdd() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  // The ball sits left of the middle to leave the lower right corner for the badge.
  Sdf ball = shape::Circle(42, kCy - 2, 32);
  DrawShadow(canvas, ball, 0.3f, 2, 0, 3.5f);
  CandyLook look = Look(Hex(0x9ED8FF), 3.5f, 18);
  // The light is centred at (30, 30), up and left of the ball's centre at (42, 44). The far edge
  // of the ball is about 50 away, so the deepest blue falls at the lower right.
  look.Fill = paint::Radial(30, kCy - 16, 48, {{0, kWhite}, {0.5f, Hex(0xCFEBFF)}, {1, Hex(0x6CC2FF)}});
  look.Outline = kInk;
  look.Gloss = 0.5f;
  look.GlossDepth = 10;
  look.GlossInset = 4;
  DrawCandy(canvas, ball, look);
  Sdf badge = shape::Circle(68, 66, 19);
  DrawColoured(canvas, badge, Hex(0x6FEA9C), Hex(0x1FB864), Hex(0x0E5A34), 0.25f);
  CandyLook plus = Look(kWhite, 0, 2);
  plus.Gloss = 0;
  DrawCandy(canvas, shape::Union(shape::Box(68, 66, 10, 3.5f, 2), shape::Box(68, 66, 3.5f, 10, 2)), plus);
  return canvas;
}

Canvas Hand() {
  Canvas canvas(UiPainter::kIcon, UiPainter::kIcon);
  // A gloved hand pointing up with its index finger, tip near the top.
  Sdf finger = shape::Capsule({42, 14}, {42, 46}, 8.5f);
  Sdf palm = shape::Box(52, 62, 20, 17, 11);
  Sdf knuckles = shape::Union(shape::Capsule({56, 45}, {56, 50}, 7.5f), shape::Capsule({69, 49}, {69, 54}, 7));
  Sdf thumb = shape::Capsule({33, 62}, {24, 50}, 7.5f);
  // One union gives the glove a single outline around the whole hand. That also merges the
  // fingers, which is why the fold lines are painted back on top.
  Sdf hand = shape::Union(shape::Union(finger, palm), shape::Union(knuckles, thumb));
  Rgba ink = kInk;
  DrawShadow(canvas, hand, 0.3f, 2, 0, 3.5f);
  CandyLook glove = Look(kWhite, 3.5f, 7);
  glove.Fill = paint::Vertical(8, 86, kWhite, Hex(0xDCE2F2));
  glove.Outline = ink;
  glove.Gloss = 0;
  DrawCandy(canvas, hand, glove);
  // Fold lines between the fingers.
  canvas.Fill(shape::Capsule({50, 50}, {50, 58}, 1.3f), paint::Solid(Hex(0x9AA3C8)));
  canvas.Fill(shape::Capsule({63, 53}, {63, 60}, 1.3f), paint::Solid(Hex(0x9AA3C8)));
  // The cuff goes on last: it starts at y 74 and so covers the lower edge of the palm, which ends
  // at 79.
  DrawColoured(canvas, shape::Box(52, 81, 21, 7, 4), Hex(0x5FA8FF), Hex(0x2F6BFF), Hex(0x14307A), 0);
  return canvas;
}

// A chunky button: a darker lip under a glossy face.
Canvas Button(const Rgba& rTop, const Rgba& rBottom, const Rgba& rLip, const Rgba& rInk) {
  Canvas canvas(128, 104);
  DrawShadow(canvas, shape::Box(64, 56, 60, 45, 28), 0.25f, 2, 0, 2);
  CandyLook lip = Look(rLip, 3, 4);
  lip.Outline = rInk;
  lip.Gloss = 0;
  // The lip reaches down to y 100 and the face, painted over it, to y 90, so a band of 10 shows
  // below. Moving either box changes how thick the button looks.
  DrawCandy(canvas, shape::Box(64, 55, 61, 45, 28), lip);
  CandyLook face = Look(rTop, 3, 10);
  face.Fill = paint::Vertical(4, 88, rTop, rBottom);
  face.Outline = rInk;
  face.Gloss = 0.4f;
  face.GlossDepth = 12;
  face.GlossInset = 4;
  DrawCandy(canvas, shape::Box(64, 46, 61, 44, 28), face);
  return canvas;
}

Canvas Panel(const Rgba& rTop, const Rgba& rBottom, const Rgba& rInk, const Rgba& rRim) {
  Canvas canvas(128, 128);
  DrawShadow(canvas, shape::Box(64, 64, 60, 60, 32), 0.3f, 3, 0, 3);
  CandyLook look = Look(rTop, 4, 8);
  look.Fill = paint::Vertical(0, 128, rTop, rBottom);
  look.Outline = rInk;
  look.Gloss = 0;
  DrawCandy(canvas, shape::Box(64, 63, 61, 60, 32), look);
  // The rim runs 9 inside the panel's edge. Its corner radius of 24 is close to 32 - 9 = 23, so
  // the two curves stay nearly parallel.
  canvas.Fill(shape::Stroke(shape::Box(64, 63, 52, 51, 24), 2.5f), paint::Solid(rRim));
  return canvas;
}

Canvas Cell() {
  Canvas canvas(112, 112);
  CandyLook lip = Look(Hex(0xB9C2E6), 3, 3);
  lip.Outline = Hex(0x4A5590);
  lip.Gloss = 0;
  // Built like Button: the lip ends at y 109 and the face at 103, leaving 6 of the lip in view.
  DrawCandy(canvas, shape::Box(56, 58, 53, 51, 22), lip);
  CandyLook face = Look(kWhite, 3, 8);
  face.Fill = paint::Vertical(0, 104, kWhite, Hex(0xEAF0FF));
  face.Outline = Hex(0x4A5590);
  face.Gloss = 0;
  DrawCandy(canvas, shape::Box(56, 53, 53, 50, 22), face);
  return canvas;
}

Canvas CellSelect() {
  Canvas canvas(112, 112);
  // A stroked box is hollow, so a cell under the marker stays visible. The canvas has the same
  // size as Cell's.
  Sdf frame = shape::Stroke(shape::Box(56, 55, 49, 49, 22), 8);
  canvas.Fill(shape::Grow(frame, 3), paint::Solid(Hex(0xFFE45C, 0.5f)), 1, 4);  // glow
  CandyLook look = Look(Hex(0xFFD23F), 2.5f, 4);
  look.Fill = paint::Vertical(0, 112, Hex(0xFFF08A), Hex(0xFFB31A));
  look.Outline = Hex(0x9A5200);
  look.Gloss = 0;
  DrawCandy(canvas, frame, look);
  return canvas;
}

Canvas Toast() {
  Canvas canvas(128, 64);
  // A corner radius equal to the half height of 30 turns both ends into half circles.
  canvas.Fill(shape::Box(64, 32, 62, 30, 30), paint::Vertical(0, 64, Hex(0x2A2F6E), Hex(0x1B1E4E)));
  canvas.Fill(shape::Stroke(shape::Box(64, 32, 61, 29, 29), 2), paint::Solid(Hex(0xFFFFFF, 0.35f)));
  return canvas;
}

Canvas Banner() {
  Canvas canvas(512, 136);
  Rgba ink = Hex(0x6A0F2A);
  // The tails hang behind the band and end in a notch.
  Sdf leftTail = shape::Polygon({{6, 48}, {92, 48}, {92, 124}, {6, 124}, {34, 86}});
  // Mirrored about the middle of the 512 wide canvas, so the inner edge at x 92 lands on 420. The
  // right fold below is written out by hand with the same rule: 66 becomes 446.
  Sdf rightTail = shape::MirrorX(leftTail, 256);
  CandyLook tail = Look(Hex(0xD8294F), 3, 6);
  tail.Fill = paint::Vertical(48, 124, Hex(0xE23A5E), Hex(0xB81E42));
  tail.Outline = ink;
  tail.Gloss = 0;
  // Both tails cast one joint shadow before either is painted, so no shadow falls on a tail.
  DrawShadow(canvas, shape::Union(leftTail, rightTail), 0.25f, 2, 0, 3);
  DrawCandy(canvas, shape::Grow(leftTail, -1), tail);
  DrawCandy(canvas, shape::Grow(rightTail, -1), tail);
  // The dark folds where the band turns back.
  CandyLook fold = Look(Hex(0x8E1634), 3, 2);
  fold.Outline = ink;
  fold.Gloss = 0;
  // The fold fills the corner between the band's lower edge at y 104, from its left end at x 66,
  // and the tail's inner lower corner at (92, 124). It has to follow the band and tail if they
  // move.
  DrawCandy(canvas, shape::Polygon({{66, 104}, {92, 104}, {92, 124}}), fold);
  DrawCandy(canvas, shape::Polygon({{446, 104}, {420, 104}, {420, 124}}), fold);
  DrawShadow(canvas, shape::Box(256, 60, 190, 44, 8), 0.3f, 3, 0, 4);
  CandyLook band = Look(Hex(0xFF4D6D), 3, 10);
  band.Fill = paint::Vertical(16, 104, Hex(0xFF7088), Hex(0xF0305A));
  band.Outline = ink;
  band.Gloss = 0.35f;
  band.GlossDepth = 12;
  band.GlossInset = 4;
  DrawCandy(canvas, shape::Box(256, 60, 190, 44, 8), band);
  canvas.Fill(shape::Box(256, 26, 178, 1.5f, 1.5f), paint::Solid(Hex(0xFFFFFF, 0.35f)));
  canvas.Fill(shape::Box(256, 94, 178, 1.5f, 1.5f), paint::Solid(Hex(0x8E1634, 0.45f)));
  return canvas;
}

Canvas PointerMark() {
  Canvas canvas(96, 96);
  // Nearly clear in the middle and brighter towards the ring: opacity is 0 at the centre, 0.05 at
  // radius 28 and 0.3 at 40, so what lies beneath stays readable.
  canvas.Fill(
      shape::Circle(48, 48, 40),
      paint::Radial(48, 48, 40, {{0, Hex(0xFFFFFF, 0)}, {0.7f, Hex(0xFFFFFF, 0.05f)}, {1, Hex(0xFFFFFF, 0.3f)}}));
  canvas.Fill(shape::Stroke(shape::Circle(48, 48, 40), 6), paint::Solid(kWhite), 1, 1.2f);
  return canvas;
}

Canvas CoverPlay() {
  Canvas canvas(256, 256);
  Rgba ink = Hex(0x0E5A34);
  DrawShadow(canvas, shape::Circle(128, 132, 118), 0.3f, 4, 0, 4);
  CandyLook lip = Look(Hex(0x139A52), 4, 4);
  lip.Outline = ink;
  lip.Gloss = 0;
  // The lip and the face are equal circles set 12 apart, which leaves a crescent of the lip
  // showing along the bottom.
  DrawCandy(canvas, shape::Circle(128, 134, 118), lip);
  CandyLook face = Look(Hex(0x5BE38F), 4, 26);
  face.Fill = paint::Vertical(8, 240, Hex(0x7AF0A8), Hex(0x20BE66));
  face.Outline = ink;
  face.Gloss = 0.4f;
  face.GlossDepth = 26;
  face.GlossInset = 8;
  DrawCandy(canvas, shape::Circle(128, 122, 118), face);
  Sdf play = shape::Grow(shape::Polygon({{100, 72}, {176, 122}, {100, 172}}), 12);
  // Cast after the face is painted, so the symbol's shadow falls on the button.
  DrawShadow(canvas, play, 0.3f, 3, 0, 5);
  CandyLook symbol = Look(kWhite, 5, 10);
  symbol.Fill = paint::Vertical(60, 184, kWhite, Hex(0xDDF5E6));
  symbol.Outline = ink;
  symbol.Gloss = 0;
  DrawCandy(canvas, play, symbol);
  return canvas;
}

// A settings switch, read by its shape before its colour: the knob sits
// right with a check when on, left with a cross when off.
Canvas Switch(bool bOn) {
  Canvas canvas(176, 96);
  const Rgba ink = bOn ? Hex(0x0E5A34) : Hex(0x3A3F66);
  DrawShadow(canvas, shape::Box(88, 50, 82, 40, 40), 0.25f, 2, 0, 2);
  CandyLook track = Look(bOn ? Hex(0x5BE38F) : Hex(0xC9CFDF), 3.5f, 8);
  track.Fill =
      bOn ? paint::Vertical(8, 88, Hex(0x3FCB78), Hex(0x1FA85A)) : paint::Vertical(8, 88, Hex(0xB4BBD0), Hex(0x9AA2BC));
  track.Outline = ink;
  track.Gloss = 0;
  DrawCandy(canvas, shape::Box(88, 48, 82, 40, 40), track);
  // Both places lie 40 from the track's middle at 88. The round ends of the track are centred at
  // 46 and 130, so the knob sits 2 inside them.
  const float kx = bOn ? 128 : 48;
  Sdf knob = shape::Circle(kx, 46, 33);
  DrawShadow(canvas, knob, 0.3f, 2, 0, 3);
  CandyLook face = Look(kWhite, 3, 8);
  face.Fill = paint::Vertical(12, 80, kWhite, Hex(0xE4E9F6));
  face.Outline = ink;
  face.Gloss = 0;
  DrawCandy(canvas, knob, face);
  // Both marks are placed from kx and centred on the knob's height of 46, so they move along with
  // the knob.
  Sdf mark = bOn ? shape::Polyline({{kx - 15, 47}, {kx - 4, 57}, {kx + 15, 35}}, 5.5f)
                 : shape::Union(shape::Capsule({kx - 12, 34}, {kx + 12, 58}, 5.5f),
                                shape::Capsule({kx + 12, 34}, {kx - 12, 58}, 5.5f));
  canvas.Fill(mark, paint::Solid(bOn ? Hex(0x1FA85A) : Hex(0x6A7392)));
  return canvas;
}

}  // namespace

std::vector<Sprite> UiPainter::Switches() const {
  return {MakeSprite("switch_on", Switch(true)), MakeSprite("switch_off", Switch(false))};
}

// Each name becomes a key in the map main builds over all atlases. A name used twice leaves the
// later sprite in that map.
std::vector<Sprite> UiPainter::Icons() const {
  return {MakeSprite("icon_play", WhiteIcon(Play())),
          MakeSprite("icon_retry", WhiteIcon(Retry())),
          MakeSprite("icon_settings", WhiteIcon(Gear())),
          MakeSprite("icon_store", Store()),
          MakeSprite("icon_video", Video()),
          MakeSprite("icon_coin", Coin()),
          MakeSprite("icon_lock", Lock()),
          MakeSprite("icon_star_on", StarOn()),
          MakeSprite("icon_star_off", StarOff()),
          MakeSprite("icon_arrow_left", WhiteIcon(shape::MirrorX(motif::ArrowShape(kC, kCy, 62), kC))),
          MakeSprite("icon_arrow_right", WhiteIcon(motif::ArrowShape(kC, kCy, 62))),
          MakeSprite("icon_close", WhiteIcon(Cross())),
          MakeSprite("icon_music", WhiteIcon(Music())),
          MakeSprite("icon_sound", WhiteIcon(Speaker())),
          MakeSprite("icon_vibrate", WhiteIcon(Vibrate())),
          MakeSprite("icon_check", WhiteIcon(Check())),
          MakeSprite("icon_ball_add", BallAdd()),
          MakeSprite("icon_skip", WhiteIcon(Skip())),
          MakeSprite("icon_levels", WhiteIcon(Levels())),
          MakeSprite("icon_hand", Hand()),
          MakeSprite("icon_trophy", Trophy())};
}

std::vector<Sprite> UiPainter::Frames() const {
  // Left, right, top and bottom widths that are not stretched. The bottom is larger because of the
  // lip: the face's lower corners begin at y 62, 42 above the canvas's foot, and must fit within
  // 44. Changing a radius or an offset in Button means checking these numbers again.
  const Border button{36, 36, 36, 44};
  return {MakeSliced("btn_green", Button(Hex(0x7AF0A8), Hex(0x28C46C), Hex(0x139A52), Hex(0x0E5A34)), button),
          MakeSliced("btn_orange", Button(Hex(0xFFC65A), Hex(0xFF8E1F), Hex(0xD9650A), Hex(0x7A3300)), button),
          MakeSliced("btn_blue", Button(Hex(0x7CC4FF), Hex(0x3A86FF), Hex(0x1F5FD0), Hex(0x142F7A)), button),
          MakeSliced("btn_grey", Button(Hex(0xD8DDEA), Hex(0xA9B1C7), Hex(0x848DA8), Hex(0x3A3F66)), button),
          MakeSliced("panel", Panel(Hex(0xFFFBF3), Hex(0xFCEBD0), kInk, Hex(0xFFFFFF, 0.9f)), {44, 44, 44, 44}),
          MakeSliced("panel_dark", Panel(Hex(0x343A82), Hex(0x232762), Hex(0x11133A), Hex(0xFFFFFF, 0.14f)),
                     {44, 44, 44, 44}),
          MakeSliced("cell", Cell(), {30, 30, 30, 34}),
          MakeSliced("cell_select", CellSelect(), {34, 34, 34, 34}),
          MakeSliced("toast_bg", Toast(), {32, 32, 30, 30}),
          MakeSliced("banner", Banner(), {124, 124, 56, 56}),
          MakeSprite("pointer_mark", PointerMark()),
          MakeSprite("cover_play", CoverPlay())};
}

std::vector<Sprite> UiPainter::Paint() const {
  std::vector<Sprite> sprites = Icons();
  // The loop keeps the returned vector alive until it ends, so its sprites can be moved out
  // instead of copying their canvases.
  for (Sprite& s : Frames()) sprites.push_back(std::move(s));
  for (Sprite& s : Switches()) sprites.push_back(std::move(s));
  return sprites;
}
