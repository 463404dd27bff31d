#pragma once
// What the tests of shared boards share: the shipped levels and their
// winning scripts' shots, and a run of the game at its first level.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/model/Model.h"
#include "game/scene/GameRun.h"
#include "game/share/ShareCode.h"

inline std::string ReadText(const std::string& rPath) {
  std::ifstream in(rPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Level nLevel's board as a share code holds it.
inline nlohmann::json ShippedLevel(int nLevel) {
  nlohmann::json level =
      nlohmann::json::parse(ReadText(DROPGAME_SOURCE_DIR + "/assets/Level/Level" + std::to_string(nLevel) + ".json"));
  level.erase("$schema");
  return level;
}

// The shots of level nLevel's winning script.
inline std::vector<ShareCode::Shot> ShippedProof(int nLevel) {
  return ShareCode::ProofFromScript(
      ReadText(DROPGAME_SOURCE_DIR + "/tests/game/levels/scripts/Level" + std::to_string(nLevel) + ".win"));
}

// Level nLevel's code, with its winning script's shots as the proof or none.
inline std::string ShippedLevelCode(int nLevel, bool bProof = true) {
  std::string why;
  return ShareCode::Encode(ShippedLevel(nLevel), bProof ? ShippedProof(nLevel) : std::vector<ShareCode::Shot>{}, why);
}

// A run on a phone screen and a store in memory, past the compliance check
// and at its first level.
class ShareRunTest : public testing::Test {
 protected:
  void SetUp() override {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 1920;
    settings.StorePath = ":memory:";
    mRun = std::make_unique<GameRun>(std::move(settings));
    mRun->Build();
    ASSERT_TRUE(mRun->Start());
    mRun->Comply(500);
    ASSERT_TRUE(mRun->StepUntilLevel(600));
  }

  PlayerModel& Player() { return Model::Instance().Player(); }

  std::unique_ptr<GameRun> mRun;
};
