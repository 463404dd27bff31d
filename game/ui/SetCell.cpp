#include "game/ui/SetCell.h"

#include "engine/render/Text.h"
#include "engine/ui/Image.h"

void SetCell::SetEnable() { Tint(kOnColor); }

void SetCell::SetDisable() { Tint(kOffColor); }

void SetCell::Tint(engine::Color rColor) {
  if (ImgBg) ImgBg->SetColor(rColor);
  if (ImgIcon) ImgIcon->SetColor(rColor);
  if (TxSet) TxSet->SetColor(rColor);
}
