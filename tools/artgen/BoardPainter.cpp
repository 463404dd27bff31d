#include "BoardPainter.h"

#include <cmath>
#include <iterator>
#include <string>
#include <numbers>

#include "Candy.h"
#include "Motif.h"
#include "Noise.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A round peg of the given colour filling a square canvas.
void DrawPeg(Canvas& rCanvas, const Sdf& rShape, const Rgba& rTop, const Rgba& rBottom, const Rgba& rInk) {
  float size = static_cast<float>(rCanvas.Height());
  CandyLook look = Look(rTop, 2.5f, size * 0.16f);
  look.Fill = paint::Vertical(0, size, rTop, rBottom);
  look.Outline = rInk;
  look.GlossDepth = size * 0.16f;
  look.GlossInset = size * 0.06f;
  look.Gloss = 0.45f;
  DrawCandy(rCanvas, rShape, look);
}

// A white symbol with a thin ink edge and a soft shadow under it.
void DrawSymbol(Canvas& rCanvas, const Sdf& rShape, const Rgba& rInk, float fOutline = 2) {
  DrawShadow(rCanvas, rShape, 0.3f, 1, 0, 1.5f);
  CandyLook look = Look(kWhite, fOutline, 3);
  look.Fill = paint::Vertical(0, static_cast<float>(rCanvas.Height()), kWhite, Hex(0xE6EAF5));
  look.Outline = rInk;
  look.Gloss = 0;
  DrawCandy(rCanvas, rShape, look);
}

// A stretchable rounded box: translucent tinted glass with a bold rim.
Canvas GlassBox(const Rgba& rFill, const Rgba& rRim, const Rgba& rInk, float fOpacity) {
  Canvas canvas(96, 96);
  Sdf outer = shape::Box(48, 48, 46, 46, 20);
  canvas.Fill(outer,
              paint::Vertical(0, 96, WithAlpha(Lighter(rFill, 0.2f), fOpacity + 0.12f), WithAlpha(rFill, fOpacity)));
  CandyLook rim = Look(rRim, 2.5f, 4);
  rim.Outline = rInk;
  rim.Gloss = 0.3f;
  rim.GlossDepth = 4;
  rim.GlossInset = 1;
  DrawCandy(canvas, shape::Stroke(shape::Box(48, 48, 42.5f, 42.5f, 16.5f), 8), rim);
  // A glassy reflection along the top inside edge.
  canvas.Fill(shape::Subtract(shape::Box(48, 48, 37, 37, 12), shape::Box(48, 55, 37, 37, 12)),
              paint::Solid(Hex(0xFFFFFF, 0.35f)), 1, 1.5f);
  return canvas;
}

// The violet rim both ends of a portal share, around a centre c of radius r.
CandyLook PortalRim(float c, float r) {
  CandyLook rim = Look(Hex(0x8A5CFF), 2.5f, 5);
  rim.Fill = paint::Vertical(c - r, c + r, Hex(0xA98BFF), Hex(0x6B3FE6));
  rim.Outline = Hex(0x2A1470);
  rim.GlossDepth = 6;
  rim.GlossInset = 1.5f;
  return rim;
}

// The pins' symbols, as large as the peg allows: a pin is a few millimetres
// across on a phone, and its symbol is what tells its kind.
Sdf DestroyMark() {
  return shape::Union(shape::Capsule({14, 14}, {34, 34}, 4.6f), shape::Capsule({34, 14}, {14, 34}, 4.6f));
}
Sdf ResetMark() { return motif::CircularArrowShape(28, 28.5f, 16, 6.5f); }

// Cracks run in from three corners of a destroy pin's hexagon, so it reads
// as breakable without colour.
Sdf Cracks() {
  Sdf cracks = shape::Polyline({{24, 3}, {22, 8}, {25, 11}}, 1);
  cracks = shape::Union(cracks, shape::Polyline({{43, 36}, {38, 34}, {37, 38}}, 1));
  return shape::Union(cracks, shape::Polyline({{5, 36}, {10, 33}, {11, 37}}, 1));
}

}  // namespace

