/*
 * Expands composite format strings. Format scans the string once, copies literal text, passes each
 * placeholder's argument and format part to FormatArg and pads what comes back. Finite floats, and
 * integers that need rounding or decimals, first become a Decimal, are rounded there digit by
 * digit, and are then laid out by Fixed or General. Other integers are written straight from their
 * value. Nothing is kept between calls.
 */
#include "game/util/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxWidth = 1000000;  // as .NET, so a typo cannot ask for gigabytes
constexpr size_t kMaxIndex = 1000000;

// |value| = 0.d1d2d3... x 10^Scale, with no leading or trailing zeros in
// Digits. Empty Digits is zero.
struct Decimal {
  bool Negative = false;
  std::string Digits;
  int Scale = 0;
};

// Scale counts from the front, so dropping trailing zeros leaves it alone: 1200 is "1200" with
// Scale 4 and becomes "12" with Scale 4. Zero gets Scale 0, so that it has a single form.
void TrimZeros(Decimal& rNumber) {
  size_t last = rNumber.Digits.find_last_not_of('0');
  rNumber.Digits.erase(last == std::string::npos ? 0 : last + 1);
  if (rNumber.Digits.empty()) rNumber.Scale = 0;
}

Decimal FromInt(int nValue) {
  Decimal number;
  number.Negative = nValue < 0;
  // Widened before negating, because the negative of the smallest int does not fit in an int.
  int64_t magnitude = nValue < 0 ? -static_cast<int64_t>(nValue) : nValue;
  if (magnitude != 0) number.Digits = std::to_string(magnitude);
  number.Scale = static_cast<int>(number.Digits.size());
  TrimZeros(number);
  return number;
}

// printf's "%.Ne" of a non-negative value: "d.ddde+XX". Only zero starts with '0'.
Decimal FromExponentForm(const char* pText, bool bNegative) {
  Decimal number;
  number.Negative = bNegative;
  const char* p = pText;
  for (; *p && *p != 'e'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) number.Digits += *p;
  }
  // printf puts one digit before the point and Decimal puts none, hence the + 1: "1.5e+02" becomes
  // "15" with Scale 3, that is 0.15 x 10^3.
  number.Scale = (*p ? std::atoi(p + 1) : 0) + 1;
  if (number.Digits.find_first_not_of('0') == std::string::npos) number.Digits.clear();
  TrimZeros(number);
  return number;
}

// Every float has a finite decimal expansion; 121 significant digits hold the
// longest (a subnormal needs about 112). glibc's and musl's printf are exact.
Decimal ExactFloat(float rValue) {
  char text[192];
  std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(rValue)));
  return FromExponentForm(text, std::signbit(rValue));
}

// The fewest significant digits that read back as the same float; nine
// always do. (Float to_chars is not available on every target.)
Decimal ShortestFloat(float rValue) {
  char text[32];
  const float magnitude = std::fabs(rValue);
  // Tries the shortest form first and stops at the first that reads back equal; 0.1f already stops
  // at "1e-01". The precision passed is digits - 1 because %e counts only the digits after the
  // point.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(magnitude));
    if (std::strtof(text, nullptr) == magnitude) break;
  }
  return FromExponentForm(text, std::signbit(rValue));
}

// Keeps the first nCount digits, rounding half away from zero.
void RoundTo(Decimal& rNumber, int nCount) {
  std::string& digits = rNumber.Digits;
  if (nCount >= static_cast<int>(digits.size())) return;
  // The first digit lies at least one place below the rounding digit, so the value rounds to zero:
  // 0.001 with one decimal has Scale -2 and arrives here with nCount -1.
  if (nCount < 0) {
    digits.clear();
  } else {
    bool up = digits[static_cast<size_t>(nCount)] >= '5';
    digits.resize(static_cast<size_t>(nCount));
    if (up) {
      int i = nCount - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      // The carry ran off the front, so a new leading digit is needed and the point moves by one.
      // 9.96 to one decimal keeps "99", turns it into "00", then "100" with Scale 2, which is
      // 10.0. With nCount 0 there is nothing to carry through: 0.06 to one decimal becomes "1"
      // with Scale 0, which is 0.1.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++rNumber.Scale;
      } else {
        ++digits[static_cast<size_t>(i)];
      }
    }
  }
  TrimZeros(rNumber);
}

