#pragma once
// sinf, cosf and sincosf that give the same bits in every build (see
// SameSines.cpp).

namespace engine {

// Does nothing; calling it links the definitions into the program.
void UseSameSines();

}  // namespace engine
