/*
 * Converts between calendar dates and day numbers by integer arithmetic; parsed text and the local
 * clock both go through DayFromDate, which Text inverts.
 */
#include "engine/core/Date.h"

#include <cstdio>
#include <ctime>

namespace engine {

// Howard Hinnant's days_from_civil and civil_from_days.
int Date::DayFromDate(int nYear, int nMonth, int nDay) {
  // Years are counted from March, which puts the leap day last: 2027-01-04 becomes y = 2026 with
  // doy = 309.
  const int y = nYear - (nMonth <= 2 ? 1 : 0);
  // Division truncates toward zero, so the offset makes it round down: y = -1 gives era -1 and yoe
  // 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string Date::Text(int nDay) {
  const int z = nDay + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // The corrections keep a leap day in its own year: doe 1460 gives 1459 / 365 = 3, not 4.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int day = doy - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  const int year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::optional<int> Date::FromText(const std::string& rText) {
  int year = 0, month = 0, day = 0;
  char rest = 0;
  // A fourth conversion means trailing text, so "2027-01-4x" fails despite its ten characters.
  if (rText.size() != 10 || rText[4] != '-' || rText[7] != '-' ||
      std::sscanf(rText.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
    return std::nullopt;
  if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month was checked above, so the index stays within the table.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return DayFromDate(year, month, day);
}

int Date::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace engine
