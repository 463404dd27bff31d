#pragma once
// The game's sound bank: every effect and the background music, synthesised
// at start-up instead of loaded from files.
#include <string>
#include <vector>

struct SoundClip {
  std::vector<float> Samples;  // mono, 44100 Hz, values in [-1, 1]
};

class GameSounds {
 public:
  static constexpr int kSampleRate = 44100;

  // The thirteen sound items, in a fixed order.
  static const std::vector<std::string>& ItemNames();
  // Variants of one item; a player picks one at random per play so repeated
  // sounds do not drone. An unknown name gives no variants.
  static std::vector<SoundClip> MakeItem(const std::string& rName);
  // The background track; its end runs straight on into its start.
  static SoundClip MakeMusic();
  // Playback gain that makes the items sit well together; 0 for an unknown name.
  static float ItemGain(const std::string& rName);
  // How loud a sound is: the RMS of its loudest 50 ms (a short sound counts
  // over the whole window), as sox's "RMS Pk" reads it.
  static float Loudness(const std::vector<float>& rSamples);
  // Most voices of one item that should sound at once; 0 for an unknown name.
  static int ItemVoiceLimit(const std::string& rName);
};
