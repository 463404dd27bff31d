/*
 * Lists the models in construction order and initializes them in that order.
 */
#include "game/model/Model.h"

void Model::Initialize() {
  mModelList = {&mMessageBox, &mGame, &mLanguage, &mAds, &mPlayer};
  for (ModelBase* model : mModelList) model->Initialize();
}
