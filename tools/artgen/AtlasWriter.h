#pragma once
// Packs sprites into one atlas image and writes it as <Name>.qoi with a
// <Name>.json sidecar in the common "JSON hash" layout.
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "Sprite.h"

class AtlasWriter {
 public:
  explicit AtlasWriter(std::string rFolder);

  // Writes the atlas; false (see Error) when the sprites do not fit, the
  // packing is unsound, names repeat or a file cannot be written.
  bool Write(const std::string& rName, const std::vector<Sprite>& rSprites);
  const std::string& Error() const { return mError; }

 private:
  std::string Json(const std::string& rName, const std::vector<Sprite>& rSprites, const std::vector<Frame>& rFrames,
                   int nWidth, int nHeight) const;

  std::string mFolder;
  std::string mError;
};
