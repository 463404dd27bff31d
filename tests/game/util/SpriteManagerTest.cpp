#include "game/util/SpriteManager.h"

#include <nlohmann/json.hpp>

#include "game/StateTestSupport.h"

namespace {

class SpriteManagerTest : public StateTest {
 protected:
  // A sidecar in the JSON-hash layout with square frames of the given names.
  void WriteAtlas(const std::string& rName, const std::vector<std::string>& rSprites) {
    nlohmann::json frames = nlohmann::json::object();
    int x = 0;
    for (const std::string& sprite : rSprites) {
      frames[sprite] = {{"frame", {{"x", x}, {"y", 0}, {"w", 8}, {"h", 8}}}};
      x += 8;
    }
    WriteAsset("SpriteAtlas/" + rName + ".json", nlohmann::json{{"frames", frames}}.dump());
    WriteAsset("SpriteAtlas/" + rName + ".qoi", "");
  }
  SpriteManager& Sprites() { return SpriteManager::Instance(); }
};

TEST_F(SpriteManagerTest, LoadsEveryAtlasByNameAndFindsSprites) {
  std::vector<std::string> balls;
  for (int i = 0; i < 27; ++i) balls.push_back("ball_" + std::to_string(i));
  WriteAtlas("BallSprite", balls);
  WriteAtlas("Board", {"pin", "shared"});
  WriteAtlas("Effects", {"shared"});
  WriteAtlas("Empty", {});
  WriteAsset("SpriteAtlas/readme.txt", "not an atlas");

  Sprites().LoadFromResource();
  ASSERT_EQ(Sprites().AtlasDict.size(), 4u);

  const engine::Sprite* ball = Sprites().GetSprite("BallSprite", "ball_4");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Name, "ball_4");
  EXPECT_EQ(ball->Frame.x, 32);
  EXPECT_EQ(ball->ImagePath, mFolder + "/assets/SpriteAtlas/BallSprite.qoi");
  EXPECT_EQ(Sprites().GetSprite("BallSprite", "ball_27"), nullptr);  // one past the last skin
  EXPECT_EQ(Sprites().GetSprite("Missing", "ball_0"), nullptr);

  // By name alone: the first atlas, in load order, that has it.
  ASSERT_NE(Sprites().GetSprite("shared"), nullptr);
  EXPECT_EQ(Sprites().GetSprite("shared")->AtlasName, "Board");
  EXPECT_EQ(Sprites().GetSprite("nowhere"), nullptr);

  // A second load would add every atlas again: it fails on the first name.
  EXPECT_THROW(Sprites().LoadFromResource(), std::runtime_error);
}

TEST_F(SpriteManagerTest, NoAtlasesOrABadSidecarFailsNamingIt) {
  // Without atlases every sprite would be blank: that is no game to play.
  WriteAsset("Config/readme.txt", "an assets folder without atlases");
  try {
    Sprites().LoadFromResource();
    FAIL() << "loaded no atlases without a word";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "SpriteAtlas: no atlases in " + mFolder + "/assets/SpriteAtlas");
  }

  WriteAsset("SpriteAtlas/UI.json", "{\"frames\": [1, 2]}");
  try {
    Sprites().LoadFromResource();
    FAIL() << "loaded an atlas without frames";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("UI"), std::string::npos) << e.what();
  }
}

}  // namespace
