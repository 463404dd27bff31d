/*
 * Holds one owned instance of each service, made on first request unless a setter supplied one.
 */
#include "engine/services/Services.h"

#include "engine/services/HeadlessAudio.h"
#include "engine/services/HeadlessDevice.h"

namespace engine {

namespace {

struct ServiceSet {
  std::unique_ptr<IAudio> Audio;
  std::unique_ptr<IDevice> Device;
  std::unique_ptr<KeyValueStore> Store;
};

// Built at the first call, so other static objects may use the services while they are being
// constructed.
ServiceSet& Current() {
  static ServiceSet services;
  return services;
}

}  // namespace

IAudio& Services::Audio() {
  auto& audio = Current().Audio;
  if (!audio) audio = std::make_unique<HeadlessAudio>();
  return *audio;
}

// Destroys the previous service, so references from Audio() must not be kept across this call;
// after a null, the next Audio() makes a headless one.
void Services::SetAudio(std::unique_ptr<IAudio> rAudio) { Current().Audio = std::move(rAudio); }

IDevice& Services::Device() {
  auto& device = Current().Device;
  if (!device) device = std::make_unique<HeadlessDevice>();
  return *device;
}

void Services::SetDevice(std::unique_ptr<IDevice> rDevice) { Current().Device = std::move(rDevice); }

KeyValueStore& Services::Store() {
  auto& store = Current().Store;
  if (!store) store = std::make_unique<KeyValueStore>(KeyValueStore::DefaultPath());
  return *store;
}

void Services::SetStore(std::unique_ptr<KeyValueStore> rStore) { Current().Store = std::move(rStore); }

// Destroys all three services; each is made anew when next asked for.
void Services::Reset() { Current() = ServiceSet{}; }

}  // namespace engine
