#pragma once
// Shared set-up for the start-up and game-state tests: a fresh store file in
// a temp folder, fresh created-on-first-use singletons, headless services,
// and an empty temp asset root that a test fills with small tables and
// atlases of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Paths.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/scene/GameRun.h"
#include "game/scene/GameSingletons.h"
#include "game/core/PlayerPrefManager.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"
#include "game/services/ComplianceManager.h"
#include "game/util/SpriteManager.h"

class StateTest : public testing::Test {
 protected:
  void SetUp() override {
    mFolder = engine::Paths::TempFolder("state-test-");
    engine::Paths::SetDataFolder(mFolder + "/data");
    engine::Assets::SetRoot(mFolder + "/assets");
    GameRun::ResetRunState();
    ReopenStore();
  }

  void TearDown() override {
    GameRun::ResetRunState();
    engine::Assets::SetRoot("");
    engine::Paths::SetDataFolder("");
    std::filesystem::remove_all(mFolder);
  }

  // The singletons alone, as the next launch on the same store finds them.
  static void ResetSingletons() { GameSingletons::ResetAll(); }

  // Closes the store and opens its file again, as the next launch would.
  void ReopenStore() {
    engine::Services::SetStore(nullptr);
    engine::Services::SetStore(std::make_unique<engine::KeyValueStore>(mFolder + "/store.db"));
  }

  engine::KeyValueStore& Store() { return engine::Services::Store(); }
  PlayerPrefManager& Prefs() { return PlayerPrefManager::Instance(); }

  // Writes a file under the temp asset root ("Config/Language.json").
  void WriteAsset(const std::string& rFile, const std::string& rText) {
    const std::filesystem::path path = std::filesystem::path(mFolder) / "assets" / rFile;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << rText;
  }

  // A language table with the given rows ("{\"ID\": 1, \"EN\": \"Play\"}, ...").
  void WriteLanguageTable(const std::string& rRows) {
    WriteAsset("Config/Language.json", "{\"Value\": [" + rRows + "]}");
  }

  // Loads the table written to the temp root, as start-up steps 1 and 3 do.
  void LoadLanguageTable() {
    AssemblyManager::Instance().Initialize();
    GameConfig::Instance().Initialize();
  }

  void SetDeviceLanguage(const std::string& rTag) { engine::Services::Device().SetLanguageOverride(rTag); }

  std::string mFolder;
};
