#pragma once
// Script operations that play the part of the headless ad service, for
// scripted play ("call NAME [ARG]"):
//   Ads.Auto 1|0      every load filled and every video watched at once, or not
//   Ads.Load 1|0      the waiting load request is loaded, or fails
//   Ads.Watch 1|0     the video showing is watched to the end, or closed early
//   Ads.PlayFail      the video showing fails to play
//   Ads.Show          AdsManager.ShowRewardAd, as a rewarded button would
// The service's reports are handled at the next frame, as on a phone.
class AdsScriptCalls {
 public:
  static void Register();
};