// Pins of two kinds at once wear both marks: a destroy pin that speeds the
// ball up keeps the cracked hexagon in the speed colours and the bolt; a
// reset pin that turns into a speed-up pin once hit shows the arrow with a
// bolt badge.
std::vector<Sprite> BoardPainter::PinCombinations() const {
  Canvas destroySpeed(48, 48);
  {
    const Rgba ink = Hex(0x7A3A00);
    Sdf hexagon = shape::Grow(shape::RegularPolygon(24, 24, 20.5f, 6, kPi / 6), 2.5f);
    DrawPeg(destroySpeed, hexagon, Hex(0xFFD54A), Hex(0xFF7A1A), ink);
    destroySpeed.Fill(Cracks(), paint::Solid(WithAlpha(ink, 0.8f)));
    DrawSymbol(destroySpeed, motif::BoltShape(24, 24.5f, 30), ink);
  }
  Canvas resetSpeed(56, 56);
  {
    const Rgba ink = Hex(0x0E5A34);
    DrawPeg(resetSpeed, shape::Circle(28, 28, 27), Hex(0x6FEA9C), Hex(0x1FB864), ink);
    DrawSymbol(resetSpeed, ResetMark(), ink);
    // The bolt badge in the arrow's middle, in the speed colours.
    const Rgba boltInk = Hex(0x7A3A00);
    Sdf badge = shape::Circle(28, 28.5f, 11.5f);
    DrawPeg(resetSpeed, badge, Hex(0xFFD54A), Hex(0xFF9A1A), boltInk);
    DrawSymbol(resetSpeed, motif::BoltShape(28, 28.5f, 19), boltInk, 1.4f);
  }
  return {MakeSprite("pin_destroy_speed", std::move(destroySpeed)),
          MakeSprite("pin_reset_speed", std::move(resetSpeed))};
}

Canvas BoardPainter::Pin() const {
  Canvas canvas(48, 48);
  DrawPeg(canvas, shape::Circle(24, 24, 23), Hex(0xFFFFFF), Hex(0xCBD5F0), kInk);
  return canvas;
}

Canvas BoardPainter::DestroyPin() const {
  Canvas canvas(48, 48);
  Rgba ink = Hex(0x6E1020);
  Sdf hexagon = shape::Grow(shape::RegularPolygon(24, 24, 20.5f, 6, kPi / 6), 2.5f);
  DrawPeg(canvas, hexagon, Hex(0xFF7A5C), Hex(0xE8322F), ink);
  canvas.Fill(Cracks(), paint::Solid(WithAlpha(ink, 0.8f)));
  DrawSymbol(canvas, DestroyMark(), ink);
  return canvas;
}

Canvas BoardPainter::ResetPin() const {
  Canvas canvas(56, 56);
  Rgba ink = Hex(0x0E5A34);
  DrawPeg(canvas, shape::Circle(28, 28, 27), Hex(0x6FEA9C), Hex(0x1FB864), ink);
  DrawSymbol(canvas, ResetMark(), ink);
  return canvas;
}

Canvas BoardPainter::UsedResetPin() const {
  Canvas canvas(56, 56);
  Rgba ink = Hex(0x3B4A52);
  DrawPeg(canvas, shape::Circle(28, 28, 27), Hex(0xD6E2DC), Hex(0xA3B5AE), ink);
  // A small sunken ring where the arrow was.
  CandyLook ring = Look(Hex(0x8FA39B), 0, 2.5f);
  ring.Relief = -1;
  ring.Gloss = 0;
  DrawCandy(canvas, shape::Stroke(shape::Circle(28, 28.5f, 8), 4), ring);
  return canvas;
}

Canvas BoardPainter::SpeedPin() const {
  Canvas canvas(48, 48);
  Rgba ink = Hex(0x7A3A00);
  DrawPeg(canvas, shape::Circle(24, 24, 23), Hex(0xFFD54A), Hex(0xFF9A1A), ink);
  DrawSymbol(canvas, motif::BoltShape(24, 24.5f, 31), ink);
  return canvas;
}

Canvas BoardPainter::MultiplierBox() const { return GlassBox(Hex(0x3FE6B0), Hex(0x2ED19C), Hex(0x0B5E48), 0.3f); }

