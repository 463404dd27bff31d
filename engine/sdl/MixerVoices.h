#pragma once
// Which mixer channel a new sound effect may take. Many sounds at once must
// neither clip nor cut each other off, so a new voice of an item is refused
// (never stolen from another sound) when:
//   - the item already sounds its voice limit of times,
//   - the item already started in this frame (identical starts only add up
//     to a louder, clipping copy of the same sound),
//   - or every channel is busy.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class MixerVoices {
 public:
  using BusyTest = std::function<bool(int nChannel)>;

  // Channels nFirst to nFirst + nCount - 1 carry effects.
  MixerVoices(int nFirst, int nCount) : mFirst(nFirst), mOwners(static_cast<size_t>(nCount)) {}

  // The channel for a new voice of rItem, or -1. rBusy tells whether a
  // channel is still playing.
  int Claim(const std::string& rItem, int nVoiceLimit, uint64_t nFrame, const BusyTest& rBusy);
  // Voices of rItem still playing.
  int Voices(const std::string& rItem, const BusyTest& rBusy) const;

 private:
  struct Owner {
    std::string Item;
    uint64_t Frame = 0;
  };
  int mFirst;
  std::vector<Owner> mOwners;
  // The frame of each item's latest start, kept apart from the channels: a
  // short voice may end, and its channel go to another item, within a frame.
  std::map<std::string, uint64_t> mLastStart;
};

}  // namespace engine
