// The level loader on arbitrary bytes as a level file: it either refuses the
// file with a logged error or gives a template, which then builds.
#include "FuzzSupport.h"
#include "engine/assets/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/play/LevelLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  engine::Assets::SetRoot(fuzz::Scratch());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  fuzz::WriteFile(fuzz::Scratch() + "/Level/Level1.json", pData, nSize);
  std::optional<engine::Template> level = LevelLoader::Load("Level/Level1");
  if (level && *level) {
    engine::Scene scene;
    engine::GameObject& parent = scene.CreateObject("DropGame");
    level->Instantiate(&parent);
  }
  return 0;
}
