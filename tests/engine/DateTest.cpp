// Dates as day numbers: the daily board of a date is picked by its number,
// so both builds must count days alike, leap years and all.
#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "engine/core/Date.h"
#include "engine/services/HeadlessDevice.h"

namespace {

TEST(DateTest, DatesAndTheirDayNumbers) {
  struct Case {
    const char* Text;
    int Day;
  };
  for (const Case& c :
       {Case{"1970-01-01", 0}, Case{"1970-03-01", 59}, Case{"2000-02-29", 11016}, Case{"2000-03-01", 11017},
        Case{"2024-12-31", 20088}, Case{"2027-01-04", 20822}, Case{"2100-03-01", 47541}}) {
    EXPECT_EQ(engine::Date::FromText(c.Text), c.Day) << c.Text;
    EXPECT_EQ(engine::Date::Text(c.Day), c.Text) << c.Day;
  }
  // Every day of four centuries reads back as itself, one after the other.
  for (int day = 0; day < 146097; ++day) {
    const std::string text = engine::Date::Text(day);
    ASSERT_EQ(engine::Date::FromText(text), day) << text;
    if (day > 0) {
      ASSERT_LT(engine::Date::Text(day - 1), text);  // no day skipped or told twice
    }
  }
}

TEST(DateTest, TextThatIsNoDateIsRefused) {
  for (const char* text : {"", "2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "2027-1-4",
                           "2027-01-04x", "2027/01/04", "1969-12-31", "abcd-ef-gh"}) {
    EXPECT_EQ(engine::Date::FromText(text), std::nullopt) << text;
  }
}

TEST(DateTest, TheDeviceTellsTheDayItIsToldElseItsClock) {
  engine::HeadlessDevice device;
  {
    ScopedEnv date("DROPGAME_DATE", "2027-01-04");
    EXPECT_EQ(device.Today(), 20822);
    device.SetToday(100);
    EXPECT_EQ(device.Today(), 100);
  }
  engine::HeadlessDevice other;
  ScopedEnv bad("DROPGAME_DATE", "soon");
  EXPECT_EQ(other.Today(), engine::Date::Today());  // a bad date is logged, and the clock used
  EXPECT_GT(other.Today(), engine::Date::FromText("2026-01-01"));
}

}  // namespace