Canvas BoardPainter::Badge(const std::string& rFactor, uint32_t nInk) {
  // A smaller times sign leans on the digits, as a hand-set label would.
  const int digitSize = 64, timesSize = 46, outline = 6, margin = 6;
  const std::string times = "\u00D7";
  int timesW = mText.Render(times, timesSize, outline - 1).Fill.Width();
  TextImage digits = mText.Render(rFactor, digitSize, outline);
  const int overlap = 4;
  // One height for every badge, so the game can scale them alike.
  const int height = 80;
  Canvas canvas(timesW + digits.Fill.Width() - overlap + 2 * margin, height);
  float cy = canvas.Height() / 2.0f - 2;
  Rgba ink = Hex(nInk);
  mText.DrawChunky(canvas, times, timesSize, margin + timesW / 2.0f, cy + 3, kWhite, Hex(0xFFF0A0), ink, outline - 1,
                   0.45f);
  mText.DrawChunky(canvas, rFactor, digitSize, margin + timesW - overlap + digits.Fill.Width() / 2.0f, cy, kWhite,
                   Hex(0xFFF0A0), ink, outline, 0.45f);
  return canvas;
}

Canvas BoardPainter::PortalIn() const {
  Canvas canvas(128, 128);
  const float c = 64, r = 54;
  // A vortex: arms spiral in toward a dark eye.
  ::Paint swirl = [=](float x, float y) {
    float dx = x - c, dy = y - c;
    float d = std::max(std::sqrt(dx * dx + dy * dy), 0.5f);
    float arms = 0.5f + 0.5f * std::sin(4 * std::atan2(dy, dx) + 6.5f * std::log(d / r));
    Rgba col = Mix(Hex(0x4A4CF0), Hex(0xC39BFF), noise::SmoothStep(0.25f, 0.75f, arms));
    return Mix(col, Hex(0x150A45), noise::SmoothStep(r * 0.75f, r * 0.1f, d));
  };
  canvas.Fill(shape::Circle(c, c, r + 2), swirl);
  DrawCandy(canvas, shape::Stroke(shape::Circle(c, c, r + 1), 12), PortalRim(c, r));
  // Four arrow heads on the rim point inward: the way in.
  for (int i = 0; i < 4; ++i) {
    float a = kPi / 4 + i * kPi / 2;
    float ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    float bx = c + ux * (r + 4), by = c + uy * (r + 4);
    Sdf head = shape::Grow(
        shape::Polygon({{bx - ux * 13, by - uy * 13}, {bx + vx * 8, by + vy * 8}, {bx - vx * 8, by - vy * 8}}), 1.2f);
    DrawSymbol(canvas, head, Hex(0x2A1470), 2);
  }
  return canvas;
}

Canvas BoardPainter::PortalOut() const {
  Canvas canvas(128, 128);
  const float c = 64, r = 44;
  // Bright ripples spreading from a glowing centre.
  ::Paint ripples = [=](float x, float y) {
    float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
    float wave = 0.5f + 0.5f * std::cos(d / r * 3 * 2 * kPi);
    Rgba col = Mix(Hex(0x5A6CFF), Hex(0x9FB4FF), wave);
    return Mix(col, Hex(0xF2EEFF), noise::SmoothStep(r * 0.45f, 0, d));
  };
  canvas.Fill(shape::Circle(c, c, r + 2), ripples);
  DrawCandy(canvas, shape::Stroke(shape::Circle(c, c, r + 1), 10), PortalRim(c, r));
  // Arrows outside the rim point out: the exit.
  for (int i = 0; i < 4; ++i) {
    float a = kPi / 4 + i * kPi / 2;
    float ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    float bx = c + ux * (r + 7), by = c + uy * (r + 7);
    Sdf arrow = shape::Grow(
        shape::Polygon({{bx + ux * 12, by + uy * 12}, {bx + vx * 9, by + vy * 9}, {bx - vx * 9, by - vy * 9}}), 1.5f);
    CandyLook look = Look(Hex(0xB79CFF), 2, 3);
    look.Outline = Hex(0x2A1470);
    look.Gloss = 0;
    DrawCandy(canvas, arrow, look);
  }
  return canvas;
}

