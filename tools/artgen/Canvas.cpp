/*
 * Holds an image as floating-point pixels with premultiplied alpha and offers drawing, scaling,
 * blurring and saving on it. Shapes enter through Fill as signed distances, which become edge
 * coverage and pass through Blend, while whole canvases and ready-made premultiplied colours are
 * laid over the pixels directly. Both savers go through Texels, the one place where pixels turn
 * into 8-bit colour with straight alpha.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/assets/QoiImage.h"

namespace {

// Source-over for premultiplied colours: the source is added whole and the destination keeps the
// share the source leaves uncovered. Passing a straight-alpha source would make translucent edges
// too bright.
Rgba Over(const Rgba& rDst, const Rgba& rSrc) {
  float k = 1.0f - rSrc.A;
  return {rSrc.R + rDst.R * k, rSrc.G + rDst.G * k, rSrc.B + rDst.B * k, rSrc.A + rDst.A * k};
}

Rgba Scaled(const Rgba& rC, float fK) { return {rC.R * fK, rC.G * fK, rC.B * fK, rC.A * fK}; }

// Averages 2 * nRadius + 1 neighbours with a running sum, so the cost per pixel does not grow with
// the radius. Positions beyond the ends count as empty, which makes content fade near the border.
void BoxPass(std::vector<Rgba>& rLine, int nRadius, std::vector<Rgba>& rScratch) {
  int n = static_cast<int>(rLine.size());
  rScratch.assign(n, {});
  float inv = 1.0f / (2 * nRadius + 1);
  Rgba sum{};
  auto get = [&](int i) { return (i < 0 || i >= n) ? Rgba{} : rLine[i]; };
  for (int i = -nRadius; i <= nRadius; ++i) {
    Rgba c = get(i);
    sum = {sum.R + c.R, sum.G + c.G, sum.B + c.B, sum.A + c.A};
  }
  for (int i = 0; i < n; ++i) {
    rScratch[i] = Scaled(sum, inv);
    // Moves the window on by one: with radius 1 at i = 4 the sum covers 3 to 5, so pixel 6 enters
    // and pixel 3 leaves.
    Rgba add = get(i + nRadius + 1), sub = get(i - nRadius);
    sum = {sum.R + add.R - sub.R, sum.G + add.G - sub.G, sum.B + add.B - sub.B, sum.A + add.A - sub.A};
  }
  rLine.swap(rScratch);
}

}  // namespace

Canvas::Canvas(int nWidth, int nHeight)
    : mWidth(nWidth), mHeight(nHeight), mPixels(static_cast<size_t>(nWidth) * nHeight) {}

// Bilinear lookup with pixel centres at half coordinates: fX = 2.5 gives x0 = 2 and tx = 0, while
// fX = 3.0 gives tx = 0.5, halfway between pixels 2 and 3. Neighbours outside the canvas read as
// empty.
Rgba Canvas::Sample(float fX, float fY) const {
  float x = fX - 0.5f, y = fY - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float tx = x - x0, ty = y - y0;
  auto get = [&](int nX, int nY) { return (nX < 0 || nY < 0 || nX >= mWidth || nY >= mHeight) ? Rgba{} : At(nX, nY); };
  Rgba top = Mix(get(x0, y0), get(x0 + 1, y0), tx);
  Rgba bottom = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
  return Mix(top, bottom, ty);
}

void Canvas::Fill(const Sdf& rShape, const Paint& rPaint, float fOpacity, float fSoftness, Region region) {
  // An empty region stands for the whole canvas; any other is clipped to it.
  if (region.X1 <= region.X0 || region.Y1 <= region.Y0) region = {0, 0, mWidth, mHeight};
  int x0 = std::max(region.X0, 0), y0 = std::max(region.Y0, 0);
  int x1 = std::min(region.X1, mWidth), y1 = std::min(region.Y1, mHeight);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // With softness 1, a distance of -0.5 or less is full coverage, 0 is half and 0.5 or more is
      // none. A larger softness widens that ramp on both sides of the edge.
      float coverage = std::clamp(0.5f - rShape(px, py) / fSoftness, 0.0f, 1.0f);
      if (coverage > 0) Blend(x, y, rPaint(px, py), coverage * fOpacity);
    }
  }
}

// Takes a straight-alpha colour and premultiplies it here, unlike Composite, whose colour must
// already be premultiplied.
void Canvas::Blend(int nX, int nY, const Rgba& rColour, float fCoverage) {
  if (nX < 0 || nY < 0 || nX >= mWidth || nY >= mHeight) return;
  float a = std::clamp(rColour.A * fCoverage, 0.0f, 1.0f);
  Rgba& dst = At(nX, nY);
  dst = Over(dst, {rColour.R * a, rColour.G * a, rColour.B * a, a});
}

void Canvas::Composite(int nX, int nY, const Rgba& rPremultiplied) {
  if (nX < 0 || nY < 0 || nX >= mWidth || nY >= mHeight) return;
  At(nX, nY) = Over(At(nX, nY), rPremultiplied);
}

void Canvas::Draw(const Canvas& rSource, int nX, int nY, float fOpacity) {
  for (int y = 0; y < rSource.mHeight; ++y) {
    int ty = nY + y;
    if (ty < 0 || ty >= mHeight) continue;
    for (int x = 0; x < rSource.mWidth; ++x) {
      int tx = nX + x;
      if (tx < 0 || tx >= mWidth) continue;
      // Fading a premultiplied pixel means scaling all four channels, not alpha alone.
      At(tx, ty) = Over(At(tx, ty), Scaled(rSource.At(x, y), fOpacity));
    }
  }
}

void Canvas::DrawScaled(const Canvas& rSource, float fX, float fY, float fW, float fH, float fOpacity) {
  float sx = rSource.mWidth / fW, sy = rSource.mHeight / fH;
  // Shrinking needs more samples so that no source pixel is skipped: 96 pixels drawn 32 wide give
  // a ratio of 3 and so 4 taps per axis, 16 per pixel. The cap of 12 bounds the cost.
  int taps = std::clamp(static_cast<int>(std::ceil(std::max(sx, sy))) + 1, 2, 12);
  int x0 = std::max(0, static_cast<int>(std::floor(fX))), y0 = std::max(0, static_cast<int>(std::floor(fY)));
  int x1 = std::min(mWidth, static_cast<int>(std::ceil(fX + fW)));
  int y1 = std::min(mHeight, static_cast<int>(std::ceil(fY + fH)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Rgba sum{};
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          float dx = x + (i + 0.5f) / taps, dy = y + (j + 0.5f) / taps;
          float u = (dx - fX) / fW, v = (dy - fY) / fH;
          // Taps outside the target add nothing but still count in the divisor below, so a partly
          // covered border pixel comes out partly transparent.
          if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
          // Clamped to the edge pixels, as a texture would be: pieces of a
          // 9-slice then join without seams.
          float sx = std::clamp(u * rSource.mWidth, 0.5f, rSource.mWidth - 0.5f);
          float sy = std::clamp(v * rSource.mHeight, 0.5f, rSource.mHeight - 0.5f);
          Rgba c = rSource.Sample(sx, sy);
          sum = {sum.R + c.R, sum.G + c.G, sum.B + c.B, sum.A + c.A};
        }
      }
      At(x, y) = Over(At(x, y), Scaled(sum, fOpacity / (taps * taps)));
    }
  }
}

// Three box passes in each direction come close to a Gaussian, and colour spreads up to three
// times nRadius pixels along each axis.
void Canvas::Blur(int nRadius) {
  if (nRadius <= 0) return;
  std::vector<Rgba> line, scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < mHeight; ++y) {
      line.assign(mPixels.begin() + static_cast<ptrdiff_t>(y) * mWidth,
                  mPixels.begin() + static_cast<ptrdiff_t>(y + 1) * mWidth);
      BoxPass(line, nRadius, scratch);
      std::copy(line.begin(), line.end(), mPixels.begin() + static_cast<ptrdiff_t>(y) * mWidth);
    }
    for (int x = 0; x < mWidth; ++x) {
      // BoxPass takes its length from the line, which still has the row width when the first
      // column starts.
      line.resize(mHeight);
      for (int y = 0; y < mHeight; ++y) line[y] = At(x, y);
      BoxPass(line, nRadius, scratch);
      for (int y = 0; y < mHeight; ++y) At(x, y) = line[y];
    }
  }
}

// Keeps only the alpha of the drawing, as a stencil for the new colour, whose own alpha scales it.
void Canvas::Recolour(const Rgba& rColour) {
  for (Rgba& p : mPixels) {
    float a = p.A * rColour.A;
    p = {rColour.R * a, rColour.G * a, rColour.B * a, a};
  }
}

// Negative offsets bring the wanted corner to the origin. Parts of the crop beyond this canvas
// stay empty.
Canvas Canvas::Crop(int nX, int nY, int nW, int nH) const {
  Canvas out(nW, nH);
  out.Draw(*this, -nX, -nY);
  return out;
}

std::vector<uint8_t> Canvas::Texels() const {
  struct Texel {
    uint8_t R, G, B, A;
  };
  std::vector<Texel> texels(mPixels.size());
  std::vector<uint8_t> known(mPixels.size());
  auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < mPixels.size(); ++i) {
    const Rgba& p = mPixels[i];
    uint8_t a = byte(p.A);
    // Alpha that rounds to zero is left for the bleed below, which also keeps the division from
    // meeting a zero alpha.
    if (a == 0) continue;
    // Undoes the premultiplication: red 0.25 at alpha 0.5 is stored as 0.5, that is 128.
    texels[i] = {byte(p.R / p.A), byte(p.G / p.A), byte(p.B / p.A), a};
    known[i] = 1;
  }
  // A few rings of colour bleed into the transparent surroundings.
  for (int ring = 0; ring < 3; ++ring) {
    // New pixels are marked in a copy, so each pass grows the colour by exactly one pixel whatever
    // the scan direction.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        size_t i = static_cast<size_t>(y) * mWidth + x;
        if (known[i]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= mWidth || ny >= mHeight) continue;
            size_t j = static_cast<size_t>(ny) * mWidth + nx;
            if (!known[j]) continue;
            r += texels[j].R, g += texels[j].G, b += texels[j].B, ++n;
          }
        }
        if (n == 0) continue;
        // Alpha stays 0, so the picture looks the same, but a filter mixing in this pixel picks up
        // the neighbours' colour instead of black.
        texels[i] = {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 0};
        next[i] = 1;
      }
    }
    known.swap(next);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(texels.data());
  return std::vector<uint8_t>(bytes, bytes + texels.size() * sizeof(Texel));
}

bool Canvas::SavePng(const std::string& rPath) const {
  const std::vector<uint8_t> texels = Texels();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  for (int y = 0; y < mHeight; ++y) {
    // Rows are copied one by one because a surface's pitch may exceed four bytes per pixel times
    // the width.
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    std::copy_n(&texels[static_cast<size_t>(y) * mWidth * 4], 4 * mWidth, row);
  }
  bool ok = IMG_SavePNG(surface, rPath.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

bool Canvas::SaveQoi(const std::string& rPath) const {
  const std::vector<uint8_t> texels = Texels();
  const std::vector<uint8_t> encoded = engine::QoiImage::Encode(texels.data(), mWidth, mHeight);
  std::ofstream out(rPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // A failed open also ends up here as false, since writing to an unopened stream leaves it in a
  // failed state.
  return static_cast<bool>(out);
}
