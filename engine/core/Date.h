#pragma once
// Calendar dates as day numbers: days since 1970-01-01 in the proleptic
// Gregorian calendar, so that a date is one integer both builds agree on.
#include <optional>
#include <string>

namespace engine {

class Date {
 public:
  static int DayFromDate(int nYear, int nMonth, int nDay);
  // "2027-01-04" for its day number, and back; nullopt for text that is no
  // such date (a wrong form, a month or day out of range).
  static std::string Text(int nDay);
  static std::optional<int> FromText(const std::string& rText);
  // Today on this machine's clock, in its time zone.
  static int Today();
};

}  // namespace engine
