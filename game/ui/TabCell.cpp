/*
 * Paints a tab's highlight and caption from its on flag, skipping whichever part is unset.
 */
#include "game/ui/TabCell.h"

#include "engine/render/Text.h"
#include "engine/ui/Image.h"

void TabCell::SetOnState() {
  if (OnImage) OnImage->SetEnabled(mIsOn);
  if (TxName) TxName->SetColor(mIsOn ? OnColor : NormalColor);
}
