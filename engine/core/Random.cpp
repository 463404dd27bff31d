#include "engine/core/Random.h"

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& rState) {
  uint64_t z = (rState += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint32_t RotateLeft(uint32_t nValue, int nBits) { return (nValue << nBits) | (nValue >> (32 - nBits)); }

constexpr uint32_t kMaxMantissa = (1u << 24) - 1;

}  // namespace

Random::Random(uint64_t nSeed) { Seed(nSeed); }

void Random::Seed(uint64_t nSeed) {
  uint64_t mix = nSeed;
  uint64_t a = SplitMix64(mix);
  uint64_t b = SplitMix64(mix);
  mState[0] = static_cast<uint32_t>(a);
  mState[1] = static_cast<uint32_t>(a >> 32);
  mState[2] = static_cast<uint32_t>(b);
  mState[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would only ever yield zeros.
  if ((mState[0] | mState[1] | mState[2] | mState[3]) == 0) mState[0] = 1;
}

uint32_t Random::NextUInt32() {
  uint32_t* s = mState;
  uint32_t result = RotateLeft(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 11);
  return result;
}

int Random::Range(int nMin, int nMax) {
  if (nMax <= nMin) return nMin;
  // Lemire's multiply-and-reject: the high word of x * range is uniform once
  // the few low words that would favour some results are thrown away.
  uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(nMax) - nMin);
  uint64_t product = static_cast<uint64_t>(NextUInt32()) * range;
  if (static_cast<uint32_t>(product) < range) {
    uint32_t threshold = (0u - range) % range;
    while (static_cast<uint32_t>(product) < threshold) product = static_cast<uint64_t>(NextUInt32()) * range;
  }
  return static_cast<int>(nMin + static_cast<int64_t>(product >> 32));
}

float Random::Range(float rMin, float rMax) {
  uint32_t bits = NextUInt32() >> 8;
  // The top draw is returned as is: rMin + (rMax - rMin) can round away from rMax.
  if (bits == kMaxMantissa) return rMax;
  float value = rMin + (rMax - rMin) * (static_cast<float>(bits) / static_cast<float>(kMaxMantissa));
  float low = rMin < rMax ? rMin : rMax;
  float high = rMin < rMax ? rMax : rMin;
  return value < low ? low : (value > high ? high : value);
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vector2 Random::InsideUnitCircle() {
  // Rejection keeps the density uniform over the area (about 1.27 tries).
  while (true) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace engine
