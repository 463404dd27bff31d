// The scripted-play parser on arbitrary bytes: every script is either taken
// or refused with a line and a reason, before anything runs.
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "game/script/ScriptRunner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(pData), nSize));
  std::string error;
  if (!ScriptRunner::CheckScript(script, error) && error.empty()) __builtin_trap();  // refused without a reason
  return 0;
}
