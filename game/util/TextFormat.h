#pragma once
// Composite formatting in the .NET manner, which the language table's texts
// are written for: "{0}", "{1,5}" (right-aligned in 5), "{0,-5}" (left-
// aligned), "{0:D3}", "{0:F2}", "{0:N0}", and "{{" / "}}" for literal braces.
//
// Numbers use the invariant culture ('.' and ','). Supported format parts:
// D and X (integers only), F, N and G (integers and floats), R (floats). A
// float without a format part takes its shortest form that reads back to the
// same float, switching to E notation as .NET does ("1E+10", "1E-05").
// Strings ignore the format part. Rounding is half away from zero.
#include <string>
#include <variant>
#include <vector>

#include "game/util/FormatError.h"

class TextFormat {
 public:
  using Arg = std::variant<int, float, std::string>;

  // Throws FormatError for a malformed format string, an argument index
  // beyond rArgs, or a format part the argument does not support.
  static std::string Format(const std::string& rFormat, const std::vector<Arg>& rArgs);
  static std::string FormatArg(const Arg& rArg, const std::string& rFormatPart);
};
