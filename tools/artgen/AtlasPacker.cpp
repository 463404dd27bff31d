#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace {
int NextPowerOfTwo(int n) {
  // Gives 1 for anything up to 1, and 32 for 17.
  int p = 1;
  while (p < n) p *= 2;
  return p;
}
}  // namespace

AtlasPacker::AtlasPacker(int nPadding, int nExtrude, int nMaxSide)
    : mPadding(nPadding), mExtrude(nExtrude), mMaxSide(nMaxSide) {}

int AtlasPacker::Place(const std::vector<Frame>& rSizes, int nWidth, std::vector<Frame>& rOut) const {
  // Tallest first keeps shelves full; ties broken by width then input order
  // so the layout never changes between runs.
  std::vector<size_t> order(rSizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (rSizes[a].H != rSizes[b].H) return rSizes[a].H > rSizes[b].H;
    return rSizes[a].W > rSizes[b].W;
  });
  rOut.assign(rSizes.size(), {});
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    int cellW = rSizes[i].W + 2 * mExtrude, cellH = rSizes[i].H + 2 * mExtrude;
    // The cell includes the extrusion on both sides, so a 15 pixel frame with an extrusion of 1
    // needs 17 and does not fit a width of 16.
    if (cellW > nWidth) return -1;
    if (x + cellW > nWidth) {
      y += shelf + mPadding;
      x = 0;
      shelf = 0;
    }
    rOut[i] = {x + mExtrude, y + mExtrude, rSizes[i].W, rSizes[i].H};
    x += cellW + mPadding;
    shelf = std::max(shelf, cellH);
  }
  return y + shelf;
}

bool AtlasPacker::Pack(const std::vector<Frame>& rSizes) {
  long bestArea = -1;
  for (int width = 16; width <= mMaxSide; width *= 2) {
    std::vector<Frame> frames;
    int needed = Place(rSizes, width, frames);
    if (needed < 0) continue;
    int height = NextPowerOfTwo(std::max(needed, 1));
    if (height > mMaxSide) continue;
    long area = static_cast<long>(width) * height;
    // Smallest area wins; between equals the squarer atlas.
    if (bestArea < 0 || area < bestArea || (area == bestArea && std::max(width, height) < std::max(mWidth, mHeight))) {
      bestArea = area;
      mWidth = width;
      mHeight = height;
      mNeeded = needed;
      mFrames = std::move(frames);
    }
  }
  // Only as tall as the shelves: the rows below them would be memory (a
  // quarter of all the atlases) that no sprite ever reads. GPUs take any
  // height (the game's textures have no mipmaps and clamp at their edges).
  mHeight = mNeeded;
  return bestArea > 0;
}

std::string AtlasPacker::Problem() const {
  int e = mExtrude;
  for (size_t i = 0; i < mFrames.size(); ++i) {
    const Frame& a = mFrames[i];
    if (a.X - e < 0 || a.Y - e < 0 || a.X + a.W + e > mWidth || a.Y + a.H + e > mHeight)
      return "frame " + std::to_string(i) + " lies outside the atlas";
    for (size_t j = i + 1; j < mFrames.size(); ++j) {
      const Frame& b = mFrames[j];
      // One axis with enough room between the extruded edges is sufficient.
      bool apart = a.X + a.W + e + mPadding <= b.X - e || b.X + b.W + e + mPadding <= a.X - e ||
                   a.Y + a.H + e + mPadding <= b.Y - e || b.Y + b.H + e + mPadding <= a.Y - e;
      if (!apart) return "frames " + std::to_string(i) + " and " + std::to_string(j) + " overlap";
    }
  }
  return {};
}
