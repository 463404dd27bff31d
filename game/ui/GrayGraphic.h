#pragma once
// Switches an interface image between its own look and grey. Nothing
// greys it at creation: it keeps the scene's look until IsGray is written.
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

class GrayGraphic : public engine::Component {
 public:
  // The grey material is the image's greyscale drawing.
  engine::Image* ImgGraphic = nullptr;

  bool IsGray() const { return mIsGray; }
  void SetIsGray(bool bValue) {
    mIsGray = bValue;
    UpdateGray();
  }
  void UpdateGray();

 private:
  bool mIsGray = true;
};
