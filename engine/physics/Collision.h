#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// What a solid-contact hook learns: the other collider and its body, read
// after the physics step (so velocities are the ones the bounce produced).
struct Collision {
  Collider* Other = nullptr;
  Rigidbody* OtherRigidbody = nullptr;  // null for a collider without a body of its own
  Vector2 Point;                        // a world contact point
  Vector2 Normal;                       // from this collider towards the other
};

}  // namespace engine
