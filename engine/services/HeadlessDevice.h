#pragma once
// The device on a desktop or a test machine: language from the environment,
// an identifier kept in the data folder, vibrations and links only logged.
#include <optional>
#include <string>
#include <vector>

#include "engine/services/IDevice.h"

namespace engine {

class HeadlessDevice : public IDevice {
 public:
  // The override if set; else $DROPGAME_LANG; else the POSIX locale from
  // $LC_ALL, $LC_MESSAGES or $LANG as a tag.
  std::string SystemLanguage() const override;
  void SetLanguageOverride(const std::string& rTag) override;
  // 32 lower-case hex digits, made once from /dev/urandom and kept in
  // Paths::DataFolder() + "/device_id".
  std::string UniqueIdentifier() override;
  void Vibrate() override;
  // True unless told otherwise (tests of a device without vibration).
  bool CanVibrate() const override { return mCanVibrate; }
  void SetCanVibrate(bool bValue) { mCanVibrate = bValue; }
  // False unless told otherwise.
  bool PrefersReducedMotion() const override { return mReducedMotion; }
  void SetPrefersReducedMotion(bool bValue) { mReducedMotion = bValue; }
  void OpenURL(const std::string& rUrl) override;
  // A clipboard of its own, in memory.
  std::string ClipboardText() override { return mClipboard; }
  void SetClipboardText(const std::string& rText) override { mClipboard = rText; }
  // False unless told otherwise (tests of a browser that offers to install);
  // an install is counted, and offered no more.
  bool CanInstall() const override { return mCanInstall; }
  void SetCanInstall(bool bValue) { mCanInstall = bValue; }
  void Install() override {
    ++mInstallCount;
    mCanInstall = false;
  }
  int InstallCount() const { return mInstallCount; }
  // The day told by SetToday, else $DROPGAME_DATE (YYYY-MM-DD: screenshots
  // and harnesses of a given day), else the machine's clock.
  int Today() const override;
  void SetToday(int nDay) { mToday = nDay; }

  int VibrateCount() const;
  const std::vector<std::string>& OpenedUrls() const;

  // "de_DE.UTF-8" -> "de-DE", "zh_TW" -> "zh-TW"; "C", "POSIX" and "" -> "en".
  static std::string TagFromLocale(const std::string& rLocale);

 private:
  std::string mLanguageOverride;
  std::string mUniqueIdentifier;
  int mVibrateCount = 0;
  bool mCanVibrate = true;
  bool mReducedMotion = false;
  bool mCanInstall = false;
  int mInstallCount = 0;
  std::vector<std::string> mOpenedUrls;
  std::string mClipboard;
  std::optional<int> mToday;
};

}  // namespace engine
