#pragma once
// Numbers typed by people, on command lines and in scripts: read strictly
// (no leading space, no trailing text, no overflow, no NaN or infinity), and
// quoted back in error messages no longer than a line.
#include <string>

namespace engine {

class NumberText {
 public:
  // A whole decimal number within [nMin, nMax]; false for anything else,
  // including a value beyond the range of long long ("99999999999999999999").
  static bool ToInt(const std::string& rText, long long nMin, long long nMax, long long& rValue);
  // A finite number within [rMin, rMax]; false for "nan", "inf" and "1e400".
  static bool ToNumber(const std::string& rText, double rMin, double rMax, double& rValue);
  // rText in double quotes, cut to its first 40 characters and "..." when
  // longer, so that a huge bad word is not echoed whole.
  static std::string Quoted(const std::string& rText);
};

}  // namespace engine
