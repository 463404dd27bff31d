// Box2D turns bodies with sinf and cosf (b2Rot::Set, called by b2Body's
// SetTransform and its every step). glibc's and the web's musl give
// different last bits for about one input in a hundred, which in a long
// scripted level moves a collision by a frame: the native and the browser
// builds would not play the same game. These definitions round the double
// sine and cosine, which both libraries compute to well under a float ULP, so
// the rounded results agree. The program's own definition wins over the C
// library's: on the desktop Box2D is a shared library and the dynamic linker
// binds its calls to the executable's definition; on the web the linker
// takes no member of the static libc for a symbol already defined.
#include "engine/physics/SameSines.h"

#include <cmath>

// -ffast-math lets GCC narrow the rounded double sine back into a call of
// sinf: an endless recursion.
#if defined(__FAST_MATH__)
#error "engine/physics/SameSines.cpp must not be built with -ffast-math"
#endif

namespace engine {
void UseSameSines() {}
}  // namespace engine

extern "C" {
float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
void sincosf(float x, float* pSin, float* pCos) {
  *pSin = static_cast<float>(std::sin(static_cast<double>(x)));
  *pCos = static_cast<float>(std::cos(static_cast<double>(x)));
}
}
