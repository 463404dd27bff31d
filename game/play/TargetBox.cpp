#include "game/play/TargetBox.h"

#include <string>

#include "engine/services/Services.h"
#include "game/model/Model.h"
#include "game/play/Ball.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/UnitManager.h"

namespace {
constexpr int kToGoTextId = 38;  // "{0} to go"
}  // namespace

void TargetBox::Initialize() {
  if (Anim) Anim->Rebind();
  if (TxToGo) TxToGo->GetGameObject().SetActive(false);
  mNumber = TargetNumber;
  if (TxTarget) TxTarget->SetText(std::to_string(mNumber));
  if (BoxObj) BoxObj->SetActive(true);
  if (CoinObj) CoinObj->SetActive(false);
}

void TargetBox::OnTriggerEnter(engine::Collider& rOther) {
  if (!rOther.CompareTag("Ball")) return;
  // A ball another box swallowed in this same step is not counted again.
  Ball* ball = rOther.GetComponent<Ball>();
  if (ball && !DropGame::Instance->IsBallInPlay(*ball)) return;
  if (Anim) {
    Anim->Rebind();
    Anim->SetTrigger("trigger");
  }
  UnitManager& effects = *UnitManager::Instance;
  engine::Vector3 at = GetTransform().Position();
  if (mNumber <= 0) {
    engine::StartTask(effects.CollectCoinParticle(at));
    DropGame::Instance->OnCollectCoin();
  } else {
    --mNumber;
    if (TxTarget) TxTarget->SetText(std::to_string(mNumber));
    engine::Services::Audio().Play("Target");
    // A hit the hand feels too, where the player has vibration on.
    Model::Instance().Game().Vibrate();
    engine::StartTask(effects.CollectTargetParticle(at));
    if (mNumber == 0) {
      if (BoxObj) BoxObj->SetActive(false);
      if (CoinObj) CoinObj->SetActive(true);
      effects.CollectTargetDestroyParticle(at);
      DropGame::Instance->OnTargetReach();
    }
  }
  // Completing the target does not end the attempt; releasing the last ball in play does.
  if (ball) DropGame::Instance->OnReleaseBall(*ball);
}

void TargetBox::ShowStillWanted() {
  if (mNumber <= 0) return;
  if (TxToGo) {
    TxToGo->SetText(Model::Instance().Language().GetLanguage(kToGoTextId, mNumber));
    TxToGo->GetGameObject().SetActive(true);
  }
  if (Anim) {
    Anim->Rebind();
    Anim->SetTrigger(kWantedTrigger);
  }
}
