#pragma once
// One switch of the settings screen, drawn in its on or off colour: the
// background, the icon and the caption are tinted alike.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class SetCell : public engine::Component {
 public:
  static constexpr engine::Color kOnColor = engine::Color::FromBytes(255, 109, 109);
  static constexpr engine::Color kOffColor = engine::Color::FromBytes(45, 76, 118);

  engine::Image* ImgBg = nullptr;
  engine::Image* ImgIcon = nullptr;
  engine::Text* TxSet = nullptr;

  void SetEnable();
  void SetDisable();

 private:
  void Tint(engine::Color rColor);
};
