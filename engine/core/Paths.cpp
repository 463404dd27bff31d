/*
 * Locates the program's own folder, chooses the data folder and makes scratch folders. Each call
 * works its answer out afresh; the override string is the one thing remembered. ExecutableFolder
 * returns "" when the link can't be read, DataFolder logs a failed creation, and TempFolder throws
 * when mkdtemp fails.
 */
#include "engine/core/Paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string& DataFolderOverride() {
  static std::string folder;
  return folder;
}

// Unset and empty variables both come back as "", so DataFolder passes over either and ends at the
// system temp folder.
std::string Environment(const char* pName) {
  const char* value = std::getenv(pName);
  return value ? value : "";
}

}  // namespace

std::string Paths::ExecutableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return exe.parent_path().string();
}

std::string Paths::DataFolder() {
  std::string folder = DataFolderOverride();
  if (folder.empty()) {
    std::string xdg = Environment("XDG_DATA_HOME");
    std::string home = Environment("HOME");
    if (!xdg.empty())
      folder = xdg + "/dropgame";
    else if (!home.empty())
      folder = home + "/.local/share/dropgame";
    else
      folder = (fs::temp_directory_path() / "dropgame").string();
  }
  std::error_code error;
  fs::create_directories(folder, error);
  // Only logged: the caller still gets the path, even when the folder is missing.
  if (error) Log::Error("Cannot create data folder " + folder + ": " + error.message());
  return folder;
}

void Paths::SetDataFolder(const std::string& rFolder) { DataFolderOverride() = rFolder; }

std::string Paths::TempFolder(const std::string& rPrefix) {
  std::string pattern = (fs::temp_directory_path() / (rPrefix + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return buffer.data();
}

}  // namespace engine
