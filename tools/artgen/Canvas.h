#pragma once
// A software RGBA image with premultiplied float pixels, the surface every
// sprite is painted on. Pixel (x, y) covers [x, x+1) x [y, y+1); shapes are
// sampled at pixel centres.
#include <string>
#include <vector>

#include "Paint.h"
#include "Rgba.h"
#include "Shape.h"

// Pixel rectangle [X0, X1) x [Y0, Y1); an empty one means the whole canvas.
struct Region {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int nWidth, int nHeight);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // Premultiplied pixel.
  Rgba& At(int nX, int nY) { return mPixels[static_cast<size_t>(nY) * mWidth + nX]; }
  const Rgba& At(int nX, int nY) const { return mPixels[static_cast<size_t>(nY) * mWidth + nX]; }
  // Bilinear premultiplied sample at a point; transparent outside.
  Rgba Sample(float fX, float fY) const;

  // Paints the inside of rShape. Softness widens the anti-aliased edge (in
  // pixels) for glows and soft highlights.
  void Fill(const Sdf& rShape, const Paint& rPaint, float fOpacity = 1.0f, float fSoftness = 1.0f, Region region = {});
  // Source-over blend of a straight colour with the given coverage.
  void Blend(int nX, int nY, const Rgba& rColour, float fCoverage);
  // Source-over blend of a premultiplied colour.
  void Composite(int nX, int nY, const Rgba& rPremultiplied);
  void Draw(const Canvas& rSource, int nX, int nY, float fOpacity = 1.0f);
  // Draws rSource resized to the rectangle, averaging over the covered area
  // so strong reductions stay smooth.
  void DrawScaled(const Canvas& rSource, float fX, float fY, float fW, float fH, float fOpacity = 1.0f);
  // Gaussian-like blur (three box passes).
  void Blur(int nRadius);
  // Replaces the colour, keeping coverage: shadows and tints.
  void Recolour(const Rgba& rColour);
  Canvas Crop(int nX, int nY, int nW, int nH) const;

  // Writes straight-alpha RGBA. Fully transparent pixels take the colour of
  // their nearest painted neighbours, so filtered sampling shows no dark fringe.
  bool SavePng(const std::string& rPath) const;
  // The same pixels as QOI, which the game decodes much faster (its atlases).
  bool SaveQoi(const std::string& rPath) const;

 private:
  int mWidth = 0, mHeight = 0;
  // Straight RGBA bytes, colour bled a few pixels into transparent parts.
  std::vector<uint8_t> Texels() const;

  std::vector<Rgba> mPixels;
};
