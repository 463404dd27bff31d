#pragma once
// The game's one look: a flat colour body with a soft rounded edge lit from
// the top left, a glossy crescent along the top, a thin darker outline and
// an optional soft drop shadow. Every piece and icon is drawn through here so
// the set stays cohesive.
#include "Canvas.h"

struct CandyLook {
  Paint Fill;
  Rgba Outline = kClear;  // A == 0: no outline
  float OutlineWidth = 3;
  float Bevel = 8;        // width of the rounded edge
  float Relief = 1;       // strength of the edge lighting; negative sinks the shape
  float Gloss = 0.35f;    // opacity of the top highlight
  float GlossInset = 4;   // its distance from the edge
  float GlossDepth = 10;  // its thickness at the top
  float Shadow = 0;       // opacity of the drop shadow
  int ShadowBlur = 3;
  float ShadowDy = 3;
};

void DrawCandy(Canvas& rCanvas, const Sdf& rShape, const CandyLook& rLook);
void DrawShadow(Canvas& rCanvas, const Sdf& rShape, float fOpacity, int nBlur, float fDx, float fDy);
// A candy look with the common defaults for a piece of the given colour.
CandyLook Look(const Rgba& rColour, float fOutline = 3, float fBevel = 8);
