#include "game/play/MultipleBox.h"

#include "engine/services/Services.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"

void MultipleBox::OnTriggerEnter(engine::Collider& rOther) {
  if (!rOther.CompareTag("Ball")) return;
  Ball* ball = rOther.GetComponent<Ball>();
  if (!ball || ball->MultipleIDs.count(ID) > 0) return;
  engine::Services::Audio().Play("Multiple");
  ball->MultipleIDs.insert(ID);
  DropGame::Instance->CollectMultipleBall(rOther.GetTransform().Position(), ball->Rb->Velocity(), Multiple, ID,
                                          ball->MultipleIDs);
}