Canvas BoardPainter::Star() const {
  Canvas canvas(80, 80);
  motif::DrawGoldStar(canvas, 40, 39, 37, 0.3f);
  motif::DrawSparkle(canvas, 56, 22, 7, 0.9f);
  return canvas;
}

Canvas BoardPainter::SubtractBox() const {
  Canvas canvas = GlassBox(Hex(0xB3125C), Hex(0xC21866), Hex(0x52082C), 0.5f);
  // A minus in every corner: the corners never stretch, and the middle stays
  // calm for the number drawn on top.
  for (float x : {21.0f, 75.0f})
    for (float y : {21.0f, 75.0f}) DrawSymbol(canvas, shape::Box(x, y, 7, 2.8f, 2.8f), Hex(0x52082C), 1.5f);
  return canvas;
}

Canvas BoardPainter::Drain() const {
  Canvas canvas(96, 64);
  CandyLook frame = Look(Hex(0x5B5F86), 2.5f, 5);
  frame.Outline = Hex(0x15142C);
  frame.Gloss = 0.25f;
  frame.GlossDepth = 5;
  DrawCandy(canvas, shape::Box(48, 32, 46, 30, 14), frame);
  // Horizontal slots, so stretching along the strip keeps the grate intact.
  for (float y : {20.0f, 32.0f, 44.0f}) {
    CandyLook slot = Look(Hex(0x14122A), 0, 3);
    slot.Fill = paint::Vertical(y - 4, y + 4, Hex(0x07061A), Hex(0x2A2850));
    slot.Relief = -1;
    slot.Gloss = 0;
    DrawCandy(canvas, shape::Box(48, y, 36, 3.8f, 3.8f), slot);
  }
  return canvas;
}

// The bucket in a level group's colours: the body, its bands, its ink and the
// plate's edge change; the gold rim and the cream plate stay.
Canvas BoardPainter::TargetBox(const Bucket& rColours) const {
  Canvas canvas(256, 160);
  Rgba ink = Hex(rColours.Ink);
  // The body narrows a little toward the bottom, like a basket.
  Sdf body = shape::Grow(shape::Polygon({{18, 38}, {238, 38}, {224, 146}, {32, 146}}), 10);
  DrawShadow(canvas, body, 0.25f, 3, 0, 3);
  CandyLook look = Look(Hex(rColours.Bottom), 3, 12);
  look.Fill = paint::Vertical(28, 156, Hex(rColours.Top), Hex(rColours.Bottom));
  look.Outline = ink;
  look.Gloss = 0.2f;
  look.GlossDepth = 12;
  DrawCandy(canvas, body, look);
  // Side bands in a lighter tone.
  for (float x : {48.0f, 208.0f}) {
    float slant = x < 128 ? 1.0f : -1.0f;
    Sdf band = shape::Polygon({{x - 8, 52}, {x + 8, 52}, {x + 8 + 4 * slant, 140}, {x - 8 + 4 * slant, 140}});
    canvas.Fill(shape::Grow(band, 2), paint::Solid(Hex(rColours.Band, 0.7f)));
  }
  // A calm cream plate in the middle for the count.
  CandyLook plate = Look(Hex(0xFFF4E2), 2.5f, 6);
  plate.Fill = paint::Vertical(62, 134, Hex(0xFFFBF2), Hex(0xFFE9C8));
  plate.Outline = Hex(rColours.PlateEdge);
  plate.Gloss = 0;
  plate.Relief = -0.6f;
  DrawCandy(canvas, shape::Box(128, 96, 58, 34, 14), plate);
  // The open top: a thick rim around a dark mouth.
  CandyLook rim = Look(Hex(0xFFC451), 3, 8);
  rim.Fill = paint::Vertical(10, 50, Hex(0xFFDD6E), Hex(0xFFAA33));
  rim.Outline = ink;
  rim.GlossDepth = 7;
  rim.GlossInset = 2;
  rim.Gloss = 0.45f;
  DrawCandy(canvas, shape::Box(128, 30, 124, 20, 18), rim);
  CandyLook mouth = Look(Hex(0x5A1C14), 0, 6);
  mouth.Fill = paint::Vertical(22, 38, Hex(0x3A0E0A), Hex(0x7A2A1A));
  mouth.Relief = -1;
  mouth.Gloss = 0;
  DrawCandy(canvas, shape::Box(128, 30, 108, 8, 8), mouth);
  return canvas;
}

