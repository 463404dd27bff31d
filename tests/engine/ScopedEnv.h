#pragma once
// Test helper: sets (or, with nullptr, unsets) an environment variable and
// puts the old value back when it goes out of scope.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
 public:
  ScopedEnv(const char* pName, const char* pValue) : mName(pName) {
    if (const char* old = std::getenv(pName)) mOld = old;
    if (pValue)
      setenv(pName, pValue, 1);
    else
      unsetenv(pName);
  }
  ~ScopedEnv() {
    if (mOld)
      setenv(mName.c_str(), mOld->c_str(), 1);
    else
      unsetenv(mName.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string mName;
  std::optional<std::string> mOld;
};