// Indexes outside the stored digits read as '0'. This supplies both the zeros between the point
// and the first digit (negative index) and the trailing zeros that TrimZeros removed.
char DigitAt(const Decimal& rNumber, int nIndex) {
  return nIndex >= 0 && nIndex < static_cast<int>(rNumber.Digits.size()) ? rNumber.Digits[static_cast<size_t>(nIndex)]
                                                                         : '0';
}

// No "-0": a value that rounds to zero shows no sign.
std::string Sign(const Decimal& rNumber) { return rNumber.Negative && !rNumber.Digits.empty() ? "-" : ""; }

// "F" and, with groups, "N".
std::string Fixed(Decimal number, int nDecimals, bool bGroups) {
  // Scale digits stand before the point, so Scale + nDecimals are kept. Rounding can raise Scale,
  // so the integer part must be read afterwards.
  RoundTo(number, number.Scale + nDecimals);
  std::string integer;
  for (int i = 0; i < number.Scale; ++i) integer += DigitAt(number, i);
  // Built by appending: g++ 12's -Wrestrict misfires on string insert and
  // assign from a literal in release builds.
  if (integer.empty()) integer += '0';
  if (bGroups) {
    std::string grouped;
    for (size_t i = 0; i < integer.size(); ++i) {
      // A comma goes where the digits still to come are a multiple of three: 1234567 gets one at i
      // = 1 (six left) and at i = 4 (three left), giving 1,234,567.
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
      grouped += integer[i];
    }
    integer = std::move(grouped);
  }
  std::string text = Sign(number) + integer;
  if (nDecimals > 0) text += '.';
  // The first decimal sits at index Scale. For 0.05 Scale is -1, so the indexes -1 and 0 give '0'
  // and '5'.
  for (int i = 0; i < nDecimals; ++i) text += DigitAt(number, number.Scale + i);
  return text;
}

// "G": plain digits unless the point would sit beyond nMaxDigits or more than
// three zeros after it, then one digit before the point and "E+XX".
std::string General(const Decimal& rNumber, int nMaxDigits) {
  if (rNumber.Digits.empty()) return "0";
  const int size = static_cast<int>(rNumber.Digits.size());
  int point = rNumber.Scale;
  // With a limit of 9, 123456789 (Scale 9) stays plain and 1000000000 (Scale 10) becomes "1E+09".
  // At the small end 0.0001 (Scale -3) stays plain and 0.00001 (Scale -4) becomes "1E-05".
  const bool scientific = point > nMaxDigits || point < -3;
  if (scientific) point = 1;
  std::string text = Sign(rNumber);
  for (int i = 0; i < point; ++i) text += DigitAt(rNumber, i);
  if (point <= 0) text += '0';
  if (size > point) {
    text += '.';
    // A negative point means zeros before the first digit: 0.00012 has Scale -3, so "0." is
    // followed by "000" and then "12".
    for (int i = point; i < 0; ++i) text += '0';
    text.append(rNumber.Digits, static_cast<size_t>(std::max(point, 0)), std::string::npos);
  }
  if (scientific) {
    int exponent = rNumber.Scale - 1;
    std::string digits = std::to_string(std::abs(exponent));
    text += exponent < 0 ? "E-" : "E+";
    text += digits.size() < 2 ? "0" + digits : digits;
  }
  return text;
}

struct FormatPart {
  char Kind = 0;       // upper case; 0 for none
  bool Lower = false;  // "x" writes lower-case hex digits
  int Precision = -1;  // -1 for none
};

