/*
 * Drives one reused cell of the skin store: Initialize gives it an index and a click callback,
 * Show its lock and picture, and the rest switch marks or play the unlock. Show leaves the
 * selection and in-use marks as they were, so a caller refilling the cell must set those too.
 */
#include "game/ui/BallCell.h"

#include <vector>

#include "engine/core/Task.h"
#include "engine/render/Animator.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/play/UnitManager.h"

void BallCell::Initialize(int nIndex, Callback rCallBack) {
  mIndex = nIndex;
  mCallBack = std::move(rCallBack);
  GetGameObject().SetActive(true);
}

void BallCell::Show(bool bLock, const engine::Sprite* pSprite) {
  GetGameObject().SetActive(true);
  if (LockObj) LockObj->SetActive(bLock);
  if (ImgBall) ImgBall->SetSprite(pSprite);
}

void BallCell::OnBtn_Clicked() {
  if (mCallBack) mCallBack(mIndex);
}

void BallCell::Select() {
  if (ImgSelect) ImgSelect->SetEnabled(true);
}

void BallCell::Unselect() {
  if (ImgSelect) ImgSelect->SetEnabled(false);
}

void BallCell::Unlock() {
  if (LockObj) LockObj->SetActive(false);
  if (ShineAnim) ShineAnim->SetTrigger(kReveal);
  if (BallAnim) BallAnim->SetTrigger(kReveal);
  // Sparks over the cell, in the world the effects are drawn in.
  std::vector<engine::UILayout::Element> laidOut;
  // Run for its effect on the rectangles, so that ScreenRect below is current; the element list
  // itself is not used.
  engine::UILayout::Run(GetGameObject().GetScene(), laidOut);
  const auto* rect = GetComponent<engine::RectTransform>();
  engine::Camera* camera = engine::Camera::Main();
  // The reveal is already triggered by now, so without a camera or UnitManager only the sparks are
  // missing.
  if (!rect || !camera || !UnitManager::Instance) return;
  const engine::Rect r = rect->ScreenRect();
  engine::StartTask(UnitManager::Instance->CollectTargetParticle(
      camera->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0})));
}

void BallCell::SetInUse(bool bValue) {
  if (ImgInUse) ImgInUse->SetEnabled(bValue);
}
