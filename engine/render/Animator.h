#pragma once
// A small animation controller: named triggers start short tween clips that
// move its object's local scale and position and a colour multiplier the
// front-end applies to the object's drawing (and its children's).
//
// Clips are data: tracks of keys on four channels. Scale multiplies the
// object's rest scale (x and y), the position channels add an offset to its
// rest local position, and alpha scales the colour multiplier's alpha. The
// rest values are taken when a clip first touches a channel, so an animator
// never fights code that moves its object between clips.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AnimationChannel { Scale, PositionX, PositionY, Alpha };

struct AnimationKey {
  float Time = 0;  // seconds from the clip's start
  float Value = 0;
};

struct AnimationTrack {
  AnimationChannel Channel = AnimationChannel::Scale;
  std::vector<AnimationKey> Keys;  // in time order
  bool Smooth = true;              // ease in and out between keys, else linear

  // Holds the first value before the first key and the last after the last.
  float Evaluate(float rTime) const;
};

struct AnimationClip {
  std::string Name;
  std::vector<AnimationTrack> Tracks;
  bool Loop = false;

  float Duration() const;  // the last key's time over all tracks

  // The usual interface tweens.
  static AnimationClip ScalePulse(float rDuration, float rAmount);  // 1 → 1 + amount → 1
  static AnimationClip FadeIn(float rDuration);                     // alpha 0 → 1
  static AnimationClip FadeOut(float rDuration);                    // alpha 1 → 0
  static AnimationClip Slide(Vector2 rFrom, float rDuration);       // from an offset to rest
  static AnimationClip Bounce(float rHeight, float rDuration);      // a hop and a smaller one
};

class Animator : public Component {
 public:
  // The clip a trigger plays; setting one again replaces it.
  void SetClip(const std::string& rTrigger, AnimationClip rClip);
  const AnimationClip* GetClip(const std::string& rTrigger) const;

  // Starts the trigger's clip from its beginning (restarting it if it is
  // playing); channels the new clip does not animate stay as they are. A
  // trigger without a clip is counted and otherwise ignored.
  void SetTrigger(const std::string& rTrigger);
  // Back to the initial state: the playing clip stops, every channel a clip
  // touched returns to its rest value and the colour multiplier to its
  // initial value.
  void Rebind();

  bool IsPlaying() const { return mPlaying != nullptr; }
  // The trigger whose clip is playing; empty when idle.
  const std::string& CurrentTrigger() const { return mCurrentTrigger; }
  float ClipTime() const { return mTime; }
  // Triggers set since creation, with or without a clip.
  uint64_t TriggerCount() const { return mTriggerCount; }

  Color ColorMultiplier() const { return mColor; }
  // Sets the multiplier and makes it the initial value Rebind returns to.
  void SetColorMultiplier(Color rColor);

  // An overlay shown only while one of its clips plays: hidden (alpha 0)
  // until the first trigger, its clips' alpha keys then scale a full
  // multiplier (a zero multiplier would keep it hidden for good). Its clips
  // end transparent.
  void StartHidden();

  // Advances the playing clip; the Update hook calls it with the frame time.
  void Advance(float rDeltaTime);

  // While set, looping clips (an idle pulse) play to the end of their
  // round and hold its last pose, so a screen nobody touches comes to rest
  // and costs nothing to show; once cleared they go round again.
  static bool LoopsAtRest() { return sLoopsAtRest; }
  static void SetLoopsAtRest(bool bValue) { sLoopsAtRest = bValue; }

 protected:
  void Update() override;

 private:
  void Apply(const AnimationClip& rClip, float rTime);
  void TakeRest(AnimationChannel eChannel);

  std::map<std::string, AnimationClip> mClips;
  const AnimationClip* mPlaying = nullptr;
  std::string mCurrentTrigger;
  float mTime = 0;
  uint64_t mTriggerCount = 0;
  Color mInitialColor{};
  Color mColor{};
  std::array<bool, 4> mTouched{};
  Vector3 mRestScale{1, 1, 1};
  Vector3 mRestPosition{};
  static inline bool sLoopsAtRest = false;
};

}  // namespace engine
