#pragma once
// Audio without a sound device: records what would have been heard, the most
// recent plays only, so that a long headless run keeps a bounded history.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/services/IAudio.h"

namespace engine {

class HeadlessAudio : public IAudio {
 public:
  void Play(const std::string& rName) override;
  void SetMusicEnabled(bool bValue) override;
  bool MusicEnabled() const override;
  void SetSoundMuted(bool bValue) override;
  bool SoundMuted() const override;
  void SetMusicHeld(bool bValue) override { mMusicHeld = bValue; }
  bool MusicHeld() const override { return mMusicHeld; }

  static constexpr size_t kHistory = 1024;

  // The last kHistory unmuted plays since the last clear, in order.
  std::vector<std::string> Played() const;
  // Every unmuted play since the last clear, including those the history
  // has let go.
  size_t PlayedCount() const { return mPlayedCount; }
  void ClearPlayed();

 private:
  // A ring of kHistory names, overwritten in place once full: a steady run
  // reuses its slots and asks the heap for nothing.
  std::vector<std::string> mPlayed;
  size_t mNext = 0;  // the slot the next play takes once the ring is full
  size_t mPlayedCount = 0;
  bool mMusicEnabled = true;
  bool mSoundMuted = false;
  bool mMusicHeld = false;
};

}  // namespace engine
