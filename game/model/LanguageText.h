#pragma once
// Fills the text label on its own scene object with one text of the language
// table when it starts. The text is set once and not followed afterwards.
#include "engine/scene/Component.h"

class LanguageText : public engine::Component {
 public:
  int nLanguageID = 0;

 protected:
  void Start() override;
};
