#include "game/util/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Args = std::vector<TextFormat::Arg>;

TEST(TextFormatTest, PlaceholdersAlignmentFormatPartsAndBraces) {
  const struct {
    const char* Format;
    Args Values;
    const char* Expected;
  } cases[] = {
      {"Level {0}", {7}, "Level 7"},
      {"{1} then {0}, {1} again", {std::string("a"), std::string("b")}, "b then a, b again"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0 , -3 }]", {1}, "[1  ]"},
      {"[{0,2}]", {12345}, "[12345]"},                 // never cut
      {"[{0,4}]", {std::string("关卡")}, "[  关卡]"},  // width counts characters, not bytes
      {"{0:D3}", {7}, "007"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:d}", {-2147483647 - 1}, "-2147483648"},
      {"{0:X}", {255}, "FF"},
      {"{0:x4}", {255}, "00ff"},
      {"{0:X}", {-1}, "FFFFFFFF"},
      {"{0:F2}", {3}, "3.00"},
      {"{0:F}", {2.5f}, "2.50"},
      {"{0:F2}", {0.125f}, "0.13"},  // half away from zero
      {"{0:F0}", {2.5f}, "3"},
      {"{0:F2}", {1.005f}, "1.00"},  // the float is just below 1.005
      {"{0:F1}", {-0.04f}, "0.0"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}", {-1234567}, "-1,234,567"},
      {"{0:N}", {999}, "999.00"},
      {"{0:N2}", {1234.5f}, "1,234.50"},
      {"{0:N1}", {999999.94f}, "999,999.9"},
      {"{0:G3}", {12345}, "1.23E+04"},
      {"{0:G}", {12345}, "12345"},
      {"{0,7:F1}|", {3.14159f}, "    3.1|"},
      {"{0:D3}", {std::string("ab")}, "ab"},  // strings ignore the format part
      {"{{0}} is {0}", {5}, "{0} is 5"},
      {"{{{0}}}", {5}, "{5}"},
      {"}}{{", {}, "}{"},
      {"", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFormat::Format(c.Format, c.Values), c.Expected) << c.Format;
}

// A float without a format part: its shortest round-trip digits, in E form
// from ten digits before the point or five zeros after it.
TEST(TextFormatTest, FloatsTakeTheirShortestRoundTripForm) {
  const struct {
    float Value;
    const char* Expected;
  } cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {-2.5f, "-2.5"},
      {100.0f, "100"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456790"},
      {1e9f, "1E+09"},
      {1e10f, "1E+10"},
      {0.0001f, "0.0001"},
      {1.5e-5f, "1.5E-05"},
      {3.4028235e38f, "3.4028235E+38"},
      {1e-45f, "1E-45"},
      {0.0f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFormat::Format("{0}", {c.Value}), c.Expected) << c.Expected;
  EXPECT_EQ(TextFormat::Format("{0:R}", {0.1f}), "0.1");
  EXPECT_EQ(TextFormat::Format("{0:G3}", {2.71828f}), "2.72");
}

TEST(TextFormatTest, MalformedFormatsAndMissingArgumentsFail) {
  const struct {
    const char* Format;
    Args Values;
  } cases[] = {
      {"{1}", {7}},                                          // asks for a second argument
      {"Level {0}", {}},                                     // no argument at all
      {"{0", {7}},                                           // not closed
      {"{0,5", {7}},         {"{0:D3", {7}}, {"a } b", {}},  // lone closing brace
      {"{}", {7}},                                           // no number
      {"{x}", {7}},          {"{-1}", {7}},  {"{0,}", {7}},  // alignment without a number
      {"{0:D2}", {1.5f}},                                    // D is for integers
      {"{0:X}", {1.5f}},     {"{0:Q}", {7}},                 // not a format we know
      {"{0:0.00}", {1.5f}},                                  // custom patterns are not supported
      {"{0,99999999}", {7}},                                 // absurd width
  };
  for (const auto& c : cases) EXPECT_THROW(TextFormat::Format(c.Format, c.Values), FormatError) << c.Format;
}

}  // namespace
