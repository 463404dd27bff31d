/*
 * Turns a set of sprites into an atlas image and a JSON file describing where each one landed.
 * Write collects the sprite sizes, has AtlasPacker place them, blits each image into one Canvas
 * and saves it before writing the text built by Json. The sprite list, the size list and the
 * packed frames share one index throughout, so their order must not change between steps.
 */
#include "AtlasWriter.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace {

constexpr int kPadding = 2;
constexpr int kExtrude = 1;
constexpr int kMaxSide = 2048;

// Copies the sprite into the atlas and repeats its outermost pixels one step
// outward, so filtering at a frame's edge never reads a neighbour.
void Blit(Canvas& rAtlas, const Canvas& rImage, const Frame& rFrame) {
  // At x = -1 the clamp reads column 0 and at x = W it reads column W - 1, corners included.
  // Writes therefore land one pixel outside the frame, which needs that margin on all sides.
  for (int y = -kExtrude; y < rFrame.H + kExtrude; ++y) {
    for (int x = -kExtrude; x < rFrame.W + kExtrude; ++x) {
      int sx = std::clamp(x, 0, rFrame.W - 1), sy = std::clamp(y, 0, rFrame.H - 1);
      rAtlas.At(rFrame.X + x, rFrame.Y + y) = rImage.At(sx, sy);
    }
  }
}

}  // namespace

AtlasWriter::AtlasWriter(std::string rFolder) : mFolder(std::move(rFolder)) {}

// All checks on names and packing come before the first file is opened, so those failures leave
// the disk untouched. The error text is set only on failure and is not cleared by a later success.
bool AtlasWriter::Write(const std::string& rName, const std::vector<Sprite>& rSprites) {
  std::set<std::string> names;
  std::vector<Frame> sizes;
  for (const Sprite& s : rSprites) {
    // Names become keys of one JSON object, so a second sprite with the same name would be
    // ambiguous to a reader.
    if (!names.insert(s.Name).second) {
      mError = rName + ": sprite name " + s.Name + " repeats";
      return false;
    }
    sizes.push_back({0, 0, s.Image.Width(), s.Image.Height()});
  }
  AtlasPacker packer(kPadding, kExtrude, kMaxSide);
  if (!packer.Pack(sizes)) {
    mError = rName + ": sprites do not fit in " + std::to_string(kMaxSide) + " pixels";
    return false;
  }
  if (std::string problem = packer.Problem(); !problem.empty()) {
    mError = rName + ": " + problem;
    return false;
  }
  Canvas atlas(packer.Width(), packer.Height());
  for (size_t i = 0; i < rSprites.size(); ++i) Blit(atlas, rSprites[i].Image, packer.Frames()[i]);

  std::string base = mFolder + "/" + rName;
  if (!atlas.SaveQoi(base + ".qoi")) {
    mError = "cannot write " + base + ".qoi";
    return false;
  }
  // Binary mode keeps the line ends as plain newlines on every platform.
  std::ofstream json(base + ".json", std::ios::binary);
  json << Json(rName, rSprites, packer.Frames(), packer.Width(), packer.Height());
  if (!json) {
    mError = "cannot write " + base + ".json";
    return false;
  }
  return true;
}

std::string AtlasWriter::Json(const std::string& rName, const std::vector<Sprite>& rSprites,
                              const std::vector<Frame>& rFrames, int nWidth, int nHeight) const {
  // Sprite names are plain identifiers, so no escaping is needed.
  std::ostringstream out;
  out << "{\n  \"frames\": {\n";
  for (size_t i = 0; i < rSprites.size(); ++i) {
    const Frame& f = rFrames[i];
    out << "    \"" << rSprites[i].Name << "\": {\"frame\": {\"x\": " << f.X << ", \"y\": " << f.Y << ", \"w\": " << f.W
        << ", \"h\": " << f.H << "}, \"rotated\": false, \"trimmed\": false, "
        << "\"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": " << f.W << ", \"h\": " << f.H << "}, "
        << "\"sourceSize\": {\"w\": " << f.W << ", \"h\": " << f.H << "}, \"pivot\": {\"x\": 0.5, \"y\": 0.5}";
    // The border is written only for sprites that carry slice margins.
    if (const auto& b = rSprites[i].Slice)
      out << ", \"border\": {\"l\": " << b->L << ", \"r\": " << b->R << ", \"t\": " << b->T << ", \"b\": " << b->B
          << "}";
    // JSON allows no trailing comma, so the last entry goes without one.
    out << "}" << (i + 1 < rSprites.size() ? "," : "") << "\n";
  }
  out << "  },\n  \"meta\": {\"app\": \"artgen\", \"image\": \"" << rName << ".qoi\", \"size\": {\"w\": " << nWidth
      << ", \"h\": " << nHeight << "}, \"scale\": \"1\"}\n}\n";
  return out.str();
}
