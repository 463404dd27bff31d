#include "engine/services/HeadlessAudio.h"

namespace engine {

void HeadlessAudio::Play(const std::string& rName) {
  if (!mSoundMuted) mPlayed.push_back(rName);
  NotifyPlay(rName, mSoundMuted);
}

void HeadlessAudio::SetMusicEnabled(bool bValue) { mMusicEnabled = bValue; }

bool HeadlessAudio::MusicEnabled() const { return mMusicEnabled; }

void HeadlessAudio::SetSoundMuted(bool bValue) { mSoundMuted = bValue; }

bool HeadlessAudio::SoundMuted() const { return mSoundMuted; }

const std::vector<std::string>& HeadlessAudio::Played() const { return mPlayed; }

void HeadlessAudio::ClearPlayed() { mPlayed.clear(); }

}  // namespace engine
