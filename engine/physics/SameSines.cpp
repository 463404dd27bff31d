// Box2D turns bodies with sinf and cosf (b2Rot::Set, called by b2Body's
// SetTransform and its every step). glibc's and the web's musl give
// different last bits for about one input in a hundred, which in a long
// scripted level moves a collision by a frame: the native and the browser
// builds would not play the same game. These definitions compute the sine and
// cosine in double precision with only additions and multiplications (a
// Cody-Waite reduction by pi/2 and Taylor polynomials), which give the same
// bits on every IEEE machine, far below a float ULP, and cost about as much
// as the library's sinf; the library's double sine took a sixth of a busy
// step. The program's own definition wins over the C
// library's: on the desktop Box2D is a shared library and the dynamic linker
// binds its calls to the executable's definition; on the web the linker
// takes no member of the static libc for a symbol already defined.
#include "engine/physics/SameSines.h"

#include <cmath>

// -ffast-math would let the compiler reorder and fuse the arithmetic (and
// narrow the library fallbacks back into sinf: an endless recursion).
#if defined(__FAST_MATH__)
#error "engine/physics/SameSines.cpp must not be built with -ffast-math"
#endif

namespace engine {
void UseSameSines() {}
}  // namespace engine

namespace {

constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in two parts: the first has 33 bits, so k times it is exact for the
// quarter-turn counts below kLargest.
constexpr double kPiOver2Hi = 1.57079632673412561417e+00;
constexpr double kPiOver2Lo = 6.07710050650619224932e-11;
// Beyond this (and for NaN and infinities) the library's double functions
// serve; no board turns a body that far.
constexpr double kLargest = 1e5;

// On [-pi/4, pi/4] the next terms are below 3e-14.
double SinPoly(double r) {
  const double r2 = r * r;
  return r +
         r * r2 *
             (-1.0 / 6 +
              r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 + r2 / 6227020800.0)))));
}

double CosPoly(double r) {
  const double r2 = r * r;
  return 1 +
         r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                             r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                                       r2 * (1.0 / 479001600 - r2 / 87178291200.0))))));
}

void SinCos(float x, float& rSin, float& rCos) {
  const double d = x;
  if (d == 0) {  // keeps the sign of -0
    rSin = x;
    rCos = 1;
    return;
  }
  if (!(std::fabs(d) < kLargest)) {
    rSin = static_cast<float>(std::sin(d));
    rCos = static_cast<float>(std::cos(d));
    return;
  }
  const double k = std::nearbyint(d * kTwoOverPi);
  const double r = (d - k * kPiOver2Hi) - k * kPiOver2Lo;
  const double s = SinPoly(r), c = CosPoly(r);
  switch (static_cast<long>(k) & 3) {
    case 0:
      rSin = static_cast<float>(s);
      rCos = static_cast<float>(c);
      break;
    case 1:
      rSin = static_cast<float>(c);
      rCos = static_cast<float>(-s);
      break;
    case 2:
      rSin = static_cast<float>(-s);
      rCos = static_cast<float>(-c);
      break;
    default:
      rSin = static_cast<float>(-c);
      rCos = static_cast<float>(s);
      break;
  }
}

}  // namespace

extern "C" {
float sinf(float x) {
  float s, c;
  SinCos(x, s, c);
  return s;
}
float cosf(float x) {
  float s, c;
  SinCos(x, s, c);
  return c;
}
void sincosf(float x, float* pSin, float* pCos) { SinCos(x, *pSin, *pCos); }
}
