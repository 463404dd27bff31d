// The include check (scripts/check-layers.sh) ranks the engine's rooms: an
// include planted against the ranks fails it with the line named, one along
// them or through a door passes. (CI runs the check on the tree itself.)
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Paths.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

struct Checked {
  int Status = -1;
  std::string Out;
};

Checked Check(const std::string& rRoot) {
  const std::string folder = engine::Paths::TempFolder("layer-check-out-");
  const std::string out = folder + "/out";
  const std::string command =
      "bash '" + DROPGAME_SOURCE_DIR + "/scripts/check-layers.sh' '" + rRoot + "' >'" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  Checked checked;
  checked.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  checked.Out = text.str();
  fs::remove_all(folder);
  return checked;
}

TEST(LayerCheckTest, EngineRoomsAreRanked) {
  struct Case {
    const char* File;
    const char* Include;
    bool Refused;
  };
  const Case cases[] = {
      {"engine/physics/Planted.cpp", "engine/app/HeadlessRunner.h", true},  // the frame's runner is above physics
      {"engine/input/Planted.cpp", "engine/scene/Scene.h", true},
      {"engine/scene/Planted.h", "engine/render/SpriteRenderer.h", true},
      {"engine/render/Planted.cpp", "engine/ui/Canvas.h", true},
      {"engine/storage/Planted.cpp", "engine/services/Services.h", true},
      {"engine/physics/Planted.cpp", "game/core/GameEvent.h", true},
      {"engine/ui/Planted.cpp", "engine/render/Sprite.h", false},
      {"engine/physics/Planted.cpp", "engine/scene/Component.h", false},
      // The frame loop drives the scene, input, the interface and physics; none of them reaches back.
      {"engine/physics/Planted.cpp", "engine/loop/FrameLoop.h", true},
      {"engine/ui/Planted.h", "engine/loop/FrameLoop.h", true},
      {"engine/scene/Planted.cpp", "engine/physics/PhysicsWorld.h", true},
      {"engine/scene/Planted.cpp", "engine/ui/UIEventSystem.h", true},
      {"engine/loop/Planted.cpp", "engine/physics/PhysicsWorld.h", false},
      {"engine/loop/Planted.cpp", "engine/ui/UIEventSystem.h", false},
      {"engine/app/Planted.cpp", "engine/loop/FrameLoop.h", false},
  };
  const std::string root = engine::Paths::TempFolder("layer-check-");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " includes " + c.Include);
    fs::remove_all(root);
    for (const char* room : {"engine", "game", "app", "tools", "bench"}) fs::create_directories(root + "/" + room);
    fs::create_directories(fs::path(root + "/" + c.File).parent_path());
    std::ofstream(root + "/" + c.File) << "#include \"" << c.Include << "\"\n";
    const Checked checked = Check(root);
    EXPECT_EQ(checked.Status, c.Refused ? 1 : 0) << checked.Out;
    if (c.Refused) {
      EXPECT_NE(checked.Out.find(std::string(c.File) + ":1:"), std::string::npos) << checked.Out;
    }
  }
  fs::remove_all(root);
}

}  // namespace
