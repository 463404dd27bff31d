#pragma once
// The desktop's stand-in for a rewarded video: a full-screen panel on the
// interface canvas that counts down the video's seconds of game time, with a
// close button from the start. Once the count is over the reward is earned;
// closing before that closes the video early. Like a real video it stands in
// front of the whole game: it draws over everything (effects and the pointer
// mark included), takes every press, and the scene is paused (game time,
// physics, effects, the music) until it closes and destroys itself.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class AdVideoOverlay : public engine::Component {
 public:
  // Builds the panel on a canvas of its own over every other, scaled as
  // rCanvas (the interface's) is, and pauses rCanvas's scene.
  static AdVideoOverlay& Show(engine::GameObject& rCanvas, double rSeconds, std::function<void()> rOnWatched,
                              std::function<void(bool bWatched)> rOnClosed);

  bool Watched() const { return mWatched; }
  int SecondsLeft() const;
  // What the close button does; a second call does nothing.
  void Close();

  engine::Text* TxCountdown = nullptr;

  // Above every canvas of the game.
  static constexpr int kSortingOrder = 10000;

 protected:
  void Update() override;
  bool UpdatesWhilePaused() const override { return true; }
  // Gone some other way (its scene closing): the video counts as closed.
  void OnDestroy() override;

 private:
  void Refresh();
  void SetGamePaused(bool bValue);

  std::function<void()> mOnWatched;
  std::function<void(bool)> mOnClosed;
  long long mFramesLeft = 0;
  bool mWatched = false;
  bool mClosed = false;
};
