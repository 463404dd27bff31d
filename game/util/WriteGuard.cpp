#include "game/util/WriteGuard.h"

#include <filesystem>

#include "engine/assets/Assets.h"

namespace fs = std::filesystem;

namespace {

std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

bool& AssetsWritableSetting() {
  static bool writable = false;
  return writable;
}

// rPath lies below rFolder; both absolute and normal.
bool Inside(const fs::path& rPath, const fs::path& rFolder) {
  const fs::path relative = rPath.lexically_relative(rFolder);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

void WriteGuard::SetFolder(const std::string& rFolder) {
  std::error_code error;
  // Resolved once, links and all, so that a path below it compares as written.
  FolderSetting() = rFolder.empty() ? "" : fs::weakly_canonical(fs::absolute(rFolder), error).string();
}

const std::string& WriteGuard::Folder() { return FolderSetting(); }

void WriteGuard::SetAssetsWritable(bool bValue) { AssetsWritableSetting() = bValue; }

bool WriteGuard::AssetsWritable() { return AssetsWritableSetting(); }

std::string WriteGuard::Resolve(const std::string& rPath, std::string& rError) {
  rError.clear();
  const std::string& folder = Folder();
  std::error_code error;
  fs::path path(rPath);
  if (path.is_relative()) path = folder.empty() ? fs::absolute(path, error) : fs::path(folder) / path;
  path = path.lexically_normal();
  if (rPath.empty() || error || !path.has_filename()) {
    rError = "\"" + rPath + "\" does not name a file";
    return "";
  }
  // The file as the system would reach it: every link on the way followed.
  const fs::path real = fs::weakly_canonical(path, error);
  if (error) {
    rError = rPath + ": " + error.message();
    return "";
  }
  const fs::path assets = fs::weakly_canonical(engine::Assets::Root(), error);
  const bool asset = !error && Inside(real, assets);
  if (asset && !AssetsWritable()) {
    rError = rPath + ": one of the game's own assets in " + assets.string() + " (--write-assets saves over them)";
    return "";
  }
  if (!folder.empty() && !(asset && AssetsWritable())) {
    if (!Inside(path, folder)) {
      rError = rPath + ": outside the output folder " + folder;
      return "";
    }
    if (real != path) {
      rError = rPath + ": goes through a symbolic link";
      return "";
    }
  }
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::is_symlink(status)) {
    rError = rPath + ": is a symbolic link";
    return "";
  }
  // A folder refuses the write by itself (a store there cannot open, and
  // plays on unsaved); a device, a pipe or a socket would take it.
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
    rError = rPath + ": is not a plain file";
    return "";
  }
  return path.string();
}
