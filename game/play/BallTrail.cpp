/*
 * Follow seeds a history of ball positions, Update shifts it by one entry a frame and places the
 * copies from it, and Stop hides them when the flight ends.
 */
#include "game/play/BallTrail.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/play/Ball.h"

void BallTrail::Follow(const Ball& rBall) {
  if (!GetGameObject().GetScene().Watched()) return;  // only drawn: unseen, it need not follow
  mBall = &rBall;
  mFlight = rBall.FlightID;
  const engine::Vector3 at = rBall.GetTransform().Position();
  // Every entry starts at the ball, so no copy appears where an earlier flight passed.
  mPast.fill({at.x, at.y});
  const engine::Sprite* skin = rBall.BallSprite ? rBall.BallSprite->GetSprite() : nullptr;
  for (engine::SpriteRenderer* copy : Copies) {
    if (!copy) continue;
    copy->SetSprite(skin);
    copy->GetGameObject().SetActive(true);
  }
  Place();
}

void BallTrail::Stop() {
  mBall = nullptr;
  for (engine::SpriteRenderer* copy : Copies) {
    if (copy) copy->GetGameObject().SetActive(false);
  }
}

void BallTrail::Update() {
  if (!mBall) return;
  // Released (hidden) or handed out again for another flight: the trail goes.
  if (!mBall->GetGameObject().ActiveSelf() || mBall->FlightID != mFlight) {
    Stop();
    return;
  }
  const engine::Vector3 at = mBall->GetTransform().Position();
  // Runs from the oldest entry down, so each is copied on before it is overwritten.
  for (size_t i = mPast.size() - 1; i > 0; --i) mPast[i] = mPast[i - 1];
  mPast[0] = {at.x, at.y};
  Place();
}

void BallTrail::Place() {
  for (size_t k = 0; k < Copies.size(); ++k) {
    if (!Copies[k]) continue;
    // With kStepFrames 2, copies 0, 1 and 2 read entries 1, 3 and 5, the last of six.
    const engine::Vector2 was = mPast[(k + 1) * kStepFrames - 1];
    Copies[k]->GetTransform().SetPosition({was.x, was.y, 0});
  }
}
