#pragma once
// The audio manager on SDL_mixer. Sound items are registered by name with a
// maker that synthesises their variants (mono float samples at 44100 Hz),
// a playback gain and a voice limit; the music track is registered the same
// way and loops on a channel of its own. Makers run one at a time between
// frames (LoadNext), so the first frame is not held up by synthesis.
//
// Each play picks a variant at random with the audio manager's own
// generator, never the game's shared one, so sound cannot change a replay.
// Voices are limited per item (MixerVoices) and the mix passes a limiter, so
// a hundred collisions at once neither clip nor cut other sounds off.
// With no audio device the manager runs silently: it still reports plays to
// its listeners and keeps the music switch and the mute.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/services/IAudio.h"
#include "engine/sdl/MixerVoices.h"

struct Mix_Chunk;

namespace engine {

class SdlAudio : public IAudio {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 32;  // channel 0 is the music's
  using Samples = std::vector<float>;
  using VariantMaker = std::function<std::vector<Samples>()>;
  using MusicMaker = std::function<Samples()>;

  // Opens the default audio device; without one, runs silently (logged once).
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Silent() const { return !mOpen; }
  void AddItem(const std::string& rName, VariantMaker rMake, float rGain, int nVoiceLimit);
  void SetMusic(MusicMaker rMake);
  // Makes the next registered sound that is not made yet; false when all are
  // made (at once when silent: nothing is synthesised for nobody).
  bool LoadNext();
  // Holds every channel while the app is in the background.
  void SetPaused(bool bValue);

  void Play(const std::string& rName) override;
  void SetMusicEnabled(bool bValue) override;
  bool MusicEnabled() const override { return mMusicEnabled; }
  void SetSoundMuted(bool bValue) override;
  bool SoundMuted() const override { return mSoundMuted; }
  void SetMusicHeld(bool bValue) override;
  bool MusicHeld() const override { return mMusicHeld; }

  // Plays started and refused since the start, for tests and diagnostics.
  int StartedCount() const { return mStarted; }
  int RefusedCount() const { return mRefused; }

 private:
  struct Item {
    VariantMaker Make;
    float Gain = 1;
    int VoiceLimit = 1;
    std::vector<std::vector<float>> Pcm;  // stereo, interleaved, device format
    std::vector<std::unique_ptr<Mix_Chunk>> Chunks;
    bool Made = false;
  };
  static std::vector<float> ToDevice(const Samples& rSamples);
  void UpdateMusic();

  bool mOpen = false;
  bool mMusicEnabled = true;
  bool mSoundMuted = false;
  bool mPaused = false;
  bool mMusicHeld = false;
  std::map<std::string, Item> mItems;
  std::vector<std::string> mOrder;  // registration order, for LoadNext
  MusicMaker mMakeMusic;
  std::vector<float> mMusicPcm;
  std::unique_ptr<Mix_Chunk> mMusic;
  bool mMusicPlaying = false;
  MixerVoices mVoices{1, kChannels - 1};
  Random mRandom;
  int mStarted = 0;
  int mRefused = 0;
  float mLimiterGain = 1;  // the audio thread's alone once the device is open
  std::vector<std::string> mUnknownLogged;
};

}  // namespace engine
