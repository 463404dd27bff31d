#pragma once
// Audio without a sound device: records what would have been heard.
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

  // The unmuted plays, in order.
  const std::vector<std::string>& Played() const;
  void ClearPlayed();

 private:
  std::vector<std::string> mPlayed;
  bool mMusicEnabled = true;
  bool mSoundMuted = false;
};

}  // namespace engine
