#pragma once
// The engine's service locator. Until something else is set, the services
// are the headless implementations.
#include <memory>

#include "engine/services/IAudio.h"
#include "engine/services/IDevice.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

class Services {
 public:
  static IAudio& Audio();
  static void SetAudio(std::unique_ptr<IAudio> rAudio);
  static IDevice& Device();
  static void SetDevice(std::unique_ptr<IDevice> rDevice);
  // Opened at KeyValueStore::DefaultPath() on first use.
  static KeyValueStore& Store();
  static void SetStore(std::unique_ptr<KeyValueStore> rStore);
  // Back to fresh headless defaults (tests); the store becomes unset again.
  static void Reset();
};

}  // namespace engine
