#pragma once
// The game's synthesised sound items and music, handed to the SDL audio
// manager to be made one at a time between frames (the window and the
// browser alike).
namespace engine {
class SdlAudio;
}

class SoundBank {
 public:
  static void Register(engine::SdlAudio& rAudio);
};
