#include "game/play/SubBoxCollider.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"

namespace {
// Appended rather than "-" + text: g++ 12 warns falsely (-Wrestrict) on the
// literal-plus-temporary form in release builds.
std::string CountText(int nCount) { return std::string("-").append(std::to_string(nCount)); }
}  // namespace

void SubBoxCollider::Show() {
  mSubNumber = SubNumber;
  if (TxNumber) TxNumber->SetText(CountText(SubNumber));
  GetGameObject().SetActive(true);
}

void SubBoxCollider::OnTriggerEnter(engine::Collider& rOther) {
  if (!rOther.CompareTag("Ball")) return;
  // A ball another box swallowed in this same step is not counted again.
  Ball* ball = rOther.GetComponent<Ball>();
  if (ball && !DropGame::Instance->IsBallInPlay(*ball)) return;
  if (mSubNumber != 0) {
    engine::Services::Audio().Play("Destroy");
    --mSubNumber;
    if (mSubNumber == 0) {
      if (TxNumber) TxNumber->SetText("");
      GetGameObject().SetActive(false);
    } else if (TxNumber) {
      TxNumber->SetText(CountText(mSubNumber));
    }
  }
  // Every ball that enters leaves play, the one that empties the box too.
  if (ball) DropGame::Instance->OnReleaseBall(*ball);
}
