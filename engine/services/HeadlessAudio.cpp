/*
 * Play records unmuted names in a ring and then tells the listeners, so a listener reading Played
 * already finds the current one.
 */
#include "engine/services/HeadlessAudio.h"

namespace engine {

void HeadlessAudio::Play(const std::string& rName) {
  if (!mSoundMuted) {
    if (mPlayed.size() < kHistory) {
      if (mPlayed.empty()) mPlayed.reserve(kHistory);
      mPlayed.push_back(rName);
    } else {
      // The oldest name is overwritten: play 1025 lands in slot 0 and mNext becomes 1.
      mPlayed[mNext] = rName;
      mNext = (mNext + 1) % kHistory;
    }
    ++mPlayedCount;
  }
  NotifyPlay(rName, mSoundMuted);
}

void HeadlessAudio::SetMusicEnabled(bool bValue) { mMusicEnabled = bValue; }

bool HeadlessAudio::MusicEnabled() const { return mMusicEnabled; }

void HeadlessAudio::SetSoundMuted(bool bValue) { mSoundMuted = bValue; }

bool HeadlessAudio::SoundMuted() const { return mSoundMuted; }

std::vector<std::string> HeadlessAudio::Played() const {
  // Oldest first, from mNext to the end and then the start; until the ring wraps mNext is 0 and
  // the second part is empty.
  std::vector<std::string> played(mPlayed.begin() + static_cast<std::ptrdiff_t>(mNext), mPlayed.end());
  played.insert(played.end(), mPlayed.begin(), mPlayed.begin() + static_cast<std::ptrdiff_t>(mNext));
  return played;
}

void HeadlessAudio::ClearPlayed() {
  mPlayed.clear();
  mNext = 0;
  mPlayedCount = 0;
}

}  // namespace engine
