/*
 * Hands out effect channels by checking an owner table against the caller's busy test. Owner
 * entries are not cleared when a voice ends, so a name counts only while its channel is busy.
 */
#include "engine/sdl/MixerVoices.h"

namespace engine {

int MixerVoices::Voices(const std::string& rItem, const BusyTest& rBusy) const {
  int n = 0;
  for (size_t i = 0; i < mOwners.size(); ++i) {
    if (mOwners[i].Item == rItem && rBusy(mFirst + static_cast<int>(i))) ++n;
  }
  return n;
}

int MixerVoices::Claim(const std::string& rItem, int nVoiceLimit, uint64_t nFrame, const BusyTest& rBusy) {
  if (auto last = mLastStart.find(rItem); last != mLastStart.end() && last->second == nFrame) return -1;
  int voices = 0;
  // An index into mOwners, not a channel number; the lowest idle one is taken.
  int free = -1;
  for (size_t i = 0; i < mOwners.size(); ++i) {
    int channel = mFirst + static_cast<int>(i);
    if (!rBusy(channel)) {
      if (free < 0) free = static_cast<int>(i);
      continue;
    }
    if (mOwners[i].Item == rItem) ++voices;
  }
  if (free < 0 || voices >= nVoiceLimit) return -1;
  mOwners[static_cast<size_t>(free)] = {rItem, nFrame};
  mLastStart[rItem] = nFrame;
  return mFirst + free;
}

}  // namespace engine
