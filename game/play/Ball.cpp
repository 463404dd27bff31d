#include "game/play/Ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

void Ball::Awake() {
  if (!Rb) Rb = GetComponent<engine::Rigidbody>();
  if (Rb) mNewType = Rb->Type();
  if (!BallSprite) BallSprite = GetComponent<engine::SpriteRenderer>();
}

void Ball::Show() { GetGameObject().SetActive(true); }

void Ball::Hide() { GetGameObject().SetActive(false); }

void Ball::Drag() {
  Rb->SetVelocity({0, 0});
  Rb->SetType(engine::BodyType::Kinematic);
}

void Ball::SetDynamic() { Rb->SetType(engine::BodyType::Dynamic); }

void Ball::Shot(engine::Vector2 rVelocity) {
  Rb->SetVelocity(rVelocity);
  SetDynamic();
}

void Ball::ChangeSprite(int nSpriteID, const engine::Sprite* pSprite) {
  BallSpriteID = nSpriteID;
  if (BallSprite) BallSprite->SetSprite(pSprite);
}

void Ball::OnDisable() {
  // Its body is made anew as it shows again, at rest and of the template's
  // kind (a ball taken off the board in hand was kinematic).
  if (Rb) {
    Rb->SetVelocity({0, 0});
    Rb->SetType(mNewType);
  }
  // A ball handed out again starts on its body.
  mFanAge = kFanSeconds;
  mDrawnOffset = {};
  PlaceLook();
}

void Ball::Fan(engine::Vector2 rOffset) {
  mFan = rOffset;
  mFanAge = 0;
  mDrawnOffset = rOffset;
  PlaceLook();
}

engine::Vector2 Ball::FanSlot(int nIndex, int nCount, engine::Vector2 rVelocity) {
  if (nCount < 2) return {};
  // Across the flight; a ball barely moving fans out sideways.
  const float speed = rVelocity.Magnitude();
  const engine::Vector2 across =
      speed > 0.01f ? engine::Vector2{-rVelocity.y / speed, rVelocity.x / speed} : engine::Vector2{1, 0};
  // A ball and a half apart, the whole fan at most about two balls' widths either side.
  const float spacing = std::min(0.6f, 2.4f / static_cast<float>(nCount - 1));
  return across * ((static_cast<float>(nIndex) - static_cast<float>(nCount - 1) * 0.5f) * spacing);
}

void Ball::Update() {
  if (mFanAge >= kFanSeconds) return;
  mFanAge += engine::Time::kDeltaTime;
  // Out at once, held a moment, then eased back onto the body.
  const float t = std::clamp((mFanAge - 0.12f) / (kFanSeconds - 0.12f), 0.0f, 1.0f);
  const float ease = t * t * (3 - 2 * t);
  mDrawnOffset = mFanAge >= kFanSeconds ? engine::Vector2{} : mFan * (1 - ease);
  PlaceLook();
}

// The offset is in world space; the look hangs on a body that turns.
void Ball::PlaceLook() {
  if (!Look) return;
  const float radians = -GetTransform().Rotation() * 0.0174532925f;
  const float c = std::cos(radians), s = std::sin(radians);
  Look->SetLocalPosition(
      engine::Vector2{mDrawnOffset.x * c - mDrawnOffset.y * s, mDrawnOffset.x * s + mDrawnOffset.y * c});
}
