#pragma once
// The desktop's stand-in for a rewarded video: a full-screen panel on the
// interface canvas that counts down the video's seconds of game time, with a
// close button from the start. Once the count is over the reward is earned;
// closing before that closes the video early. The panel catches every press
// on it, so screens beneath do not react, and destroys itself when closed.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class AdVideoOverlay : public engine::Component {
 public:
  // Builds the panel as the last (top-most) child of rCanvas.
  static AdVideoOverlay& Show(engine::GameObject& rCanvas, double rSeconds, std::function<void()> rOnWatched,
                              std::function<void(bool bWatched)> rOnClosed);

  bool Watched() const { return mWatched; }
  int SecondsLeft() const;
  // What the close button does; a second call does nothing.
  void Close();

  engine::Text* TxCountdown = nullptr;

 protected:
  void Update() override;
  // Gone some other way (its scene closing): the video counts as closed.
  void OnDestroy() override;

 private:
  void Refresh();

  std::function<void()> mOnWatched;
  std::function<void(bool)> mOnClosed;
  long long mFramesLeft = 0;
  bool mWatched = false;
  bool mClosed = false;
};
