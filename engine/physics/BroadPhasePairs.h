#pragma once
// Box2D's search for new contacts, replaced by one that skips the pairs the
// collision filter drops (see BroadPhasePairs.cpp).

namespace engine {

// Does nothing; calling it links the replacement into the program.
void UseBroadPhasePairs();

// Off: Box2D's own search (for comparing the two).
void SetBroadPhasePairsEnabled(bool bValue);

}  // namespace engine
