/*
 * Plays keyframe clips on an object's local transform and colour multiplier. SetTrigger finds the
 * clip, records the rest value of each channel it uses and shows the first pose; Update then moves
 * time on through Advance, which evaluates the tracks and applies them relative to rest. Rest
 * values stay fixed from a channel's first use until Rebind, across any clips in between. The
 * playing clip is a pointer into mClips, so a clip may only be replaced through SetClip, which
 * stops it first.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// The channel's enum value is its slot in mTouched, which has four; a new channel needs a larger
// array.
size_t Index(AnimationChannel eChannel) { return static_cast<size_t>(eChannel); }

AnimationTrack MakeTrack(AnimationChannel eChannel, std::vector<AnimationKey> rKeys, bool bSmooth = true) {
  AnimationTrack track;
  track.Channel = eChannel;
  track.Keys = std::move(rKeys);
  track.Smooth = bSmooth;
  return track;
}

AnimationClip MakeClip(const char* rName, std::vector<AnimationTrack> rTracks) {
  AnimationClip clip;
  clip.Name = rName;
  clip.Tracks = std::move(rTracks);
  return clip;
}

}  // namespace

float AnimationTrack::Evaluate(float rTime) const {
  if (Keys.empty()) return 0;
  if (rTime <= Keys.front().Time) return Keys.front().Value;
  for (size_t i = 1; i < Keys.size(); ++i) {
    const AnimationKey& a = Keys[i - 1];
    const AnimationKey& b = Keys[i];
    // The first key not earlier than rTime closes the span, so keys must be in ascending order.
    // Two keys at the same time make a jump: the first one's value holds up to and including that
    // moment, the second one's after it.
    if (rTime > b.Time) continue;
    float span = b.Time - a.Time;
    float u = span > 0 ? (rTime - a.Time) / span : 1.0f;
    // Eases both ends of the span: a quarter of the way, u goes from 0.25 to 0.0625 * 2.5 = 0.156,
    // while the middle stays at 0.5.
    if (Smooth) u = u * u * (3 - 2 * u);
    return a.Value + (b.Value - a.Value) * u;
  }
  return Keys.back().Value;
}

float AnimationClip::Duration() const {
  float duration = 0;
  for (const AnimationTrack& t : Tracks) {
    if (!t.Keys.empty()) duration = std::max(duration, t.Keys.back().Time);
  }
  return duration;
}

AnimationClip AnimationClip::ScalePulse(float rDuration, float rAmount) {
  return MakeClip("ScalePulse",
                  {MakeTrack(AnimationChannel::Scale, {{0, 1}, {rDuration * 0.5f, 1 + rAmount}, {rDuration, 1}})});
}

AnimationClip AnimationClip::FadeIn(float rDuration) {
  return MakeClip("FadeIn", {MakeTrack(AnimationChannel::Alpha, {{0, 0}, {rDuration, 1}})});
}

AnimationClip AnimationClip::FadeOut(float rDuration) {
  return MakeClip("FadeOut", {MakeTrack(AnimationChannel::Alpha, {{0, 1}, {rDuration, 0}})});
}

// The keys are offsets that end at 0, so the object lands on its rest position wherever that is.
AnimationClip AnimationClip::Slide(Vector2 rFrom, float rDuration) {
  return MakeClip("Slide", {MakeTrack(AnimationChannel::PositionX, {{0, rFrom.x}, {rDuration, 0}}),
                            MakeTrack(AnimationChannel::PositionY, {{0, rFrom.y}, {rDuration, 0}})});
}

// Bounce(10, 1) rises to 10 at 0.3 s, lands at 0.6 s, hops to 3 at 0.8 s and is back at rest at 1
// s.
AnimationClip AnimationClip::Bounce(float rHeight, float rDuration) {
  float d = rDuration;
  return MakeClip("Bounce",
                  {MakeTrack(AnimationChannel::PositionY,
                             {{0, 0}, {d * 0.3f, rHeight}, {d * 0.6f, 0}, {d * 0.8f, rHeight * 0.3f}, {d, 0}})});
}

void Animator::SetClip(const std::string& rTrigger, AnimationClip rClip) {
  if (mPlaying && mCurrentTrigger == rTrigger) Rebind();  // the old clip's storage goes away
  // std::map does not move its elements, so adding clips for other triggers leaves mPlaying valid.
  mClips[rTrigger] = std::move(rClip);
}

const AnimationClip* Animator::GetClip(const std::string& rTrigger) const {
  auto it = mClips.find(rTrigger);
  return it == mClips.end() ? nullptr : &it->second;
}

void Animator::StartHidden() {
  SetColorMultiplier({1, 1, 1, 1});
  // A single key at time 0 makes a clip of zero length: SetTrigger applies alpha 0 at once, and
  // the next Advance ends the clip with the alpha still 0.
  SetClip("hidden", MakeClip("hidden", {MakeTrack(AnimationChannel::Alpha, {{0, 0}})}));
  SetTrigger("hidden");
}

void Animator::SetColorMultiplier(Color rColor) {
  mColor = rColor;
  mInitialColor = rColor;
}

void Animator::SetTrigger(const std::string& rTrigger) {
  ++mTriggerCount;
  const AnimationClip* clip = GetClip(rTrigger);
  if (!clip) return;
  // Must come before Apply, which works from the rest values. Channels already touched keep
  // theirs, so restarting a pulse at scale 1.2 does not make 1.2 the new rest.
  for (const AnimationTrack& t : clip->Tracks) TakeRest(t.Channel);
  mPlaying = clip;
  mCurrentTrigger = rTrigger;
  mTime = 0;
  Apply(*clip, 0);  // the first pose shows at once, not a frame late
}

void Animator::Rebind() {
  Transform& t = GetTransform();
  if (mTouched[Index(AnimationChannel::Scale)]) t.SetLocalScale(mRestScale);
  // The axes are restored separately, so an axis no clip has touched stays where other code put
  // it.
  if (mTouched[Index(AnimationChannel::PositionX)] || mTouched[Index(AnimationChannel::PositionY)]) {
    Vector3 p = t.LocalPosition();
    if (mTouched[Index(AnimationChannel::PositionX)]) p.x = mRestPosition.x;
    if (mTouched[Index(AnimationChannel::PositionY)]) p.y = mRestPosition.y;
    t.SetLocalPosition(p);
  }
  // Lets the next clip take fresh rest values from wherever the object is then.
  mTouched.fill(false);
  mColor = mInitialColor;
  mPlaying = nullptr;
  mCurrentTrigger.clear();
  mTime = 0;
}

void Animator::Advance(float rDeltaTime) {
  if (!mPlaying) return;
  float duration = mPlaying->Duration();
  const bool resting = mPlaying->Loop && sLoopsAtRest;
  if (resting && mTime >= duration) return;  // held, and left untouched
  mTime += rDeltaTime;
  if (mTime < duration) {
    Apply(*mPlaying, mTime);
    return;
  }
  if (resting) {
    // Time is pinned to the end, so when the rest setting is cleared the next Advance wraps and
    // the loop carries on from its start.
    mTime = duration;
    Apply(*mPlaying, duration);
    return;
  }
  if (mPlaying->Loop && duration > 0) {
    // Keeps the overshoot so that the loop does not drift: 1.03 s into a 1 s clip becomes 0.03 s.
    // A looping clip of zero length has nothing to wrap and ends below like any other.
    mTime = std::fmod(mTime, duration);
    Apply(*mPlaying, mTime);
    return;
  }
  // The step usually overshoots the last key, so the final pose is applied exactly; a fade out
  // really reaches 0.
  Apply(*mPlaying, duration);
  mPlaying = nullptr;
  mCurrentTrigger.clear();
}

void Animator::Update() { Advance(Time::kDeltaTime); }

void Animator::TakeRest(AnimationChannel eChannel) {
  bool& touched = mTouched[Index(eChannel)];
  if (touched) return;
  // Alpha has only its flag set here, because its rest value is mInitialColor.
  touched = true;
  const Transform& t = GetTransform();
  if (eChannel == AnimationChannel::Scale) mRestScale = t.LocalScale();
  if (eChannel == AnimationChannel::PositionX) mRestPosition.x = t.LocalPosition().x;
  if (eChannel == AnimationChannel::PositionY) mRestPosition.y = t.LocalPosition().y;
}

void Animator::Apply(const AnimationClip& rClip, float rTime) {
  Transform& t = GetTransform();
  for (const AnimationTrack& track : rClip.Tracks) {
    float v = track.Evaluate(rTime);
    switch (track.Channel) {
      case AnimationChannel::Scale:
        t.SetLocalScale({mRestScale.x * v, mRestScale.y * v, mRestScale.z});
        break;
      case AnimationChannel::PositionX: {
        // The position is read back for each track, so an X and a Y track in the same clip do not
        // undo each other.
        Vector3 p = t.LocalPosition();
        t.SetLocalPosition({mRestPosition.x + v, p.y, p.z});
        break;
      }
      case AnimationChannel::PositionY: {
        Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, mRestPosition.y + v, p.z});
        break;
      }
      case AnimationChannel::Alpha:
        // Scaled from the initial alpha rather than the current one, so frames do not compound:
        // 0.8 with a key value of 0.5 gives 0.4 each time.
        mColor.a = mInitialColor.a * v;
        break;
    }
  }
}

}  // namespace engine
