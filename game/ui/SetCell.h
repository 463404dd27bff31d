#pragma once
// One switch of the settings screen, drawn in its on or off colour: the
// background, the icon and the caption are tinted alike. A switch at the
// row's end says the same by its shape, for players who cannot tell the
// colours apart: the knob right with a check when on, left with a cross
// when off.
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
  engine::Image* ImgSwitch = nullptr;

  static constexpr const char* kSwitchOn = "switch_on";
  static constexpr const char* kSwitchOff = "switch_off";

  void SetEnable();
  void SetDisable();

 private:
  void Draw(engine::Color rColor, const char* pSwitch);
};
