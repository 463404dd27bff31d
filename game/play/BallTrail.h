#pragma once
// Fading copies of the shot ball where it was a few frames ago, drawn
// behind it until it leaves play. One trail for the board: only the ball
// shot from the hand has one (its copies from a multiplier go without, so
// a shower of balls costs nothing more to draw or keep). Only drawn.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

class Ball;

class BallTrail : public engine::Component {
 public:
  static constexpr int kLength = 3;
  static constexpr int kStepFrames = 2;  // frames between two copies

  std::array<engine::SpriteRenderer*, kLength> Copies{};

  // Trails rBall from where it is now, in its skin, for this flight.
  void Follow(const Ball& rBall);
  // The ball trailed; none once it has left play.
  const Ball* Followed() const { return mBall; }

 protected:
  void Update() override;

 private:
  void Stop();
  void Place();

  const Ball* mBall = nullptr;
  int mFlight = 0;
  // Where the ball was, newest first, one entry a frame.
  std::array<engine::Vector2, kLength * kStepFrames> mPast{};
};
