#pragma once
// Read-only game assets under one root folder. Text assets are addressed by
// resource path without extension ("Config/Language", "Level/Level3").
// Paths that try to leave the root (absolute, or with a ".." part) are
// treated as absent.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct TextAsset {
  std::string Name;  // file name without extension ("Language", "Level3")
  std::string Text;
};

class AssetError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Assets {
 public:
  // Overrides discovery; "" goes back to the discovered root.
  static void SetRoot(const std::string& rFolder);
  // Discovered once: $DROPGAME_ASSETS; else the first "assets" folder found
  // beside the executable or up to three folders above it; else the source
  // tree's assets.
  static std::string Root();
  // The search behind Root, run afresh each call.
  static std::string DiscoverRoot();
  // Tries rPath + ".json", then ".txt"; nullopt when absent.
  static std::optional<TextAsset> LoadText(const std::string& rPath);
  // nullopt when absent; throws AssetError when malformed.
  static std::optional<nlohmann::json> LoadJson(const std::string& rPath);
  // Throws AssetError("Level/Level3: line 4, column 7: <reason>").
  static nlohmann::json ParseJson(const std::string& rText, const std::string& rPath);
  // Resource paths (no extension) of the files directly in Root/rFolder that
  // end in rExtension (".json"), sorted by name.
  static std::vector<std::string> List(const std::string& rFolder, const std::string& rExtension);
  // Root/rPath + rExtension; "" for a path that leaves the root.
  static std::string FilePath(const std::string& rPath, const std::string& rExtension);
};

}  // namespace engine
