#pragma once
// Shared by the fuzz targets: a scratch folder in memory where there is one,
// and the bytes of an input written to a file in it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

// Made once per process, left for the system to clear: libFuzzer ends a
// run with exit(), past any destructor of ours.
inline const std::string& Scratch() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                   : std::filesystem::temp_directory_path().string()) +
        "/dropgame-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

inline void WriteFile(const std::string& rPath, const uint8_t* pData, size_t nSize) {
  std::filesystem::create_directories(std::filesystem::path(rPath).parent_path());
  std::ofstream out(rPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
}

// Loaders log every fault they find; millions of lines would only slow the run.
inline void QuietLog() { engine::Log::SetStderrEnabled(false); }

}  // namespace fuzz
