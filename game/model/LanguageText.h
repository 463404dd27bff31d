#pragma once
// Fills the text label on its own scene object with one text of the language
// table, before the label is first drawn: when it is switched on once the
// table is loaded (a screen first shown from a timed sequence draws in that
// same frame, before any start hook), else when it starts. The text is set
// once and not followed afterwards, so code may change it.
#include "engine/scene/Component.h"

class LanguageText : public engine::Component {
 public:
  int nLanguageID = 0;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  void Fill();

  bool mFilled = false;
};