Canvas BoardPainter::TargetCoins() const {
  Canvas canvas(192, 160);
  // A heap of flat coins, back rows first, with one big coin standing in front.
  struct Flat {
    float X, Y;
  };
  const Flat flats[] = {{62, 96},   {96, 90},  {130, 96}, {40, 116},  {78, 112}, {116, 112},
                        {152, 116}, {28, 136}, {62, 134}, {130, 134}, {164, 136}};
  for (const Flat& f : flats) {
    Sdf side = shape::Union(shape::Ellipse(f.X, f.Y + 6, 22, 9), shape::Box(f.X, f.Y + 3, 22, 3, 0));
    CandyLook edge = Look(Hex(0xE89A1C), 2, 3);
    edge.Outline = Hex(0x8A4A06);
    edge.Gloss = 0;
    DrawCandy(canvas, side, edge);
    CandyLook top = Look(Hex(0xFFD34D), 2, 5);
    top.Fill = paint::Vertical(f.Y - 9, f.Y + 9, Hex(0xFFE98A), Hex(0xFFC02E));
    top.Outline = Hex(0x8A4A06);
    top.Gloss = 0.3f;
    top.GlossDepth = 4;
    DrawCandy(canvas, shape::Ellipse(f.X, f.Y, 22, 9), top);
  }
  DrawShadow(canvas, shape::Circle(96, 84, 54), 0.3f, 3, 0, 4);
  motif::DrawCoin(canvas, 96, 84, 54);
  motif::DrawSparkle(canvas, 140, 40, 12);
  motif::DrawSparkle(canvas, 40, 78, 8, 0.9f);
  motif::DrawSparkle(canvas, 160, 104, 7, 0.85f);
  return canvas;
}

Canvas BoardPainter::Stopper() const {
  Canvas canvas(96, 40);
  CandyLook look = Look(Hex(0xFF8FAB), 2.5f, 10);
  look.Fill = paint::Vertical(0, 40, Hex(0xFFB3C6), Hex(0xF2678E));
  look.Outline = Hex(0x7A1738);
  look.GlossDepth = 6;
  look.GlossInset = 3;
  look.Gloss = 0.5f;
  DrawCandy(canvas, shape::Box(48, 20, 46, 18, 18), look);
  // A seam along the middle, as on a stitched cushion.
  canvas.Fill(shape::Box(48, 24.5f, 28, 0.9f, 0.9f), paint::Solid(Hex(0xC43E66, 0.6f)));
  return canvas;
}

// A pale neutral the level's theme tints: one material for every wall,
// slope and filled shape of a group of levels.
Canvas BoardPainter::Wall() const {
  Canvas canvas(64, 64);
  CandyLook look = Look(Hex(0xE9ECF6), 2.5f, 9);
  look.Fill = paint::Vertical(0, 64, Hex(0xFFFFFF), Hex(0xCDD2E4));
  look.Outline = Hex(0x3A3F66);
  look.GlossDepth = 5;
  look.GlossInset = 2;
  look.Gloss = 0.45f;
  DrawCandy(canvas, shape::Box(32, 32, 31, 31, 10), look);
  return canvas;
}

Canvas BoardPainter::Spawn() const {
  Canvas canvas(112, 112);
  const float c = 56;
  canvas.Fill(shape::Circle(c, c, 50), paint::Solid(Hex(0xFFFFFF, 0.18f)));
  CandyLook look = Look(kWhite, 2.5f, 3);
  look.Fill = paint::Vertical(0, 112, kWhite, Hex(0xDDE4F7));
  look.Outline = kInk;
  look.Gloss = 0;
  DrawCandy(canvas, shape::Stroke(shape::Circle(c, c, 48), 6), look);
  // Four notches point at the ball waiting in the middle.
  for (int i = 0; i < 4; ++i) {
    float a = i * kPi / 2 - kPi / 2;
    float ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    float bx = c + ux * 44, by = c + uy * 44;
    Sdf tick = shape::Grow(
        shape::Polygon({{bx - ux * 9, by - uy * 9}, {bx + vx * 7, by + vy * 7}, {bx - vx * 7, by - vy * 7}}), 1);
    DrawCandy(canvas, tick, look);
  }
  return canvas;
}

