#include "engine/sdl/SdlDevice.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kRumbleStrength = 0.6f;
constexpr Uint32 kRumbleMilliseconds = 40;  // one short buzz
}  // namespace

SdlDevice::SdlDevice() {
  // A desktop usually has no haptic device; a phone or a game pad may.
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  for (int i = 0; i < SDL_NumHaptics() && !mHaptic; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      mHaptic = haptic;
    } else {
      SDL_HapticClose(haptic);
    }
  }
  if (!mHaptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

SdlDevice::~SdlDevice() {
  if (mHaptic) {
    SDL_HapticClose(mHaptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
}

std::string SdlDevice::TagFromLocales(const SDL_Locale* pLocales) {
  if (!pLocales || !pLocales->language || !*pLocales->language) return "";
  std::string tag = pLocales->language;
  if (pLocales->country && *pLocales->country) tag += std::string("-") + pLocales->country;
  return tag;
}

std::string SdlDevice::SystemLanguage() const {
  if (!mOverride.empty()) return mOverride;
  if (!mLocaleRead) {
    mLocaleRead = true;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    mLocaleTag = TagFromLocales(locales);
    SDL_free(locales);
  }
  return mLocaleTag.empty() ? HeadlessDevice::SystemLanguage() : mLocaleTag;
}

void SdlDevice::SetLanguageOverride(const std::string& rTag) {
  mOverride = rTag;
  HeadlessDevice::SetLanguageOverride(rTag);
}

void SdlDevice::Vibrate() {
  if (mHaptic && SDL_HapticRumblePlay(mHaptic, kRumbleStrength, kRumbleMilliseconds) == 0) return;
  // Counted and logged like the headless device, so a player without a
  // rumble still sees in the log that the game asked for one.
  if (!mNoRumbleLogged) {
    mNoRumbleLogged = true;
    Log::Info("Vibration: no haptic device, vibrations are only logged");
  }
  HeadlessDevice::Vibrate();
}

void SdlDevice::OpenURL(const std::string& rUrl) {
  HeadlessDevice::OpenURL(rUrl);
  if (rUrl.empty()) return;
  if (SDL_OpenURL(rUrl.c_str()) != 0) Log::Error("Cannot open the link " + rUrl + ": " + SDL_GetError());
}

std::string SdlDevice::ClipboardText() {
  char* text = SDL_GetClipboardText();  // "" when there is none, never null but on failure
  std::string copied = text ? text : "";
  SDL_free(text);
  return copied;
}

void SdlDevice::SetClipboardText(const std::string& rText) {
  if (SDL_SetClipboardText(rText.c_str()) != 0)
    Log::Error(std::string("Cannot copy to the clipboard: ") + SDL_GetError());
}

}  // namespace engine
