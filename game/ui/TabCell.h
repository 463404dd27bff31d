#pragma once
// A tab with an on look (a highlight and a caption colour) and an off look.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class TabCell : public engine::Component {
 public:
  engine::Image* OnImage = nullptr;
  engine::Text* TxName = nullptr;
  engine::Color OnColor{1, 1, 1, 1};
  engine::Color NormalColor{1, 1, 1, 1};

  bool IsOn() const { return mIsOn; }
  void SetIsOn(bool bValue) {
    mIsOn = bValue;
    SetOnState();
  }
  void SetOnState();

 private:
  bool mIsOn = false;
};
