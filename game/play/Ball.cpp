#include "game/play/Ball.h"

#include "engine/scene/GameObject.h"

void Ball::Awake() {
  if (!Rb) Rb = GetComponent<engine::Rigidbody>();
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
  if (Rb) Rb->SetVelocity({0, 0});
}
