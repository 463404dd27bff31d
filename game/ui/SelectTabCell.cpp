/*
 * Keeps a tab's position and its owner's callback, and hands the position over on a press without
 * changing the tab's own state.
 */
#include "game/ui/SelectTabCell.h"

#include "engine/render/Text.h"

void SelectTabCell::Initialize(int nIndex, const std::string& rTabTitle, Callback rCallBack) {
  mIndex = nIndex;
  if (TxName) TxName->SetText(rTabTitle);
  mCallBack = std::move(rCallBack);
  SetIsOn(false);
}

void SelectTabCell::OnBtnTab_Clicked() {
  if (mCallBack) mCallBack(mIndex);
}
