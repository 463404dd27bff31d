#include "game/play/PortalBox.h"

#include "engine/scene/GameObject.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"

void PortalBox::OnTriggerEnter(engine::Collider& rOther) {
  if (!rOther.CompareTag("Ball")) return;
  engine::Rigidbody* rb = rOther.AttachedRigidbody();
  if (!rb) return;
  // Read first: switching the ball off zeroes its velocity.
  engine::Vector2 velocity = rb->Velocity();
  rOther.GetGameObject().SetActive(false);
  engine::StartTask(Portal(rb, velocity));
}

engine::Task PortalBox::Portal(engine::Rigidbody* rRb, engine::Vector2 rVelocity) {
  // Everything the second half needs is taken now: the portal itself may be
  // destroyed with its level during the wait, and the exit with it.
  engine::Ref<engine::Transform> exit = Target;
  engine::GameObject& ballObj = rRb->GetGameObject();
  Ball* ball = ballObj.GetComponent<Ball>();
  int flight = ball ? ball->FlightID : 0;
  co_await engine::WaitSeconds(kTeleportSeconds);
  // A restart meanwhile has pooled the ball, or handed it out again for a new flight.
  if (ball && (ball->FlightID != flight || !DropGame::Instance->IsBallInPlay(*ball))) co_return;
  ballObj.GetTransform().SetPosition(exit->Position());
  ballObj.SetActive(true);
  rRb->SetVelocity(rVelocity);
}
