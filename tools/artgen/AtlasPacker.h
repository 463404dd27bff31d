#pragma once
// Shelf packing of rectangles into an atlas of power-of-two width.
#include <string>
#include <vector>

struct Frame {
  int X = 0, Y = 0, W = 0, H = 0;
};

class AtlasPacker {
 public:
  // nPadding transparent pixels between neighbours, each frame's edge
  // repeated nExtrude pixels outward, sides at most nMaxSide.
  AtlasPacker(int nPadding, int nExtrude, int nMaxSide);

  // Places frames of the given sizes (X and Y are ignored) at the power-of-two
  // width whose power-of-two atlas holding them is smallest, then cuts the
  // atlas to the height its shelves need; false when none up to the maximum
  // holds them.
  bool Pack(const std::vector<Frame>& rSizes);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Placed frames, in the order of the sizes given.
  const std::vector<Frame>& Frames() const { return mFrames; }
  // What is wrong with the placement (a frame outside the atlas, two frames
  // overlapping with their extrusion), or empty when it is sound.
  std::string Problem() const;

 private:
  // Height the shelves need at this atlas width, or -1 when a frame is too wide.
  int Place(const std::vector<Frame>& rSizes, int nWidth, std::vector<Frame>& rOut) const;

  int mPadding, mExtrude, mMaxSide;
  int mWidth = 0, mHeight = 0;
  int mNeeded = 0;  // of the best width so far
  std::vector<Frame> mFrames;
};
