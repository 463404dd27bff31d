#pragma once
// A text that does not have the expected form: a composite format string
// that is malformed or asks for a missing argument, or a number that does
// not parse.
#include <stdexcept>

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
