#pragma once
// The named operations of scripted play ("call NAME [ARG]"). The play field,
// the screens and the services add their handlers here under
// "View.Handler", so that none of them includes scripted play itself; the
// script runner looks them up. A handler that cannot run (its screen is not
// in the scene) throws std::logic_error, which the runner logs with the
// script's line.
#include <functional>
#include <map>
#include <string>

class ScriptCalls {
 public:
  struct Call {
    bool TakesArg = false;
    std::function<void(int nArg)> Run;  // nArg is 0 when it takes none
  };

  // Every operation by name, built on first use (so that registrations made
  // while the program starts find it, whatever the order).
  static std::map<std::string, Call>& All();
  // Adds or replaces the operation called rName.
  static void Add(const std::string& rName, Call rCall) { All()[rName] = std::move(rCall); }
};
