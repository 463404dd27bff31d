#pragma once
// The only moving piece of the board, made from the controller's ball
// template and recycled through its pool. Its collider carries the tag
// "Ball", which every trigger on the board tests.
#include <set>

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

class Ball : public engine::Component {
 public:
  int BallID = 0;         // given by the controller at creation (0 to 500)
  int BallSpriteID = -1;  // skin shown; -1 until the controller first skins it
  // IDs of the multiplier boxes that multiplied this ball or its source;
  // cleared each time the ball is handed out.
  std::set<int> MultipleIDs;
  engine::Rigidbody* Rb = nullptr;              // found on the object when not set
  engine::SpriteRenderer* BallSprite = nullptr;  // found on the object when not set
  // Bumped each time the controller hands the ball out, so a delayed action
  // (a portal's second half) can tell that the ball it holds is still on the
  // same flight.
  int FlightID = 0;

  void Show();
  void Hide();
  // Held still at the spawn point: no velocity, not moved by physics.
  void Drag();
  void SetDynamic();
  void Shot(engine::Vector2 rVelocity);
  void ChangeSprite(int nSpriteID, const engine::Sprite* pSprite);

 protected:
  void Awake() override;
  // A ball that comes back starts at rest unless its velocity is set after.
  void OnDisable() override;
};
