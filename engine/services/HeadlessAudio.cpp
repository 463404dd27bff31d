#include "engine/services/HeadlessAudio.h"

namespace engine {

void HeadlessAudio::Play(const std::string& rName) {
  if (!mSoundMuted) {
    if (mPlayed.size() == kHistory) mPlayed.pop_front();
    mPlayed.push_back(rName);
    ++mPlayedCount;
  }
  NotifyPlay(rName, mSoundMuted);
}

void HeadlessAudio::SetMusicEnabled(bool bValue) { mMusicEnabled = bValue; }

bool HeadlessAudio::MusicEnabled() const { return mMusicEnabled; }

void HeadlessAudio::SetSoundMuted(bool bValue) { mSoundMuted = bValue; }

bool HeadlessAudio::SoundMuted() const { return mSoundMuted; }

std::vector<std::string> HeadlessAudio::Played() const { return {mPlayed.begin(), mPlayed.end()}; }

void HeadlessAudio::ClearPlayed() {
  mPlayed.clear();
  mPlayedCount = 0;
}

}  // namespace engine
