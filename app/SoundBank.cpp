/*
 * Registers each sound item as a function that synthesises its variants when called, with gain and
 * voice limit looked up at once; the music gets a function too.
 */
#include "app/SoundBank.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/SdlAudio.h"
#include "game/audio/GameSounds.h"

void SoundBank::Register(engine::SdlAudio& rAudio) {
  for (const std::string& name : GameSounds::ItemNames()) {
    // The maker captures its own copy of the name, as the loop's reference may be gone when it
    // runs.
    rAudio.AddItem(
        name,
        [name] {
          std::vector<engine::SdlAudio::Samples> variants;
          // Only the samples are kept, moved out of the temporary clips rather than copied.
          for (SoundClip& clip : GameSounds::MakeItem(name)) variants.push_back(std::move(clip.Samples));
          return variants;
        },
        GameSounds::ItemGain(name), GameSounds::ItemVoiceLimit(name));
  }
  rAudio.SetMusic([] { return GameSounds::MakeMusic().Samples; });
}
