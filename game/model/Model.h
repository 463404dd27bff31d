#pragma once
// The one container of the game's state; every Part reaches a model through
// Model::Instance(). The five models live as long as the app.
#include <vector>

#include "engine/core/LazySingleton.h"
#include "game/model/AdsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LanguageModel.h"
#include "game/model/MessageBoxModel.h"
#include "game/model/PlayerModel.h"

class Model : public engine::LazySingleton<Model> {
 public:
  // Called once at start-up, after the language table has loaded. A second
  // call lists the five models afresh rather than twice over.
  void Initialize();

  MessageBoxModel& MessageBox() { return mMessageBox; }
  GameModel& Game() { return mGame; }
  LanguageModel& Language() { return mLanguage; }
  AdsModel& Ads() { return mAds; }
  PlayerModel& Player() { return mPlayer; }

 private:
  friend class engine::LazySingleton<Model>;

  Model() = default;

  // Constructed in this order.
  MessageBoxModel mMessageBox;
  GameModel mGame;
  LanguageModel mLanguage;
  AdsModel mAds;
  PlayerModel mPlayer;
  std::vector<ModelBase*> mModelList;
};
