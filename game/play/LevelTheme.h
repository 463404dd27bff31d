#pragma once
// The look of each group of eight levels: a backdrop, the colour of the
// walls and the bucket. Kept on the backdrop: when a new level has been made (under the
// opaque transition cover) the backdrop and the cover take its group's look.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine
class Level;

class LevelTheme : public engine::Component {
 public:
  struct Look {
    const char* Name;      // for people
    const char* Backdrop;  // sprite of the "Background" atlas
    engine::Color Walls;   // tint of the walls' pale material
    const char* Bucket;    // the target box's sprite, of the "Board" atlas
  };
  static constexpr int kLevelsPerGroup = 8;
  static const Look& ForLevel(int nLevel);

  engine::SpriteRenderer* Backdrop = nullptr;
  engine::Image* Cover = nullptr;  // the transition cover, which shows the backdrop

 protected:
  void Update() override;

 private:
  const Level* mShownFor = nullptr;
  const Look* mShown = nullptr;
};
