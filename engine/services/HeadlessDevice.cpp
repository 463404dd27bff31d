/*
 * Answers the game's device questions on a machine that is no phone, from values set by the
 * caller, then the environment, then a default. Vibrations and links are counted or listed as well
 * as logged, so a test can check them afterwards. The identifier is settled on first request and
 * held in memory from then on; the date and language are worked out anew at each call.
 */
#include "engine/services/HeadlessDevice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/Date.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr size_t kIdentifierDigits = 32;

// Upper-case digits are refused, as NewIdentifier writes lower case only.
bool IsIdentifier(const std::string& rText) {
  if (rText.size() != kIdentifierDigits) return false;
  for (char c : rText) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Each byte gives two digits, high half first: 0xa7 becomes "a7".
std::string NewIdentifier() {
  unsigned char bytes[kIdentifierDigits / 2] = {};
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  // A short read counts as failure too, and then every byte is drawn again from random_device.
  if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace

int HeadlessDevice::Today() const {
  if (mToday) return *mToday;
  const char* date = std::getenv("DROPGAME_DATE");
  if (date && *date) {
    if (const std::optional<int> day = Date::FromText(date)) return *day;
    // A malformed date is logged, and the machine's clock is used instead.
    Log::Error(std::string("DROPGAME_DATE is no date (YYYY-MM-DD): ") + date);
  }
  return Date::Today();
}

std::string HeadlessDevice::SystemLanguage() const {
  if (!mLanguageOverride.empty()) return mLanguageOverride;
  // Returned as it stands, so it must already be a tag such as "de-DE"; an empty variable counts
  // as unset.
  if (const char* lang = std::getenv("DROPGAME_LANG"); lang && *lang) return lang;
  // POSIX precedence for the messages category.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* locale = std::getenv(name); locale && *locale) return TagFromLocale(locale);
  }
  return TagFromLocale("");
}

void HeadlessDevice::SetLanguageOverride(const std::string& rTag) { mLanguageOverride = rTag; }

std::string HeadlessDevice::UniqueIdentifier() {
  if (!mUniqueIdentifier.empty()) return mUniqueIdentifier;
  std::string file = Paths::DataFolder() + "/device_id";
  std::string stored;
  // A missing file leaves stored empty, which fails the check below and leads to a new identifier.
  std::ifstream(file) >> stored;
  if (IsIdentifier(stored)) return mUniqueIdentifier = stored;

  mUniqueIdentifier = NewIdentifier();
  // Written beside and renamed, so a crash never leaves half an identifier.
  std::string temporary = file + ".new";
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // rename.
  std::ofstream(temporary) << mUniqueIdentifier << '\n';
  std::error_code error;
  fs::rename(temporary, file, error);
  // The identifier still serves this run, but the next one will not find it in the file.
  if (error) Log::Error("Cannot keep the device identifier in " + file + ": " + error.message());
  return mUniqueIdentifier;
}

void HeadlessDevice::Vibrate() {
  ++mVibrateCount;
  Log::Info("Vibrate");
}

void HeadlessDevice::OpenURL(const std::string& rUrl) {
  mOpenedUrls.push_back(rUrl);
  Log::Info("Open URL: " + rUrl);
}

int HeadlessDevice::VibrateCount() const { return mVibrateCount; }

const std::vector<std::string>& HeadlessDevice::OpenedUrls() const { return mOpenedUrls; }

std::string HeadlessDevice::TagFromLocale(const std::string& rLocale) {
  // Drop the codeset and modifier: "de_DE.UTF-8@euro" -> "de_DE".
  std::string tag = rLocale.substr(0, rLocale.find_first_of(".@"));
  // Tested after the cut, so "C.UTF-8" gives "en" as well.
  if (tag.empty() || tag == "C" || tag == "POSIX") return "en";
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

}  // namespace engine
