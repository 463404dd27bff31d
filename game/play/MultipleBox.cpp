/*
 * Multiplies a ball on its first entry, using the IDs the ball carries to ignore later entries.
 */
#include "game/play/MultipleBox.h"

#include "engine/services/Services.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"

void MultipleBox::OnTriggerEnter(engine::Collider& rOther) {
  if (!rOther.CompareTag("Ball")) return;
  Ball* ball = rOther.GetComponent<Ball>();
  if (!ball || ball->MultipleIDs.count(ID) > 0) return;
  engine::Services::Audio().Play("Multiple");
  // Recorded before the set is handed on, so what CollectMultipleBall receives already includes
  // this box's ID.
  ball->MultipleIDs.insert(ID);
  // Read once, so copies and original fan from the same velocity.
  const engine::Vector2 velocity = ball->Rb->Velocity();
  DropGame::Instance->CollectMultipleBall(rOther.GetTransform().Position(), velocity, Multiple, ID, ball->MultipleIDs);
  // The ball itself takes the middle of the fan its copies spread across.
  if (Multiple > 1) ball->Fan(Ball::FanSlot((Multiple - 1) / 2, Multiple, velocity));
  if (FlashAnim) FlashAnim->SetTrigger("trigger");
  if (CountAnim) CountAnim->SetTrigger("trigger");
}
