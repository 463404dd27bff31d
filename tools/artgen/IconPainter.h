#pragma once
// The app icon for the web build's manifest and home screen: a ball dropping
// past pins into the target box, on the board's sky. Painted in shapes, so
// each size is sharp. A maskable icon fills the square and keeps its picture
// inside the central safe circle the launcher may crop to.
#include "Canvas.h"

class IconPainter {
 public:
  static Canvas Paint(int nSize, bool bMaskable);
};
