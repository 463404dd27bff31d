#pragma once
// The device under SDL: the language from SDL's preferred locales (an
// override such as --lang wins), vibration through the first haptic device
// that has a rumble (logged where there is none), links through the system's
// browser. The identifier is kept in the data folder as the headless device
// keeps it.
#include <string>

#include "engine/services/HeadlessDevice.h"

struct _SDL_Haptic;
struct SDL_Locale;

namespace engine {

class SdlDevice : public HeadlessDevice {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  // The override if set; else SDL's first preferred locale; else what the
  // headless device reads from the environment.
  std::string SystemLanguage() const override;
  void SetLanguageOverride(const std::string& rTag) override;
  void Vibrate() override;
  void OpenURL(const std::string& rUrl) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& rText) override;

  bool HasRumble() const { return mHaptic != nullptr; }
  // Reads SDL's locales again at the next SystemLanguage (the system's
  // language changed); they are read once otherwise, as drawing asks every frame.
  void RefreshLocale() { mLocaleRead = false; }

  // The first entry of SDL's locale list as a tag: {"zh", "TW"} -> "zh-TW";
  // "" when the list is missing or empty.
  static std::string TagFromLocales(const SDL_Locale* pLocales);

 private:
  std::string mOverride;
  mutable std::string mLocaleTag;
  mutable bool mLocaleRead = false;
  _SDL_Haptic* mHaptic = nullptr;
  bool mNoRumbleLogged = false;
};

}  // namespace engine