FormatPart ParsePart(const std::string& rPart) {
  FormatPart part;
  if (rPart.empty()) return part;
  // One letter and at most two digits, which holds the precision to 99 and keeps atoi within
  // range.
  bool valid = std::isalpha(static_cast<unsigned char>(rPart[0])) && rPart.size() <= 3;
  for (size_t i = 1; valid && i < rPart.size(); ++i) valid = std::isdigit(static_cast<unsigned char>(rPart[i]));
  if (!valid) throw FormatError("unsupported format part \"" + rPart + "\"");
  part.Kind = static_cast<char>(std::toupper(static_cast<unsigned char>(rPart[0])));
  part.Lower = std::islower(static_cast<unsigned char>(rPart[0]));
  if (rPart.size() > 1) part.Precision = std::atoi(rPart.c_str() + 1);
  return part;
}

FormatError Unsupported(const std::string& rPart, const char* pKind) {
  return FormatError("format part \"" + rPart + "\" does not apply to " + pKind);
}

std::string FormatInt(int nValue, const std::string& rPart) {
  const FormatPart part = ParsePart(rPart);
  const int precision = part.Precision;
  switch (part.Kind) {
    case 0:
    case 'D':
    case 'G': {
      // A precision of 0 is treated like none, so "G0" writes the integer in full.
      if (part.Kind == 'G' && precision > 0) {
        Decimal number = FromInt(nValue);
        RoundTo(number, precision);
        return General(number, precision);
      }
      std::string digits = std::to_string(nValue < 0 ? -static_cast<int64_t>(nValue) : nValue);
      // Only the digits are padded and the sign is added afterwards, so -5 with "D3" is "-005".
      if (part.Kind == 'D' && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return (nValue < 0 ? "-" : "") + digits;
    }
    case 'X': {
      static const char kUpper[] = "0123456789ABCDEF", kLower[] = "0123456789abcdef";
      const char* hex = part.Lower ? kLower : kUpper;
      auto bits = static_cast<uint32_t>(nValue);  // negative numbers in two's complement, as .NET
      std::string digits;
      // The body runs at least once, so zero still yields one digit. Digits come out lowest first
      // and are inserted at the front; 255 with "x4" is "ff", then padded to "00ff".
      do {
        digits.insert(digits.begin(), hex[bits & 15u]);
        bits >>= 4;
      } while (bits != 0);
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return digits;
    }
    case 'F':
    case 'N':
      return Fixed(FromInt(nValue), precision < 0 ? 2 : precision, part.Kind == 'N');
    default:
      throw Unsupported(rPart, "an integer");
  }
}

std::string FormatFloat(float rValue, const std::string& rPart) {
  const FormatPart part = ParsePart(rPart);
  const int precision = part.Precision;
  // Checked before NaN and infinity, so an unsupported part throws whatever the value is.
  if (part.Kind != 0 && part.Kind != 'G' && part.Kind != 'R' && part.Kind != 'F' && part.Kind != 'N')
    throw Unsupported(rPart, "a float");
  if (std::isnan(rValue)) return "NaN";
  if (std::isinf(rValue)) return rValue < 0 ? "-Infinity" : "Infinity";
  // Rounding works on the exact stored value, not on the shortest text: 2.675f is stored slightly
  // below 2.675, so "F2" gives 2.67 although the plain form shows 2.675.
  if (part.Kind == 'F' || part.Kind == 'N')
    return Fixed(ExactFloat(rValue), precision < 0 ? 2 : precision, part.Kind == 'N');
  if (part.Kind == 'G' && precision > 0) {
    Decimal number = ExactFloat(rValue);
    RoundTo(number, precision);
    return General(number, precision);
  }
  return General(ShortestFloat(rValue), 9);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so an accented letter stored
// in two bytes takes one column of the alignment.
size_t CodePoints(const std::string& rText) {
  return static_cast<size_t>(
      std::count_if(rText.begin(), rText.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Strings come back unchanged. The last line relies on the variant holding nothing but int, float
// or string; a new alternative needs its own branch before it.
std::string TextFormat::FormatArg(const Arg& rArg, const std::string& rFormatPart) {
  if (const int* value = std::get_if<int>(&rArg)) return FormatInt(*value, rFormatPart);
  if (const float* value = std::get_if<float>(&rArg)) return FormatFloat(*value, rFormatPart);
  return std::get<std::string>(rArg);
}

std::string TextFormat::Format(const std::string& rFormat, const std::vector<Arg>& rArgs) {
  const size_t n = rFormat.size();
  auto fail = [&rFormat](const std::string& rWhy) { return FormatError("\"" + rFormat + "\": " + rWhy); };
  auto doubled = [&](size_t i) { return i + 1 < n && rFormat[i + 1] == rFormat[i]; };
  auto skipSpaces = [&](size_t& i) {
    while (i < n && rFormat[i] == ' ') ++i;
  };

  std::string text;
  size_t i = 0;
  while (i < n) {
    const char c = rFormat[i];
    if (c != '{' && c != '}') {
      text += c;
      ++i;
      continue;
    }
    // Pairs are taken before placeholders are considered, so "{{0}}" comes out as the literal text
    // "{0}" and uses no argument.
    if (doubled(i)) {
      text += c;
      i += 2;
      continue;
    }
    if (c == '}') throw fail("a lone '}' (write \"}}\" for a brace)");

    // {index[,alignment][:format]}
    ++i;
    size_t index = 0;
    const size_t indexStart = i;
    while (i < n && IsDigit(rFormat[i])) {
      index = index * 10 + static_cast<size_t>(rFormat[i++] - '0');
      // Tested after each digit, so a long run of digits throws before the number can overflow.
      if (index >= kMaxIndex) throw fail("argument number too large");
    }
    // Spaces are skipped only after the number, so "{ 0}" fails here just as "{}" does.
    if (i == indexStart) throw fail("a placeholder needs an argument number");
    skipSpaces(i);

    size_t width = 0;
    bool leftAlign = false;
    if (i < n && rFormat[i] == ',') {
      ++i;
      skipSpaces(i);
      if (i < n && rFormat[i] == '-') {
        leftAlign = true;
        ++i;
      }
      const size_t widthStart = i;
      while (i < n && IsDigit(rFormat[i])) {
        width = width * 10 + static_cast<size_t>(rFormat[i++] - '0');
        if (width >= kMaxWidth) throw fail("alignment too large");
      }
      if (i == widthStart) throw fail("an alignment needs a number");
      skipSpaces(i);
    }

    std::string part;
    if (i < n && rFormat[i] == ':') {
      // A doubled brace adds one brace to the part, and the first single one ends it. Pairs are
      // matched from the left, so "{0:D2}}}" has the part "D2}", which a number rejects.
      for (++i; i < n; ++i) {
        if (rFormat[i] == '{' || rFormat[i] == '}') {
          if (!doubled(i)) break;
          ++i;
        }
        part += rFormat[i];
      }
    }
    // Catches the end of the string as well as a stray character, such as the 'x' in "{0x}".
    if (i >= n || rFormat[i] != '}') throw fail("a placeholder is not closed");
    ++i;

    // The placeholder's syntax has been checked by now, so a malformed one is reported as such
    // even if its argument is missing too.
    if (index >= rArgs.size())
      throw fail("{" + std::to_string(index) + "} asks for an argument that is missing (" +
                 std::to_string(rArgs.size()) + " given)");
    std::string value = FormatArg(rArgs[index], part);
    const size_t length = CodePoints(value);
    // Width is a minimum: longer values are never cut. 42 in "{0,5}" gets three spaces in front,
    // in "{0,-5}" three behind.
    if (length < width) {
      std::string padding(width - length, ' ');
      value = leftAlign ? value + padding : padding + value;
    }
    text += value;
  }
  return text;
}
