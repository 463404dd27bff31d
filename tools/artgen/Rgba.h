#pragma once
// A straight (not premultiplied) colour with channels in 0..1, and the few
// colour operations the painters share.
#include <algorithm>
#include <cstdint>

struct Rgba {
  float R = 0, G = 0, B = 0, A = 0;
};

inline Rgba Hex(uint32_t nRgb, float fAlpha = 1.0f) {
  return {((nRgb >> 16) & 0xFF) / 255.0f, ((nRgb >> 8) & 0xFF) / 255.0f, (nRgb & 0xFF) / 255.0f, fAlpha};
}

inline Rgba Mix(const Rgba& rA, const Rgba& rB, float fT) {
  fT = std::clamp(fT, 0.0f, 1.0f);
  return {rA.R + (rB.R - rA.R) * fT, rA.G + (rB.G - rA.G) * fT, rA.B + (rB.B - rA.B) * fT, rA.A + (rB.A - rA.A) * fT};
}

inline Rgba WithAlpha(const Rgba& rC, float fAlpha) { return {rC.R, rC.G, rC.B, fAlpha}; }

inline Rgba Lighter(const Rgba& rC, float fT) { return Mix(rC, {1, 1, 1, rC.A}, fT); }

// Darkens toward a deep indigo rather than black, so shadows and outlines keep
// some colour and the whole set shares one ink.
inline Rgba Darker(const Rgba& rC, float fT) { return Mix(rC, {0.07f, 0.06f, 0.18f, rC.A}, fT); }

// The outline colour of a piece painted in rC.
inline Rgba InkOf(const Rgba& rC) { return Darker(rC, 0.62f); }

const Rgba kWhite{1, 1, 1, 1};
const Rgba kClear{0, 0, 0, 0};
const Rgba kInk{0.13f, 0.14f, 0.32f, 1};  // the shared dark outline
