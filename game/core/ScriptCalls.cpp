/*
 * Holds the one table of named operations behind every registration.
 */
#include "game/core/ScriptCalls.h"

std::map<std::string, ScriptCalls::Call>& ScriptCalls::All() {
  static std::map<std::string, Call> calls;
  return calls;
}
