#include "game/ui/LevelBtn.h"

#include <string>

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/model/Model.h"

namespace {
// Language table id of the locked-level toast.
constexpr int kLevelLockedTextId = 41;
}  // namespace

void LevelBtn::Initialize(int nIndex, Callback rCallBack) {
  mIndex = nIndex;
  mCallBack = std::move(rCallBack);
}

void LevelBtn::Show(int nLevel) {
  GetGameObject().SetActive(true);
  if (TxLevelID) TxLevelID->SetText(std::to_string(nLevel));
  PlayerModel& player = Model::Instance().Player();
  const int stars = player.GetLevelStar(nLevel);
  for (size_t j = 0; j < ImgLevelStars.size(); ++j) {
    if (ImgLevelStars[j]) ImgLevelStars[j]->SetEnabled(static_cast<int>(j) < stars);
  }
  mLock = player.MaxLevel() < nLevel;
  // Locked: a grey tile, a faded number, and the padlock where the stars
  // would be, so the level reads as closed at a glance.
  if (ImgLock) ImgLock->SetEnabled(mLock);
  if (ImgBg) {
    ImgBg->SetGray(mLock);
    ImgBg->SetColor(mLock ? kLockedTile : engine::Color{1, 1, 1, 1});
  }
  if (TxLevelID) TxLevelID->SetColor(mLock ? kLockedInk : kOpenInk);
  for (engine::Image* slot : ImgStarSlots) {
    if (slot) slot->SetEnabled(!mLock);
  }
}

void LevelBtn::SetFramed(bool bValue) {
  if (ImgCurrent) ImgCurrent->SetEnabled(bValue);
}

void LevelBtn::Hide() { GetGameObject().SetActive(false); }

void LevelBtn::OnBtn_Clicked() {
  if (mLock) {
    // Taken from the language table like every other text, so the player
    // reads it in their own language.
    Model& model = Model::Instance();
    model.MessageBox().ShowToast(model.Language().GetLanguage(kLevelLockedTextId));
    return;
  }
  if (mCallBack) mCallBack(mIndex);
}
