#pragma once
// What the game asks of the phone it runs on.
#include <string>

namespace engine {

class IDevice {
 public:
  virtual ~IDevice() = default;
  // A BCP 47 tag such as "en-US", "zh-Hant-TW", "zh-CN", "de".
  virtual std::string SystemLanguage() const = 0;
  virtual void SetLanguageOverride(const std::string& rTag) = 0;  // "" clears it
  virtual std::string UniqueIdentifier() = 0;                     // stable per device
  virtual void Vibrate() = 0;                                     // one short vibration
  virtual bool CanVibrate() const = 0;  // false where there is nothing to vibrate (most desktop browsers)
  // The player asked the system for less motion (a browser's prefers-reduced-motion).
  virtual bool PrefersReducedMotion() const = 0;
  virtual void OpenURL(const std::string& rUrl) = 0;
  // The text the player copied ("" when none), and copying one.
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& rText) = 0;
  // The browser offers to install the game as an app (its own prompt, kept
  // for a tap); false everywhere else, and once that prompt was shown.
  virtual bool CanInstall() const = 0;
  // Shows that prompt; called from a tap (the browser allows it only then).
  virtual void Install() = 0;
  // Today's date on the device's clock, in its time zone, as a day number
  // (engine::Date): what picks the daily board.
  virtual int Today() const = 0;
};

}  // namespace engine
