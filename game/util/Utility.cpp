/*
 * Shortens numbers for display, parses bar-separated integers and makes random colours, points and
 * chances. The random helpers advance one shared generator, so changing how many draws they make
 * shifts what later callers get.
 */
#include "game/util/Utility.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "game/util/FormatError.h"

std::string Utility::NumberToString(int nNumber) {
  if (nNumber <= 999) return std::to_string(nNumber);
  if (nNumber <= 999999) return std::to_string(nNumber / 1000) + "K";
  if (nNumber <= 999999999) return std::to_string(nNumber / 1000000) + "M";
  return "NaN";
}

engine::Color Utility::RandomColor() {
  float channels[3] = {0.325f, 1.0f, engine::Random::Shared().Range(0.325f, 1.0f)};
  Shuffle(channels);
  return {channels[0], channels[1], channels[2], 1.0f};
}

engine::Vector2 Utility::RandomVector2() { return engine::Random::Shared().InsideUnitCircle(); }

bool Utility::ProbilityHappen(int nProbility, int nRange) {
  // The draw excludes nRange: 30 in 100 succeeds on 0 to 29. A probability of 0 never succeeds,
  // and one of nRange or more does every time.
  return engine::Random::Shared().Range(0, nRange) < nProbility;
}

std::vector<int> Utility::StringIntArray2IntList(const std::string& rString) {
  std::vector<int> list;
  if (rString.empty()) return list;
  size_t start = 0;
  while (true) {
    const size_t bar = rString.find('|', start);
    const std::string piece = rString.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Surrounding white space is allowed, as in .NET's int.Parse: blanks, and
    // the line ends a list read from a CRLF text brings along.
    const char* const kWhite = " \t\n\v\f\r";
    const size_t first = piece.find_first_not_of(kWhite);
    const size_t last = piece.find_last_not_of(kWhite);
    const std::string number = first == std::string::npos ? "" : piece.substr(first, last - first + 1);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would reject
    // a good number.
    errno = 0;
    const long value = std::strtol(number.c_str(), &end, 10);
    // ERANGE covers a 32-bit long, the two comparisons a 64-bit one. Text left after the number,
    // as in "3 4", fails the end test.
    if (number.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
      throw FormatError("\"" + rString + "\": \"" + piece + "\" is not an integer");
    list.push_back(static_cast<int>(value));
    // The last piece has no bar after it. "3|" therefore has an empty second piece, which throws.
    if (bar == std::string::npos) return list;
    start = bar + 1;
  }
}
