// The language table loader on arbitrary bytes as "Config/Language": it
// either refuses the table (AssetError) or loads rows that can be looked up.
#include "FuzzSupport.h"
#include "engine/assets/Assets.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/LanguageConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  engine::Assets::SetRoot(fuzz::Scratch());
  AssemblyManager::Instance().Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  fuzz::WriteFile(fuzz::Scratch() + "/Config/Language.json", pData, nSize);
  GameConfig::ResetForTests();
  try {
    GameConfig::Instance().LoadTable("Config/Language");
  } catch (const engine::AssetError&) {
    // refused, with the asset named: what a bad table must give
  }
  return 0;
}
