/*
 * Registers the Ads operations for scripted play: most act as the headless ad service, while
 * Ads.Show goes through the manager. The manager and its service are looked up when an operation
 * runs, not at registration, so Register itself needs no scene and a service set later is still
 * found.
 */
#include "game/services/AdsScriptCalls.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/core/ScriptCalls.h"
#include "game/services/AdsManager.h"
#include "game/services/HeadlessAdService.h"

namespace {

AdsManager& Manager() {
  if (!AdsManager::Instance) throw std::logic_error("the scene has no AdsManager");
  return *AdsManager::Instance;
}

// The cast fails for any other implementation, so the operations that use this throw
// std::logic_error there. Ads.Show does not come through here and works with whichever service is
// set.
HeadlessAdService& Service() {
  auto* service = dynamic_cast<HeadlessAdService*>(&Manager().Service());
  if (!service) throw std::logic_error("the ad service is not the headless one");
  return *service;
}

// A script that answers what nobody asked gets a line saying so, not silence.
void Answered(bool bDone, const char* pWhat) {
  if (!bDone) engine::Log::Info(std::string("Ad service (headless): ") + pWhat);
}

}  // namespace

void AdsScriptCalls::Register() {
  ScriptCalls::Add("Ads.Auto", {true, [](int nOn) { Service().SetAutoPlay(nOn != 0); }});
  ScriptCalls::Add("Ads.Load", {true, [](int nLoaded) {
                                  Answered(Service().AnswerLoad(nLoaded != 0), "no load request is waiting");
                                }});
  ScriptCalls::Add("Ads.Watch", {true, [](int nToTheEnd) {
                                   Answered(Service().FinishVideo(nToTheEnd != 0), "no video is showing");
                                 }});
  ScriptCalls::Add("Ads.PlayFail", {false, [](int) { Answered(Service().FailPlay(), "no video is showing"); }});
  ScriptCalls::Add("Ads.Show", {false, [](int) { Manager().ShowRewardAd(); }});
}
