#pragma once
// Seeded value noise for organic textures (continents, craters, fuzz).
// Pure functions of their inputs, so every run paints the same pixels.
#include <cmath>
#include <cstdint>

namespace noise {

inline float Hash(int nX, int nY, int nZ, uint32_t nSeed = 0) {
  uint32_t h = static_cast<uint32_t>(nX) * 374761393u + static_cast<uint32_t>(nY) * 668265263u +
               static_cast<uint32_t>(nZ) * 2246822519u + nSeed * 3266489917u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

inline float Smooth(float fT) { return fT * fT * (3 - 2 * fT); }

inline float SmoothStep(float fEdge0, float fEdge1, float fX) {
  float t = (fX - fEdge0) / (fEdge1 - fEdge0);
  return Smooth(t < 0 ? 0 : (t > 1 ? 1 : t));
}

// Trilinear value noise in 0..1.
inline float Value(float fX, float fY, float fZ, uint32_t nSeed = 0) {
  int x = static_cast<int>(std::floor(fX)), y = static_cast<int>(std::floor(fY)), z = static_cast<int>(std::floor(fZ));
  float tx = Smooth(fX - x), ty = Smooth(fY - y), tz = Smooth(fZ - z);
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  float c[2][2];
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) c[j][k] = lerp(Hash(x, y + j, z + k, nSeed), Hash(x + 1, y + j, z + k, nSeed), tx);
  return lerp(lerp(c[0][0], c[1][0], ty), lerp(c[0][1], c[1][1], ty), tz);
}

// Fractal sum of nOctaves noise layers, normalised to 0..1.
inline float Fbm(float fX, float fY, float fZ, int nOctaves, uint32_t nSeed = 0) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int i = 0; i < nOctaves; ++i) {
    sum += amplitude * Value(fX, fY, fZ, nSeed + i);
    total += amplitude;
    fX *= 2.03f, fY *= 2.03f, fZ *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

}  // namespace noise
