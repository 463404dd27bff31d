/*
 * Applies the stored grey flag, or does nothing without an image.
 */
#include "game/ui/GrayGraphic.h"

#include "engine/ui/Image.h"

void GrayGraphic::UpdateGray() {
  if (ImgGraphic) ImgGraphic->SetGray(mIsGray);
}
