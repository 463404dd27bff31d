#include "engine/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Effects sit a little below full scale, so that a few loud ones at once
// seldom need the limiter.
constexpr float kEffectsVolume = 0.8f;
// The limiter holds the mix under this level.
constexpr float kCeiling = 0.95f;

int MixVolume(float rGain) {
  return std::clamp(static_cast<int>(std::lround(rGain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool Busy(int nChannel) { return Mix_Playing(nChannel) != 0; }

std::unique_ptr<Mix_Chunk> ChunkOf(std::vector<float>& rPcm) {
  auto chunk = std::make_unique<Mix_Chunk>();
  chunk->allocated = 0;  // the buffer is ours
  chunk->abuf = reinterpret_cast<Uint8*>(rPcm.data());
  chunk->alen = static_cast<Uint32>(rPcm.size() * sizeof(float));
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

// The mix is in floats, which SDL adds up without clamping, so this last
// step can bring peaks down smoothly instead of letting the device clip
// them: the gain drops at once to what the loudest sample needs and
// recovers over about a tenth of a second. Runs on the audio thread.
void Limit(void* pGain, Uint8* pStream, int nBytes) {
  float& gain = *static_cast<float*>(pGain);
  auto* samples = reinterpret_cast<float*>(pStream);
  const size_t frames = static_cast<size_t>(nBytes) / (2 * sizeof(float));
  const float release = 1.0f / (0.025f * SdlAudio::kSampleRate);  // time constant: 98% back after 0.1 s
  for (size_t i = 0; i < frames; ++i) {
    float& left = samples[2 * i];
    float& right = samples[2 * i + 1];
    float level = std::max(std::fabs(left), std::fabs(right));
    gain = std::min(1.0f, gain + (1.0f - gain) * release);
    if (level * gain > kCeiling) gain = kCeiling / level;
    left *= gain;
    right *= gain;
  }
}

}  // namespace

SdlAudio::SdlAudio() : mRandom(SDL_GetPerformanceCounter()) {
  const char* driver = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    driver = SDL_GetCurrentAudioDriver();
    // The dummy driver plays into nothing: no reason to synthesise or mix.
    if (driver && std::strcmp(driver, "dummy") != 0 &&
        Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) == 0) {
      mOpen = true;
      Mix_AllocateChannels(kChannels);
      Mix_ReserveChannels(1);
      Mix_SetPostMix(Limit, &mLimiterGain);
    }
  }
  if (!mOpen) {
    Log::Info("Audio: no device, running silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

SdlAudio::~SdlAudio() {
  if (mOpen) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::AddItem(const std::string& rName, VariantMaker rMake, float rGain, int nVoiceLimit) {
  if (!mItems.count(rName)) mOrder.push_back(rName);
  Item& item = mItems[rName];
  item = Item{};
  item.Make = std::move(rMake);
  item.Gain = rGain;
  item.VoiceLimit = std::max(nVoiceLimit, 1);
}

void SdlAudio::SetMusic(MusicMaker rMake) {
  if (mOpen) Mix_HaltChannel(0);
  mMakeMusic = std::move(rMake);
  mMusic.reset();
  mMusicPcm.clear();
  mMusicPlaying = false;
}

std::vector<float> SdlAudio::ToDevice(const Samples& rSamples) {
  std::vector<float> pcm(rSamples.size() * 2);
  for (size_t i = 0; i < rSamples.size(); ++i) pcm[2 * i] = pcm[2 * i + 1] = std::clamp(rSamples[i], -1.0f, 1.0f);
  return pcm;
}

bool SdlAudio::LoadNext() {
  if (!mOpen) return false;
  for (const std::string& name : mOrder) {
    Item& item = mItems[name];
    if (item.Made) continue;
    item.Made = true;
    for (const Samples& variant : item.Make()) {
      if (!variant.empty()) item.Pcm.push_back(ToDevice(variant));
    }
    for (auto& pcm : item.Pcm) item.Chunks.push_back(ChunkOf(pcm));
    return true;
  }
  if (mMakeMusic && !mMusic) {
    mMusicPcm = ToDevice(mMakeMusic());
    if (!mMusicPcm.empty()) mMusic = ChunkOf(mMusicPcm);
    UpdateMusic();
    return true;
  }
  return false;
}

void SdlAudio::Play(const std::string& rName) {
  NotifyPlay(rName, mSoundMuted);
  auto it = mItems.find(rName);
  if (it == mItems.end()) {
    if (std::find(mUnknownLogged.begin(), mUnknownLogged.end(), rName) == mUnknownLogged.end()) {
      mUnknownLogged.push_back(rName);
      Log::Info("Audio: no sound item " + rName);
    }
    return;
  }
  Item& item = it->second;
  if (!mOpen || mSoundMuted || mPaused || item.Chunks.empty()) return;
  int channel = mVoices.Claim(rName, item.VoiceLimit, Time::Frame(), Busy);
  if (channel < 0) {
    ++mRefused;
    return;
  }
  size_t variant = static_cast<size_t>(mRandom.Range(0, static_cast<int>(item.Chunks.size())));
  Mix_Volume(channel, MixVolume(item.Gain * kEffectsVolume));
  if (Mix_PlayChannel(channel, item.Chunks[variant].get(), 0) < 0) {
    ++mRefused;
    return;
  }
  ++mStarted;
}

void SdlAudio::UpdateMusic() {
  if (!mOpen || !mMusic) return;
  bool wanted = mMusicEnabled && !mPaused && !mMusicHeld;
  if (wanted && !mMusicPlaying) {
    Mix_Volume(0, MIX_MAX_VOLUME);
    Mix_PlayChannel(0, mMusic.get(), -1);
    mMusicPlaying = true;
  } else if (wanted) {
    Mix_Resume(0);
  } else if (mMusicPlaying) {
    Mix_Pause(0);  // keeps its place for when the switch goes back on
  }
}

void SdlAudio::SetMusicHeld(bool bValue) {
  mMusicHeld = bValue;
  UpdateMusic();
}

void SdlAudio::SetMusicEnabled(bool bValue) {
  mMusicEnabled = bValue;
  UpdateMusic();
}

void SdlAudio::SetSoundMuted(bool bValue) {
  mSoundMuted = bValue;
  if (bValue && mOpen) {
    for (int channel = 1; channel < kChannels; ++channel) Mix_FadeOutChannel(channel, 30);
  }
}

void SdlAudio::SetPaused(bool bValue) {
  if (mPaused == bValue || !mOpen) {
    mPaused = bValue;
    return;
  }
  mPaused = bValue;
  for (int channel = 1; channel < kChannels; ++channel) {
    if (bValue)
      Mix_Pause(channel);
    else
      Mix_Resume(channel);
  }
  UpdateMusic();
}

}  // namespace engine
