#pragma once
// Hands the stored music and sound settings to the audio manager when the
// scene starts: the audio manager forgets its switches between launches,
// and without this a player who turned the music off would hear it again.
#include "engine/scene/Component.h"

class SettingsAudio : public engine::Component {
 protected:
  void Start() override;
};
