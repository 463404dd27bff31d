/*
 * A ball's touch becomes one particle burst and one report to DropGame, until Show rearms the
 * star.
 */
#include "game/play/StarCollider.h"

#include "engine/scene/GameObject.h"
#include "game/play/DropGame.h"
#include "game/play/UnitManager.h"

void StarCollider::Show() {
  mCollect = false;
  GetGameObject().SetActive(true);
}

void StarCollider::OnTriggerEnter(engine::Collider& rOther) {
  if (mCollect || !rOther.CompareTag("Ball")) return;
  // Any further contact before the next Show returns at the check above.
  mCollect = true;
  engine::StartTask(UnitManager::Instance->CollectStarParticle(GetTransform().Position()));
  GetGameObject().SetActive(false);
  DropGame::Instance->OnCollectStar();
}
