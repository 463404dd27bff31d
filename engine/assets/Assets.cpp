/*
 * Finds the asset root, turns resource paths into file names below it, and reads text or JSON from
 * there. LoadJson goes through LoadText, which asks FilePath for each candidate name. An absent
 * file travels back as nullopt, while malformed JSON becomes an AssetError. The override is shared
 * by the whole process and consulted on each call, so a new root applies from the next load.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"

// Defined for the engine target; empty elsewhere.
#ifndef DROPGAME_SOURCE_ASSETS
#define DROPGAME_SOURCE_ASSETS ""
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string& RootOverride() {
  static std::string root;
  return root;
}

// Relative, and no part climbs out: "Level/../../x" would leave the root.
bool StaysInsideRoot(const std::string& rPath) {
  fs::path path(rPath);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  // Parts are compared whole: "a..b" passes, while "Level/../x" is refused even though it would
  // end up inside the root.
  for (const fs::path& part : path) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::string& rFile) {
  std::error_code error;
  // With an error code a failed lookup gives false instead of throwing; a folder of that name also
  // counts as absent.
  if (!fs::is_regular_file(rFile, error)) return std::nullopt;
  std::ifstream in(rFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// nlohmann reports the 1-based byte of the failing character; editors want
// line and column.
std::string Position(const std::string& rText, size_t nByte) {
  size_t index = std::min(nByte > 0 ? nByte - 1 : 0, rText.size());
  std::string before = rText.substr(0, index);
  size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  size_t lastNewline = before.rfind('\n');
  size_t column = index - (lastNewline == std::string::npos ? 0 : lastNewline + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The text after nlohmann's "[json.exception...] parse error at ...: " prefix.
std::string Reason(const std::string& rWhat) {
  size_t start = rWhat.find("parse error");
  size_t colon = start == std::string::npos ? std::string::npos : rWhat.find(": ", start);
  return colon == std::string::npos ? rWhat : rWhat.substr(colon + 2);
}

}  // namespace

void Assets::SetRoot(const std::string& rFolder) { RootOverride() = rFolder; }

std::string Assets::DiscoverRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("DROPGAME_ASSETS"); env && *env) return env;
  std::string exe = Paths::ExecutableFolder();
  if (!exe.empty()) {
    fs::path folder = exe;
    // Step 0 is the executable's own folder, so up to four folders are tried, nearest first.
    for (int up = 0; up <= 3; ++up) {
      std::error_code error;
      if (fs::is_directory(folder / "assets", error)) return (folder / "assets").string();
      folder = folder.parent_path();
    }
  }
  return DROPGAME_SOURCE_ASSETS;
}

std::string Assets::Root() {
  if (!RootOverride().empty()) return RootOverride();
  // Kept for the life of the process: clearing the override returns to this value, and later
  // changes to the environment are not noticed.
  static const std::string discovered = DiscoverRoot();
  return discovered;
}

std::optional<TextAsset> Assets::LoadText(const std::string& rPath) {
  for (const char* extension : {".json", ".txt"}) {
    std::string file = FilePath(rPath, extension);
    // An empty name means the path was refused, which no other extension would change.
    if (file.empty()) return std::nullopt;
    if (std::optional<std::string> text = ReadFile(file)) {
      return TextAsset{fs::path(rPath).filename().string(), std::move(*text)};
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Assets::LoadJson(const std::string& rPath) {
  std::optional<TextAsset> asset = LoadText(rPath);
  if (!asset) return std::nullopt;
  return ParseJson(asset->Text, rPath);
}

nlohmann::json Assets::ParseJson(const std::string& rText, const std::string& rPath) {
  try {
    return nlohmann::json::parse(rText);
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError(rPath + ": " + Position(rText, e.byte) + ": " + Reason(e.what()));
  } catch (const nlohmann::json::exception& e) {
    throw AssetError(rPath + ": " + e.what());
  }
}

std::vector<std::string> Assets::List(const std::string& rFolder, const std::string& rExtension) {
  std::vector<std::string> names;
  if (!StaysInsideRoot(rFolder)) return names;
  std::error_code error;
  // A missing folder sets error at once and gives an empty list; a failure midway ends the loop
  // with the names found so far.
  for (fs::directory_iterator it(fs::path(Root()) / rFolder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->path().extension() != rExtension) continue;
    std::string stem = it->path().stem().string();
    // Forward slashes on every platform, so a result can go straight back into LoadText.
    names.push_back(rFolder.empty() ? stem : (fs::path(rFolder) / stem).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Assets::FilePath(const std::string& rPath, const std::string& rExtension) {
  if (rPath.empty() || !StaysInsideRoot(rPath)) return "";
  return Root() + "/" + rPath + rExtension;
}

}  // namespace engine
