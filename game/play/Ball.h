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
  engine::Rigidbody* Rb = nullptr;               // found on the object when not set
  engine::SpriteRenderer* BallSprite = nullptr;  // found on the object when not set
  // Bumped each time the controller hands the ball out, so a delayed action
  // (a portal's second half) can tell that the ball it holds is still on the
  // same flight.
  int FlightID = 0;
  // The drawing, on a child so that it can be drawn away from the body for a
  // moment (the fan of a multiplied ball); none: nothing is fanned.
  engine::Transform* Look = nullptr;

  void Show();
  void Hide();
  // Held still at the spawn point: no velocity, not moved by physics.
  void Drag();
  void SetDynamic();
  void Shot(engine::Vector2 rVelocity);
  void ChangeSprite(int nSpriteID, const engine::Sprite* pSprite);

  // Draws the ball rOffset away from its body at once, easing back onto it
  // within kFanSeconds: the balls leaving a multiplier box burst out side by
  // side while their bodies fly as the rules say. Only the drawing moves.
  void Fan(engine::Vector2 rOffset);
  engine::Vector2 DrawnOffset() const { return mDrawnOffset; }
  static constexpr float kFanSeconds = 0.75f;
  // Ball nIndex of nCount leaving a box with rVelocity: its place in a fan
  // across the flight, the middle one on its body.
  static engine::Vector2 FanSlot(int nIndex, int nCount, engine::Vector2 rVelocity);

 protected:
  void Awake() override;
  // A ball that comes back starts at rest unless its velocity is set after.
  void OnDisable() override;
  void Update() override;

 private:
  void PlaceLook();

  engine::BodyType mNewType = engine::BodyType::Dynamic;  // as the template made it
  engine::Vector2 mFan;
  engine::Vector2 mDrawnOffset;
  float mFanAge = kFanSeconds;
};
