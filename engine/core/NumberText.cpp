#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

bool StartsWell(const std::string& rText) {
  return !rText.empty() && !std::isspace(static_cast<unsigned char>(rText[0]));
}

}  // namespace

bool NumberText::ToInt(const std::string& rText, long long nMin, long long nMax, long long& rValue) {
  if (!StartsWell(rText)) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(rText.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < nMin || value > nMax) return false;
  rValue = value;
  return true;
}

bool NumberText::ToNumber(const std::string& rText, double rMin, double rMax, double& rValue) {
  if (!StartsWell(rText)) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(rText.c_str(), &end);
  // ERANGE also flags underflow to a tiny value, which is a fine number.
  if (*end != '\0' || !std::isfinite(value) || value < rMin || value > rMax) return false;
  rValue = value;
  return true;
}

std::string NumberText::Quoted(const std::string& rText) {
  constexpr size_t kLongest = 40;
  // Appended piece by piece: g++ 12 warns (-Wrestrict) on literal-plus-string.
  std::string quoted(1, '"');
  if (rText.size() <= kLongest) {
    quoted += rText;
  } else {
    // Cut on a character boundary of UTF-8.
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(rText[cut]) & 0xC0) == 0x80) --cut;
    quoted.append(rText, 0, cut);
    quoted += "...";
  }
  quoted += '"';
  return quoted;
}

}  // namespace engine
