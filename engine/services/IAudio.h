#pragma once
// The audio manager: plays named sound items ("Shot", "Collide", ...).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class IAudio {
 public:
  virtual ~IAudio() = default;
  virtual void Play(const std::string& rName) = 0;
  virtual void SetMusicEnabled(bool bValue) = 0;  // the music switch
  virtual bool MusicEnabled() const = 0;
  virtual void SetSoundMuted(bool bValue) = 0;  // the sound-effects mute
  virtual bool SoundMuted() const = 0;
  // Holds the music where it is while something stands in front of the game
  // (a video over a paused scene); it goes on from there when let go.
  virtual void SetMusicHeld(bool bValue) = 0;
  virtual bool MusicHeld() const = 0;

  // Observers of every Play call (scripted play prints them as events);
  // muted plays are still reported, with bMuted true. A listener may add or
  // remove listeners while it is called.
  using PlayListener = std::function<void(const std::string& rName, bool bMuted)>;
  int AddPlayListener(PlayListener l) {
    mListeners.emplace_back(mNextListenerId, std::move(l));
    return mNextListenerId++;
  }
  void RemovePlayListener(int nId) {
    for (auto it = mListeners.begin(); it != mListeners.end(); ++it) {
      if (it->first == nId) {
        mListeners.erase(it);
        return;
      }
    }
  }

 protected:
  // Implementations call this in Play.
  void NotifyPlay(const std::string& rName, bool bMuted) {
    std::vector<std::pair<int, PlayListener>> listeners = mListeners;
    for (const auto& entry : listeners) entry.second(rName, bMuted);
  }

 private:
  std::vector<std::pair<int, PlayListener>> mListeners;
  int mNextListenerId = 1;
};

}  // namespace engine
