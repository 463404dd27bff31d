#include "game/model/Model.h"

#include <memory>

namespace {

std::unique_ptr<Model>& Slot() {
  static std::unique_ptr<Model> instance;
  return instance;
}

}  // namespace

Model& Model::Instance() {
  auto& instance = Slot();
  if (!instance) instance.reset(new Model());
  return *instance;
}

void Model::ResetForTests() { Slot().reset(); }

void Model::Initialize() {
  mModelList = {&mMessageBox, &mGame, &mLanguage, &mAds, &mPlayer};
  for (ModelBase* model : mModelList) model->Initialize();
}