Canvas BoardPainter::AimDot() const {
  // Gold with a dark ring: nothing on the board is drawn so, least of all
  // the white pins the line runs across.
  Canvas canvas(32, 32);
  canvas.Fill(shape::Circle(16, 17, 15), paint::Solid(Hex(0x10123A, 0.35f)), 1, 2.5f);
  canvas.Fill(shape::Circle(16, 16, 13.5f), paint::Solid(Hex(0x1A1C48)));
  CandyLook look = Look(Hex(0xFFD23F), 0, 4);
  look.Fill = paint::Vertical(7, 25, Hex(0xFFF59A), Hex(0xFFB42A));
  look.Gloss = 0.5f;
  look.GlossDepth = 3;
  look.GlossInset = 2;
  DrawCandy(canvas, shape::Circle(16, 16, 9), look);
  return canvas;
}

std::vector<Sprite> BoardPainter::Paint() {
  std::vector<Sprite> sprites = {
      MakeSprite("pin", Pin()),
      MakeSprite("pin_destroy", DestroyPin()),
      MakeSprite("pin_reset", ResetPin()),
      MakeSprite("pin_reset_used", UsedResetPin()),
      MakeSprite("pin_speed", SpeedPin()),
      MakeSliced("mult_box", MultiplierBox(), {28, 28, 28, 28}),
  };
  const std::pair<const char*, uint32_t> factors[] = {
      {"2", 0x13805C}, {"3", 0x1F5FC4}, {"4", 0x6A2FC8}, {"5", 0xD0580A}, {"10", 0xC4173F}};
  for (const auto& [factor, ink] : factors)
    sprites.push_back(MakeSprite(std::string("mult_x") + factor, Badge(factor, ink)));
  sprites.push_back(MakeSprite("portal_in", PortalIn()));
  sprites.push_back(MakeSprite("portal_out", PortalOut()));
  sprites.push_back(MakeSprite("star", Star()));
  sprites.push_back(MakeSliced("sub_box", SubtractBox(), {30, 30, 30, 30}));
  sprites.push_back(MakeSliced("drain", Drain(), {20, 20, 20, 20}));
  // One bucket per group of levels; the first is the game's own.
  const Bucket buckets[] = {
      {0xFF9466, 0xF0553C, 0xFFB08A, 0x7A2418, 0xC0563A},  // orange
      {0xFF8296, 0xE64A66, 0xFFB8C4, 0x7A1830, 0xC04A60},  // coral
      {0x4FDCC6, 0x1FA896, 0xA6F2E4, 0x0B5048, 0x2A8A7C},  // teal
      {0xFFCC55, 0xF08C1F, 0xFFE3A6, 0x7A4008, 0xC07A2A},  // gold
      {0xFF74BE, 0xE03A8A, 0xFFB6DA, 0x6E0E40, 0xB83A78},  // pink
  };
  for (size_t i = 0; i < std::size(buckets); ++i)
    sprites.push_back(
        MakeSprite(i == 0 ? std::string("target_box") : "target_box_" + std::to_string(i), TargetBox(buckets[i])));
  sprites.push_back(MakeSprite("target_coin", TargetCoins()));
  sprites.push_back(MakeSliced("stopper", Stopper(), {20, 20, 18, 18}));
  sprites.push_back(MakeSliced("wall", Wall(), {16, 16, 16, 16}));
  sprites.push_back(MakeSprite("spawn", Spawn()));
  sprites.push_back(MakeSprite("aim_dot", AimDot()));
  for (Sprite& combination : PinCombinations()) sprites.push_back(std::move(combination));
  return sprites;
}
