#pragma once
// The one container of the game's state; every Part reaches a model through
// Model::Instance(). The five models live as long as the app.
#include <vector>

#include "game/model/AdsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LanguageModel.h"
#include "game/model/MessageBoxModel.h"
#include "game/model/PlayerModel.h"

class Model {
 public:
  static Model& Instance();
  // Test-only: forgets the container, so the next Instance() builds a fresh one.
  static void ResetForTests();

  // Called once at start-up, after the language table has loaded. A second
  // call lists the five models afresh rather than twice over.
  void Initialize();

  MessageBoxModel& MessageBox() { return mMessageBox; }
  GameModel& Game() { return mGame; }
  LanguageModel& Language() { return mLanguage; }
  AdsModel& Ads() { return mAds; }
  PlayerModel& Player() { return mPlayer; }

 private:
  Model() = default;

  // Constructed in this order.
  MessageBoxModel mMessageBox;
  GameModel mGame;
  LanguageModel mLanguage;
  AdsModel mAds;
  PlayerModel mPlayer;
  std::vector<ModelBase*> mModelList;
};
