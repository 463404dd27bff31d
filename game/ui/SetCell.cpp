/*
 * Both states go through one drawing routine, which swaps the switch's sprite, tints the other
 * parts alike and skips parts that are null.
 */
#include "game/ui/SetCell.h"

#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "game/util/SpriteManager.h"

void SetCell::SetEnable() { Draw(kOnColor, kSwitchOn); }

void SetCell::SetDisable() { Draw(kOffColor, kSwitchOff); }

void SetCell::Draw(engine::Color rColor, const char* pSwitch) {
  if (ImgSwitch) ImgSwitch->SetSprite(SpriteManager::Instance().GetSprite("UI", pSwitch));
  if (ImgBg) ImgBg->SetColor(rColor);
  if (ImgIcon) ImgIcon->SetColor(rColor);
  if (TxSet) TxSet->SetColor(rColor);
}
