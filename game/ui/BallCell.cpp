/*
 * Connects a store cell to its owner: Initialize keeps an index and callback, Show redraws the
 * cell, and a click passes the index back.
 */
#include "game/ui/BallCell.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void BallCell::Initialize(int nIndex, Callback rCallBack) {
  mIndex = nIndex;
  mCallBack = std::move(rCallBack);
  GetGameObject().SetActive(true);
}

// Leaves the selection frame and in-use badge alone, so a reused cell keeps both until they are
// set.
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
}

void BallCell::SetInUse(bool bValue) {
  if (ImgInUse) ImgInUse->SetEnabled(bValue);
}
