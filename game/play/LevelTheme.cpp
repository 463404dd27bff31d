/*
 * Keeps a fixed table of looks and maps level numbers onto its rows. Each update compares the
 * game's current level with the last one handled, and touches the sprites only when the row
 * changes too.
 */
#include "game/play/LevelTheme.h"

#include <iterator>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/play/DropGame.h"
#include "game/util/SpriteManager.h"

namespace {
using engine::Color;
const LevelTheme::Look kLooks[] = {
    {"sky", "bg_main", Color::FromBytes(0x6e, 0x79, 0xc2), "target_box"},
    {"lagoon", "bg_theme_1", Color::FromBytes(0x26, 0x5f, 0x94), "target_box_1"},
    {"sunset", "bg_theme_2", Color::FromBytes(0x8a, 0x3f, 0x8f), "target_box_2"},
    {"dusk", "bg_theme_3", Color::FromBytes(0xc9, 0xb8, 0xff), "target_box_3"},
    {"night", "bg_theme_4", Color::FromBytes(0x86, 0xa8, 0xec), "target_box_4"},
};
}  // namespace

const LevelTheme::Look& LevelTheme::ForLevel(int nLevel) {
  // Levels 1 to 8 give group 0 and level 9 gives group 1; with five rows, level 41 gives group 5,
  // which wraps to row 0.
  const int group = nLevel < 1 ? 0 : (nLevel - 1) / kLevelsPerGroup;
  return kLooks[static_cast<size_t>(group) % std::size(kLooks)];
}

void LevelTheme::Update() {
  const DropGame* game = DropGame::Instance;
  if (!game || game->CurLevel.Get() == mShownFor) return;
  mShownFor = game->CurLevel.Get();
  if (!mShownFor) return;  // between levels: keep the last look
  const Look& look = ForLevel(game->LevelID());
  // Rows stay put in the static table, so equal addresses mean the same look.
  if (&look == mShown) return;
  mShown = &look;
  const engine::Sprite* sprite = SpriteManager::Instance().GetSprite("Background", look.Backdrop);
  if (!sprite) return;
  if (Backdrop) Backdrop->SetSprite(sprite);
  if (Cover) Cover->SetSprite(sprite);
}
