// The source tree, for tests that read the shipped assets and scripts. Its
// path differs from clone to clone, so it is compiled into one small
// generated file (TestPaths.cpp.in) rather than into every test that uses
// it: those then compile alike in every clone, and ccache reuses them.
#pragma once

#include <string>

namespace dropgame_test {
extern const char* const kSourceDir;
}

#define DROPGAME_SOURCE_DIR (std::string(::dropgame_test::kSourceDir))
