#include "engine/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/sdl/SdlTextureCache.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {

// One rectangle for SDL: textured (a part of a texture) or, without a
// texture, filled with the tint. Angle is clockwise on the output, about
// Center (relative to Dst's top-left corner).
struct SdlRenderer::Quad {
  SDL_Texture* Texture = nullptr;
  SDL_Rect Src{};
  SDL_FRect Dst{};
  float Angle = 0;
  SDL_FPoint Center{};
  SDL_RendererFlip Flip = SDL_FLIP_NONE;
  SDL_Color Tint{255, 255, 255, 255};
  // A whole picture of a texture that lasts until the renderer hears otherwise
  // (an atlas sprite, a particle, a text run): its copies may be kept.
  bool Atlas = false;
};

namespace {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Local(const Transform& rTransform) {
    Vector3 p = rTransform.LocalPosition(), s = rTransform.LocalScale();
    const float degrees = rTransform.LocalRotation();
    // Most objects are upright: no turn to work out. The cosine of a zero
    // is 1 and its sine the zero itself, signed, as below.
    if (degrees == 0) return {s.x, degrees * s.x, -degrees * s.y, s.y, p.x, p.y};
    float rad = degrees * kDegToRad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
  }
  Affine operator*(const Affine& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  float ScaleX() const { return std::hypot(a, b); }
  float ScaleY() const {
    float sx = ScaleX();
    return sx > 0 ? (a * d - b * c) / sx : std::hypot(c, d);
  }
  float Degrees() const { return std::atan2(b, a) / kDegToRad; }
};

Color operator*(Color l, Color r) { return {l.r * r.r, l.g * r.g, l.b * r.b, l.a * r.a}; }

Uint8 Byte(float rValue) { return static_cast<Uint8>(std::lround(std::clamp(rValue, 0.0f, 1.0f) * 255)); }

float Luma(Color rColor) { return 0.299f * rColor.r + 0.587f * rColor.g + 0.114f * rColor.b; }

using Quad = SdlRenderer::Quad;

uint64_t Mix(uint64_t h, const void* pData, size_t nSize) {
  const auto* bytes = static_cast<const unsigned char*>(pData);
  for (size_t i = 0; i < nSize; ++i) h = (h ^ bytes[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

uint64_t HashQuad(uint64_t h, const Quad& q) {
  h = Mix(h, &q.Texture, sizeof q.Texture);  // NOLINT(bugprone-sizeof-expression): the pointer is the identity
  h = Mix(h, &q.Src, sizeof q.Src);
  h = Mix(h, &q.Dst, sizeof q.Dst);
  h = Mix(h, &q.Angle, sizeof q.Angle);
  h = Mix(h, &q.Center, sizeof q.Center);
  h = Mix(h, &q.Flip, sizeof q.Flip);
  return Mix(h, &q.Tint, sizeof q.Tint);
}

SDL_Color ToSdl(Color rColor) { return {Byte(rColor.r), Byte(rColor.g), Byte(rColor.b), Byte(rColor.a)}; }

// A rectangle placed in output pixels: the pivot point lands on At, the
// rectangle is Width x Height, turned by Angle (clockwise) about the pivot.
struct Placement {
  SDL_FPoint At{};
  float Width = 0, Height = 0;
  Vector2 Pivot{0.5f, 0.5f};  // fractions from the bottom left, as sprites give it
  float Angle = 0;
  bool FlipX = false, FlipY = false;
};

// The quads of a sprite drawn into a placement; a sliced sprite keeps its
// borders at rBorderScale output pixels per sprite pixel.
void SpriteQuads(SDL_Texture* pTexture, const Sprite& rSprite, bool bSliced, float rBorderScale,
                 const Placement& rPlace, SDL_Color rTint, std::vector<Quad>& rOut) {
  float left = rPlace.At.x - rPlace.Pivot.x * rPlace.Width;
  float top = rPlace.At.y - (1 - rPlace.Pivot.y) * rPlace.Height;
  SDL_FPoint pivot{rPlace.Pivot.x * rPlace.Width, (1 - rPlace.Pivot.y) * rPlace.Height};
  const Rect& f = rSprite.Frame;
  bool hasBorder = rSprite.BorderLeft + rSprite.BorderRight + rSprite.BorderTop + rSprite.BorderBottom > 0;
  if (!bSliced || !hasBorder) {
    Quad q;
    q.Texture = pTexture;
    q.Src = {static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.width), static_cast<int>(f.height)};
    q.Dst = {left, top, rPlace.Width, rPlace.Height};
    q.Angle = rPlace.Angle;
    q.Center = pivot;
    q.Flip = static_cast<SDL_RendererFlip>((rPlace.FlipX ? SDL_FLIP_HORIZONTAL : 0) |
                                           (rPlace.FlipY ? SDL_FLIP_VERTICAL : 0));
    q.Tint = rTint;
    rOut.push_back(q);
    return;
  }
  // Columns and rows of the nine pieces, in sprite pixels and in output pixels.
  float srcX[4] = {f.x, f.x + rSprite.BorderLeft, f.x + f.width - rSprite.BorderRight, f.x + f.width};
  float srcY[4] = {f.y, f.y + rSprite.BorderTop, f.y + f.height - rSprite.BorderBottom, f.y + f.height};
  float l = rSprite.BorderLeft * rBorderScale, r = rSprite.BorderRight * rBorderScale;
  float t = rSprite.BorderTop * rBorderScale, b = rSprite.BorderBottom * rBorderScale;
  // Borders wider than the rectangle shrink together.
  if (l + r > rPlace.Width && l + r > 0) {
    float k = rPlace.Width / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > rPlace.Height && t + b > 0) {
    float k = rPlace.Height / (t + b);
    t *= k;
    b *= k;
  }
  float dstX[4] = {0, l, rPlace.Width - r, rPlace.Width};
  float dstY[4] = {0, t, rPlace.Height - b, rPlace.Height};
  const bool turned = std::fabs(rPlace.Angle) >= 0.01f;
  if (!turned) {
    // Upright pieces meet on whole pixels: SDL rounds each rectangle on its
    // own, which would leave a hairline gap or overlap at some seams.
    for (float& x : dstX) x = std::round(left + x) - left;
    for (float& y : dstY) y = std::round(top + y) - top;
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float w = dstX[col + 1] - dstX[col], h = dstY[row + 1] - dstY[row];
      int sw = static_cast<int>(srcX[col + 1] - srcX[col]), sh = static_cast<int>(srcY[row + 1] - srcY[row]);
      if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) continue;
      // Turned pieces cannot meet on whole pixels; each reaches a pixel into
      // the next one instead, so no seam shows through.
      if (turned) {
        if (col < 2) w += 1;
        if (row < 2) h += 1;
      }
      Quad q;
      q.Texture = pTexture;
      q.Src = {static_cast<int>(srcX[col]), static_cast<int>(srcY[row]), sw, sh};
      q.Dst = {left + dstX[col], top + dstY[row], w, h};
      q.Angle = rPlace.Angle;
      q.Center = {pivot.x - dstX[col], pivot.y - dstY[row]};
      q.Tint = rTint;
      rOut.push_back(q);
    }
  }
}

void DrawQuad(SDL_Renderer* pRenderer, const Quad& rQuad, float rDx, float rDy) {
  SDL_FRect dst{rQuad.Dst.x + rDx, rQuad.Dst.y + rDy, rQuad.Dst.w, rQuad.Dst.h};
  if (!rQuad.Texture) {
    SDL_SetRenderDrawBlendMode(pRenderer, rQuad.Tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(pRenderer, rQuad.Tint.r, rQuad.Tint.g, rQuad.Tint.b, rQuad.Tint.a);
    SDL_RenderFillRectF(pRenderer, &dst);
    return;
  }
  SDL_SetTextureColorMod(rQuad.Texture, rQuad.Tint.r, rQuad.Tint.g, rQuad.Tint.b);
  SDL_SetTextureAlphaMod(rQuad.Texture, rQuad.Tint.a);
  if (std::fabs(rQuad.Angle) < 0.01f && rQuad.Flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(pRenderer, rQuad.Texture, &rQuad.Src, &dst);
  } else {
    SDL_RenderCopyExF(pRenderer, rQuad.Texture, &rQuad.Src, &dst, rQuad.Angle, &rQuad.Center, rQuad.Flip);
  }
}

// The quad's two triangles as SDL_RenderCopyExF would place them, the tint
// in every vertex (so quads of one texture with different tints go together).
void AppendTriangles(const Quad& rQuad, float rDx, float rDy, int nTexW, int nTexH, std::vector<SDL_Vertex>& rOut) {
  const SDL_FRect& d = rQuad.Dst;
  const float x = d.x + rDx, y = d.y + rDy;
  float u0 = static_cast<float>(rQuad.Src.x) / static_cast<float>(nTexW);
  float u1 = static_cast<float>(rQuad.Src.x + rQuad.Src.w) / static_cast<float>(nTexW);
  float v0 = static_cast<float>(rQuad.Src.y) / static_cast<float>(nTexH);
  float v1 = static_cast<float>(rQuad.Src.y + rQuad.Src.h) / static_cast<float>(nTexH);
  if (rQuad.Flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (rQuad.Flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  SDL_FPoint corner[4] = {{x, y}, {x + d.w, y}, {x + d.w, y + d.h}, {x, y + d.h}};
  if (std::fabs(rQuad.Angle) >= 0.01f) {
    const float rad = rQuad.Angle * kDegToRad, c = std::cos(rad), s = std::sin(rad);
    const float cx = x + rQuad.Center.x, cy = y + rQuad.Center.y;
    for (SDL_FPoint& p : corner) {
      const float dx = p.x - cx, dy = p.y - cy;
      p = {cx + c * dx - s * dy, cy + s * dx + c * dy};
    }
  }
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int k : {0, 1, 2, 0, 2, 3}) rOut.push_back({corner[k], rQuad.Tint, uv[k]});
}

SdlRenderer::DrawnQuad ToDrawn(const Quad& q) {
  SdlRenderer::DrawnQuad d;
  d.Texture = q.Texture;
  d.SrcX = q.Src.x;
  d.SrcY = q.Src.y;
  d.SrcW = q.Src.w;
  d.SrcH = q.Src.h;
  d.X = q.Dst.x;
  d.Y = q.Dst.y;
  d.W = q.Dst.w;
  d.H = q.Dst.h;
  d.Angle = q.Angle;
  d.CenterX = q.Center.x;
  d.CenterY = q.Center.y;
  d.Flip = q.Flip;
  d.R = q.Tint.r;
  d.G = q.Tint.g;
  d.B = q.Tint.b;
  d.A = q.Tint.a;
  return d;
}

enum class ItemKind { Sprite, Label, Line, Particles };

struct WorldItem {
  Component* What = nullptr;
  ItemKind Kind = ItemKind::Sprite;
  int Order = 0;
  uint32_t Seq = 0;  // hierarchy order
  unsigned LayerBit = 1;
  bool Bakeable = false;
  Affine World;
  Color Tint;
};

}  // namespace

struct SdlRenderer::Frame {
  const Scene* TheScene = nullptr;
  View TheView;
  Rect Viewport;  // output pixels
  std::vector<WorldItem> Items;
  std::vector<Camera*> Cameras;
  std::vector<UILayout::Element> Elements;
  struct CanvasRange {
    Canvas* Root;
    size_t Begin, End;
  };
  std::vector<CanvasRange> Canvases;
  std::vector<Quad> Quads;  // scratch
  std::vector<char> CanvasDrawn;
  std::vector<const WorldItem*> Visible;
  std::vector<Color> Tints;
  SdlTextCache::Style LabelScratch;
  std::vector<std::pair<const std::type_info*, uint8_t>> Kinds;  // by component class
  // Quads of one texture waiting to go to SDL as one piece of geometry.
  std::vector<SDL_Vertex> Batch;
  SDL_Texture* BatchTexture = nullptr;
  int BatchWidth = 1, BatchHeight = 1;
  // While unchanged frames are skipped: what goes to the screen, kept until
  // the frame is known to differ from the one shown.
  struct Command {
    enum class Kind : uint8_t { NoClip, Clip, Clear, Fill, Geometry } What = Kind::NoClip;
    SDL_Rect Rect{};    // Clip
    SDL_FRect Area{};   // Fill
    SDL_Color Paint{};  // Clear, Fill (blended unless opaque)
    SDL_Texture* Texture = nullptr;
    size_t First = 0, Count = 0;  // Geometry: a run of Vertices
  };
  bool Record = false;
  std::vector<Command> Commands;
  std::vector<SDL_Vertex> Vertices;

  // Empty again, keeping what the vectors hold: a steady frame allocates nothing.
  void Reset(const Scene& rScene, const View& rView) {
    TheScene = &rScene;
    TheView = rView;
    Viewport = rView.Viewport();
    Items.clear();
    Cameras.clear();
    Elements.clear();
    Canvases.clear();
    Quads.clear();
    Commands.clear();
    Vertices.clear();
  }

  // Current camera's mapping from world to output pixels.
  Vector2 CameraCenter;
  float PixelsPerUnit = 1;  // output pixels per world unit
  SDL_FPoint WorldToOutput(Vector2 rWorld) const {
    float w = static_cast<float>(TheView.ScreenWidth), h = static_cast<float>(TheView.ScreenHeight);
    float ppu = PixelsPerUnit / TheView.Scale;
    Vector2 screen{(rWorld.x - CameraCenter.x) * ppu + w * 0.5f, (rWorld.y - CameraCenter.y) * ppu + h * 0.5f};
    Vector2 out = TheView.ToOutput(screen);
    return {out.x, out.y};
  }
};

namespace {

// What the drawing asks of a component, which depends on its class alone:
// found with dynamic_cast once per class and then looked up by its type,
// as a frame with 500 balls asks it of thousands of components.
enum KindBit : uint8_t {
  kAnimator = 1,
  kRigidbody = 2,
  kInCanvas = 4,  // a Canvas or a RectTransform
  kParticles = 8,
  kSprite = 16,
  kLabel = 32,
  kLine = 64,
};

uint8_t KindOf(const Component& rComponent, std::vector<std::pair<const std::type_info*, uint8_t>>& rKinds) {
  const std::type_info* type = &typeid(rComponent);
  for (size_t i = 0; i < rKinds.size(); ++i) {
    if (rKinds[i].first != type) continue;
    const uint8_t kind = rKinds[i].second;
    // One step to the front: the classes met most (a ball's) soon lead.
    if (i > 0) std::swap(rKinds[i], rKinds[i - 1]);
    return kind;
  }
  const Component* c = &rComponent;
  uint8_t kind = 0;
  if (dynamic_cast<const Animator*>(c)) kind |= kAnimator;
  if (dynamic_cast<const Rigidbody*>(c)) kind |= kRigidbody;
  if (dynamic_cast<const Canvas*>(c) || dynamic_cast<const RectTransform*>(c)) kind |= kInCanvas;
  if (dynamic_cast<const ParticleSystem*>(c)) kind |= kParticles;
  if (dynamic_cast<const SpriteRenderer*>(c)) kind |= kSprite;
  if (dynamic_cast<const Text*>(c)) kind |= kLabel;
  if (dynamic_cast<const LineRenderer*>(c)) kind |= kLine;
  rKinds.emplace_back(type, kind);
  return kind;
}

void Gather(GameObject& rObject, const Affine& rParent, Color rTint, bool bLive, bool bInCanvas,
            std::vector<WorldItem>& rOut, std::vector<std::pair<const std::type_info*, uint8_t>>& rKinds) {
  if (!rObject.ActiveInHierarchy()) return;
  Affine world = rParent * Affine::Local(rObject.GetTransform());
  size_t count = rObject.ComponentCount();
  // Each component's kind looked up once: the walk meets every object of
  // the scene each frame.
  constexpr size_t kKept = 8;
  uint8_t kinds[kKept];
  for (size_t i = 0; i < count; ++i) {
    Component& c = rObject.ComponentAt(i);
    const uint8_t kind = KindOf(c, rKinds);
    if (i < kKept) kinds[i] = kind;
    if (kind & kAnimator) {
      auto* animator = dynamic_cast<Animator*>(&c);
      if (animator->IsActiveAndEnabled()) rTint = rTint * animator->ColorMultiplier();
      // What an animator pulses changes from frame to frame, as what a body
      // moves does: drawn live, never baked into the static layer.
      bLive = true;
    } else if (kind & kRigidbody) {
      bLive = true;
    } else if (kind & kInCanvas) {
      bInCanvas = true;
    }
  }
  unsigned layer = 1u << (static_cast<unsigned>(rObject.DrawLayer()) & 31u);
  for (size_t i = 0; i < count; ++i) {
    Component& c = rObject.ComponentAt(i);
    const uint8_t kind = i < kKept ? kinds[i] : KindOf(c, rKinds);
    if (!(kind & (kParticles | kSprite | kLabel | kLine)) || !c.IsActiveAndEnabled()) continue;
    WorldItem item{&c, ItemKind::Sprite, 0, static_cast<uint32_t>(rOut.size()), layer, false, world, rTint};
    if (kind & kParticles) {
      auto* particles = dynamic_cast<ParticleSystem*>(&c);
      if (particles->ParticleCount() == 0) continue;
      item.Kind = ItemKind::Particles;
      item.Order = particles->Settings.SortingOrder;
    } else if (bInCanvas) {
      continue;  // the interface pass draws the rest of a canvas
    } else if (kind & kSprite) {
      auto* sprite = dynamic_cast<SpriteRenderer*>(&c);
      if (!sprite->GetSprite()) continue;
      item.Order = sprite->SortingOrder();
      item.Bakeable = !bLive;
    } else if (kind & kLabel) {
      auto* text = dynamic_cast<Text*>(&c);
      item.Kind = ItemKind::Label;
      item.Order = text->SortingOrder();
    } else {
      auto* line = dynamic_cast<LineRenderer*>(&c);
      if (line->PositionCount() == 0) continue;
      item.Kind = ItemKind::Line;
      item.Order = line->SortingOrder();
    }
    rOut.push_back(item);
  }
  for (size_t i = 0; i < rObject.ChildCount(); ++i) {
    Gather(rObject.Child(i), world, rTint, bLive, bInCanvas, rOut, rKinds);
  }
}

// A dot or particle of diameter rSize output pixels.
void DiscQuad(SDL_Texture* pTexture, const Sprite* pSprite, SDL_FPoint rAt, float rSize, SDL_Color rTint,
              std::vector<Quad>& rOut, float rWidth = 1) {
  Quad q;
  q.Texture = pTexture;
  if (pSprite) {
    const Rect& f = pSprite->Frame;
    q.Src = {static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.width), static_cast<int>(f.height)};
  } else {
    int w = 0, h = 0;
    SDL_QueryTexture(pTexture, nullptr, nullptr, &w, &h);
    q.Src = {0, 0, w, h};
  }
  const float w = rSize * rWidth;
  q.Dst = {rAt.x - w * 0.5f, rAt.y - rSize * 0.5f, w, rSize};
  q.Tint = rTint;
  q.Atlas = true;
  rOut.push_back(q);
}

// A label's run carries its own colour; alpha and the animators' tint are
// applied when drawing, so fades do not render it again.
// Into rStyle, whose text keeps its memory from label to label.
void LabelStyle(const Text& rText, float rPixelSize, SdlTextCache::Style& rStyle) {
  SdlTextCache::Style& style = rStyle;
  style.Text = rText.GetText();
  style.WrapWidth = 0;
  style.PixelSize = static_cast<int>(std::lround(rPixelSize));
  Color fill = rText.GetColor();
  style.Fill = {fill.r, fill.g, fill.b, 1};
  style.Outline = rText.OutlineColor();
  style.Bold = rText.Bold();
  style.Align = rText.Align();
}

SDL_Color LabelTint(const Text& rText, Color rTint) {
  return ToSdl({rTint.r, rTint.g, rTint.b, rTint.a * rText.GetColor().a});
}

bool Outside(const Quad& rQuad, const Rect& rViewport) {
  // Generous for turned quads: the circle around the rectangle.
  float reach = rQuad.Angle == 0 ? 0 : std::hypot(rQuad.Dst.w, rQuad.Dst.h);
  return rQuad.Dst.x + rQuad.Dst.w + reach < rViewport.x || rQuad.Dst.y + rQuad.Dst.h + reach < rViewport.y ||
         rQuad.Dst.x - reach > rViewport.x + rViewport.width || rQuad.Dst.y - reach > rViewport.y + rViewport.height;
}

// A new target texture, cleared transparent, that rPaint draws into with
// blending off (what it copies keeps its alpha); the renderer's target and
// clip are put back after. None when it cannot be made.
SDL_Texture* PaintedTexture(SDL_Renderer* pRenderer, int nWidth, int nHeight, const std::function<void()>& rPaint) {
  SDL_Texture* texture =
      SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, nWidth, nHeight);
  if (!texture) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(pRenderer);
  SDL_Rect clip;
  SDL_RenderGetClipRect(pRenderer, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(pRenderer) == SDL_TRUE;
  SDL_SetRenderTarget(pRenderer, texture);
  SDL_RenderSetClipRect(pRenderer, nullptr);
  SDL_SetRenderDrawBlendMode(pRenderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 0);
  SDL_RenderClear(pRenderer);
  rPaint();
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(pRenderer, previous);
  SDL_RenderSetClipRect(pRenderer, clipped ? &clip : nullptr);
  return texture;
}

}  // namespace

SdlRenderer::View SdlRenderer::View::Fit(int nScreenWidth, int nScreenHeight, int nOutputWidth, int nOutputHeight) {
  View v;
  v.ScreenWidth = std::max(nScreenWidth, 1);
  v.ScreenHeight = std::max(nScreenHeight, 1);
  v.Scale =
      std::min(static_cast<float>(nOutputWidth) / v.ScreenWidth, static_cast<float>(nOutputHeight) / v.ScreenHeight);
  v.OffsetX = std::floor((nOutputWidth - v.ScreenWidth * v.Scale) * 0.5f);
  v.OffsetY = std::floor((nOutputHeight - v.ScreenHeight * v.Scale) * 0.5f);
  return v;
}

Vector2 SdlRenderer::View::ToOutput(Vector2 rScreen) const {
  return {OffsetX + rScreen.x * Scale, OffsetY + (static_cast<float>(ScreenHeight) - rScreen.y) * Scale};
}

Vector2 SdlRenderer::View::ToScreen(Vector2 rOutput) const {
  float s = Scale > 0 ? Scale : 1;
  return {(rOutput.x - OffsetX) / s, static_cast<float>(ScreenHeight) - (rOutput.y - OffsetY) / s};
}

Rect SdlRenderer::View::Viewport() const {
  return {OffsetX, OffsetY, std::round(ScreenWidth * Scale), std::round(ScreenHeight * Scale)};
}

SdlRenderer::SdlRenderer(SDL_Renderer* pRenderer)
    : mRenderer(pRenderer),
      mTextures(std::make_unique<SdlTextureCache>(pRenderer)),
      mTexts(std::make_unique<SdlTextCache>(pRenderer)) {
  mTexts->SetOnDestroy([this](SDL_Texture* pTexture) { ForgetPrepared(pTexture); });
  SDL_RendererInfo info{};
  mSoftware = pRenderer && SDL_GetRendererInfo(pRenderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

SdlRenderer::~SdlRenderer() {
  if (mBake) SDL_DestroyTexture(mBake);
  ClearPrepared();
  ClearComposed();
}

void SdlRenderer::TargetsLost(bool bDevice) {
  mShownHash = 0;
  mBakedHash = 0;
  mLastBottomHash = 0;
  ClearPrepared();
  ClearComposed();
  if (bDevice) {
    if (mBake) SDL_DestroyTexture(mBake);
    mBake = nullptr;
    mTextures = std::make_unique<SdlTextureCache>(mRenderer);
    mTexts = std::make_unique<SdlTextCache>(mRenderer);
    mTexts->SetOnDestroy([this](SDL_Texture* pTexture) { ForgetPrepared(pTexture); });
  }
}

size_t SdlRenderer::PreparedHash::operator()(const PreparedKey& rKey) const {
  uint64_t h = std::hash<const void*>()(std::get<0>(rKey));
  auto mix = [&h](int n) { h = (h ^ static_cast<uint32_t>(n)) * 1099511628211ull; };
  mix(std::get<1>(rKey));
  mix(std::get<2>(rKey));
  mix(std::get<3>(rKey));
  mix(std::get<4>(rKey));
  mix(std::get<5>(rKey));
  mix(std::get<6>(rKey));
  mix(std::get<7>(rKey));
  return static_cast<size_t>(h);
}

// Only when a text run goes, which is rare: a look through all of them.
void SdlRenderer::ForgetPrepared(SDL_Texture* pTexture) {
  // The frame shown needs no redrawing: a run goes only when no frame has
  // drawn it for a while, so the one shown has not either.
  for (auto it = mPrepared.begin(); it != mPrepared.end();) {
    if (std::get<0>(it->first) != pTexture) {
      ++it;
      continue;
    }
    if (it->second) {
      int w = 0, h = 0;
      SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
      mPreparedBytes -= std::min(mPreparedBytes, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      SDL_DestroyTexture(it->second);
    }
    it = mPrepared.erase(it);
  }
}

void SdlRenderer::ClearPrepared() {
  for (auto& entry : mPrepared) {
    if (entry.second) SDL_DestroyTexture(entry.second);
  }
  mPrepared.clear();
  mPreparedBytes = 0;
}

void SdlRenderer::ClearComposed() {
  mShownHash = 0;  // a new picture may come at a gone one's address
  for (auto& entry : mComposed) {
    if (entry.second) SDL_DestroyTexture(entry.second);
  }
  mComposed.clear();
  mComposedBytes = 0;
}

SDL_Texture* SdlRenderer::ComposedSlice(SDL_Texture* pAtlas, const Sprite& rSprite, int nWidth, int nHeight,
                                        float rBorderScale) {
  constexpr int kLargest = 4096;
  if (!pAtlas || nWidth <= 0 || nHeight <= 0 || nWidth > kLargest || nHeight > kLargest) return nullptr;
  const Rect& f = rSprite.Frame;
  ComposedKey key{pAtlas,
                  static_cast<int>(f.x),
                  static_cast<int>(f.y),
                  static_cast<int>(f.width),
                  static_cast<int>(f.height),
                  nWidth,
                  nHeight,
                  static_cast<int>(std::lround(rBorderScale * 1000))};
  if (auto found = mComposed.find(key); found != mComposed.end()) return found->second;
  const int w = nWidth + 2 * kSliceMargin, h = nHeight + 2 * kSliceMargin;
  SDL_Texture* composed = PaintedTexture(mRenderer, w, h, [&] {
    // Upright pieces meet on whole pixels.
    Placement upright;
    upright.At = {kSliceMargin + nWidth * 0.5f, kSliceMargin + nHeight * 0.5f};
    upright.Width = static_cast<float>(nWidth);
    upright.Height = static_cast<float>(nHeight);
    std::vector<Quad> pieces;
    SpriteQuads(pAtlas, rSprite, true, rBorderScale, upright, SDL_Color{255, 255, 255, 255}, pieces);
    SDL_SetTextureBlendMode(pAtlas, SDL_BLENDMODE_NONE);
    for (const Quad& q : pieces) DrawQuad(mRenderer, q, 0, 0);
    SDL_SetTextureBlendMode(pAtlas, SDL_BLENDMODE_BLEND);
  });
  if (!composed) return nullptr;
  SDL_SetTextureScaleMode(composed, SDL_ScaleModeLinear);
  mComposed[key] = composed;
  mComposedBytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  return composed;
}

// SDL's software renderer turns and scales a sprite with a temporary
// picture made on every call (a scaled one too, where it crosses the
// screen's edge), which for 500 rolling balls is most of a frame, and
// scaling every frame costs on its own. Each size and turn (in steps of 5
// degrees) of a sprite, particle or text run is drawn once into a texture of
// its own instead, and copied 1:1 after; upright ones land on the pixels
// SDL's scaled copy would have covered.
bool SdlRenderer::DrawPrepared(const Quad& rQuad, float rDx, float rDy) {
  constexpr float kStep = 5;
  constexpr int kSteps = 72;
  constexpr int kLargest = 256;
  constexpr size_t kMostBytes = size_t{48} << 20;  // then they are all made again as needed
  if (mSoftware && !rQuad.Texture) return DrawVeil(rQuad, rDx, rDy);
  if (!mSoftware || !rQuad.Atlas || !rQuad.Texture || rQuad.Flip != SDL_FLIP_NONE) return false;
  constexpr int kLargestUpright = 2048;  // a background at the screen's size
  const int w = static_cast<int>(std::lround(rQuad.Dst.w)), h = static_cast<int>(std::lround(rQuad.Dst.h));
  const int largest = std::fabs(rQuad.Angle) < 0.01f ? kLargestUpright : kLargest;
  if (w <= 0 || h <= 0 || w > largest || h > largest) return false;
  int step = static_cast<int>(std::lround(rQuad.Angle / kStep)) % kSteps;
  if (step < 0) step += kSteps;
  const bool upright = std::fabs(rQuad.Angle) < 0.01f;
  if (upright) {
    step = 0;
  } else if (std::fabs(rQuad.Center.x - rQuad.Dst.w * 0.5f) > 0.5f ||
             std::fabs(rQuad.Center.y - rQuad.Dst.h * 0.5f) > 0.5f) {
    return false;  // only turns about the middle, which is where sprites' pivots usually are
  }
  // Upright: the size SDL's copy would give (it truncates).
  const int uw = static_cast<int>(rQuad.Dst.w), uh = static_cast<int>(rQuad.Dst.h);
  if (upright && (uw <= 0 || uh <= 0 || (uw == rQuad.Src.w && uh == rQuad.Src.h))) return false;  // a plain copy
  const int side = step == 0 ? 0 : static_cast<int>(std::ceil(std::hypot(w, h))) + 2;
  const int outW = upright ? uw : step == 0 ? w : side, outH = upright ? uh : step == 0 ? h : side;
  PreparedKey key{rQuad.Texture, rQuad.Src.x, rQuad.Src.y, rQuad.Src.w, rQuad.Src.h, outW, outH, upright ? -1 : step};
  SDL_Texture*& prepared = mPrepared[key];
  if (!prepared) {
    if (mPreparedBytes > kMostBytes) {
      mPrepared.erase(key);
      ClearPrepared();
      return DrawPrepared(rQuad, rDx, rDy);
    }
    mPreparedBytes += static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4;
    prepared = PaintedTexture(mRenderer, outW, outH, [&] {
      // Copied as it is, alpha included, so edges are not darkened twice.
      SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(rQuad.Texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(rQuad.Texture, 255);
      if (upright) {
        SDL_RenderCopy(mRenderer, rQuad.Texture, &rQuad.Src, nullptr);
      } else {
        SDL_FRect at{(outW - w) * 0.5f, (outH - h) * 0.5f, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(mRenderer, rQuad.Texture, &rQuad.Src, &at, step * kStep, nullptr, SDL_FLIP_NONE);
      }
      SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_BLEND);
    });
    if (!prepared) {
      mPrepared.erase(key);
      return false;
    }
  }
  SDL_SetTextureColorMod(prepared, rQuad.Tint.r, rQuad.Tint.g, rQuad.Tint.b);
  SDL_SetTextureAlphaMod(prepared, rQuad.Tint.a);
  const float cx = rQuad.Dst.x + rQuad.Center.x + rDx, cy = rQuad.Dst.y + rQuad.Center.y + rDy;
  SDL_Rect dst{static_cast<int>(std::lround(cx - outW * 0.5f)), static_cast<int>(std::lround(cy - outH * 0.5f)), outW,
               outH};
  if (upright) dst = {static_cast<int>(rQuad.Dst.x + rDx), static_cast<int>(rQuad.Dst.y + rDy), outW, outH};
  SDL_RenderCopy(mRenderer, prepared, nullptr, &dst);
  return true;
}

// A large translucent fill (a screen's dimming cover) is blended pixel by
// pixel in plain C by SDL's software renderer: a few milliseconds for a
// full screen. An opaque picture of its colour, copied with the fill's
// alpha, goes through SDL's vectorised blend instead.
bool SdlRenderer::DrawVeil(const Quad& rQuad, float rDx, float rDy) {
  constexpr int kSmallest = 256 * 256;  // smaller fills are cheap as they are
  const SDL_Rect dst{static_cast<int>(rQuad.Dst.x + rDx), static_cast<int>(rQuad.Dst.y + rDy),
                     static_cast<int>(rQuad.Dst.w), static_cast<int>(rQuad.Dst.h)};
  if (rQuad.Tint.a == 0 || rQuad.Tint.a == 255 || dst.w <= 0 || dst.h <= 0 || dst.w * dst.h < kSmallest ||
      dst.w > 4096 || dst.h > 4096)
    return false;
  PreparedKey key{nullptr, rQuad.Tint.r, rQuad.Tint.g, rQuad.Tint.b, 0, dst.w, dst.h, -2};
  SDL_Texture*& veil = mPrepared[key];
  if (!veil) {
    veil = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (!veil) {
      mPrepared.erase(key);
      return false;
    }
    mPreparedBytes += static_cast<size_t>(dst.w) * static_cast<size_t>(dst.h) * 4;
    SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
    SDL_Rect clip;
    SDL_RenderGetClipRect(mRenderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(mRenderer) == SDL_TRUE;
    SDL_SetRenderTarget(mRenderer, veil);
    SDL_SetRenderDrawColor(mRenderer, rQuad.Tint.r, rQuad.Tint.g, rQuad.Tint.b, 255);
    SDL_RenderClear(mRenderer);
    SDL_SetRenderTarget(mRenderer, previous);
    SDL_RenderSetClipRect(mRenderer, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(veil, SDL_BLENDMODE_BLEND);
  }
  SDL_SetTextureAlphaMod(veil, rQuad.Tint.a);
  SDL_RenderCopy(mRenderer, veil, nullptr, &dst);
  return true;
}

void SdlRenderer::Draw(const Scene& rScene, const View& rView) {
  mStats = Stats{};
  // Between frames only: quads waiting to be drawn may hold composed pictures.
  if (mComposedBytes > kMostComposedBytes) ClearComposed();
  if (!mFrame) mFrame = std::make_unique<Frame>();
  Frame& frame = *mFrame;
  frame.Reset(rScene, rView);
  frame.Record = mSkipUnchanged;
  mTexts->SetFace(SdlTextCache::FaceForLanguage(Services::Device().SystemLanguage()));

  for (size_t i = 0; i < rScene.RootCount(); ++i)
    Gather(rScene.Root(i), Affine{}, Color{}, false, false, frame.Items, frame.Kinds);
  // Seq is unique, so this is the stable order (std::stable_sort would ask
  // the heap for a buffer every frame).
  std::sort(frame.Items.begin(), frame.Items.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.Order != b.Order ? a.Order < b.Order : a.Seq < b.Seq;
  });
  for (Camera* camera : Camera::All()) {
    if (&camera->GetGameObject().GetScene() == &rScene) frame.Cameras.push_back(camera);
  }
  // By depth, in list order among equals (a few cameras: insertion).
  for (size_t i = 1; i < frame.Cameras.size(); ++i) {
    for (size_t k = i; k > 0 && frame.Cameras[k]->Depth() < frame.Cameras[k - 1]->Depth(); --k)
      std::swap(frame.Cameras[k], frame.Cameras[k - 1]);
  }

  UILayout::Run(rScene, frame.Elements);
  for (size_t i = 0; i < frame.Elements.size(); ++i) {
    if (frame.Elements[i].Parent < 0) frame.Canvases.push_back({frame.Elements[i].Root, i, i});
    frame.Canvases.back().End = i + 1;
  }

  // Letterbox bars, then the screen clipped to its place. The first camera
  // covers all of the screen (its background or the baked layer), so with
  // no bars there is nothing to clear: on the software renderer that is a
  // full-screen fill saved.
  SDL_Rect clip{static_cast<int>(frame.Viewport.x), static_cast<int>(frame.Viewport.y),
                static_cast<int>(frame.Viewport.width), static_cast<int>(frame.Viewport.height)};
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight);
  const bool bars = clip.x > 0 || clip.y > 0 || clip.w < outputWidth || clip.h < outputHeight;
  SetClip(frame, nullptr);
  if (bars || frame.Cameras.empty()) Clear(frame, {0, 0, 0, 255});
  // Without bars there is nothing to clip to: a scissor the size of the
  // output would only cost a GPU driver its unclipped paths.
  if (bars) SetClip(frame, &clip);

  std::vector<char>& drawn = frame.CanvasDrawn;
  drawn.assign(frame.Canvases.size(), 0);
  for (size_t c = 0; c < frame.Cameras.size(); ++c) {
    DrawCamera(frame, c);
    for (size_t k = 0; k < frame.Canvases.size(); ++k) {
      if (!drawn[k] && frame.Canvases[k].Root->WorldCamera() == frame.Cameras[c]) {
        DrawCanvas(frame, k);
        drawn[k] = true;
      }
    }
  }
  for (size_t k = 0; k < frame.Canvases.size(); ++k) {
    if (!drawn[k]) DrawCanvas(frame, k);
  }
  SetClip(frame, nullptr);
  mTexts->EndFrame();
  if (frame.Record) {
    const uint64_t shown = FrameHash(frame, outputWidth, outputHeight);
    if (shown == mShownHash) {
      mStats.Unchanged = true;
    } else {
      Replay(frame);
      mShownHash = shown;
    }
  }
}

void SdlRenderer::DrawCamera(Frame& rFrame, size_t nCamera) {
  Camera& camera = *rFrame.Cameras[nCamera];
  const View& view = rFrame.TheView;
  rFrame.CameraCenter = camera.GetTransform().Position().XY();
  float halfHeight = std::max(camera.OrthographicSize(), 1e-4f);
  rFrame.PixelsPerUnit = static_cast<float>(view.ScreenHeight) * view.Scale / (2 * halfHeight);
  unsigned mask = camera.CullingMask();
  const Rect& vp = rFrame.Viewport;

  std::vector<Quad>& quads = rFrame.Quads;
  auto emit = [&](const WorldItem& rItem) {
    switch (rItem.Kind) {
      case ItemKind::Sprite: {
        auto& r = static_cast<SpriteRenderer&>(*rItem.What);
        const SDL_Color tint = ToSdl(r.GetColor() * rItem.Tint);
        if (tint.a == 0) return;  // faded out: nothing to draw
        const Sprite& sprite = *r.GetSprite();
        SDL_Texture* texture = mTextures->Get(sprite.ImagePath);
        if (!texture) return;
        Vector2 size = r.Size().x != 0 || r.Size().y != 0 ? r.Size() : sprite.NativeSize();
        float sx = rItem.World.ScaleX(), sy = rItem.World.ScaleY();
        Placement p;
        p.At = rFrame.WorldToOutput({rItem.World.tx, rItem.World.ty});
        p.Width = std::fabs(size.x * sx) * rFrame.PixelsPerUnit;
        p.Height = std::fabs(size.y * sy) * rFrame.PixelsPerUnit;
        p.Pivot = sprite.Pivot;
        p.Angle = -rItem.World.Degrees();
        p.FlipX = size.x * sx < 0;
        p.FlipY = size.y * sy < 0;
        float borderScale = rFrame.PixelsPerUnit / std::max(sprite.PixelsPerUnit, 1e-3f) * std::fabs(sy);
        const bool sliced = r.Mode() == DrawMode::Sliced &&
                            sprite.BorderLeft + sprite.BorderRight + sprite.BorderTop + sprite.BorderBottom > 0;
        if (sliced && std::fabs(p.Angle) >= 0.01f) {
          // Turned: one picture of the whole piece, not nine turned pieces.
          const int w = static_cast<int>(std::lround(p.Width)), h = static_cast<int>(std::lround(p.Height));
          if (SDL_Texture* composed = ComposedSlice(texture, sprite, w, h, borderScale)) {
            const float m = static_cast<float>(kSliceMargin);
            Quad q;
            q.Texture = composed;
            q.Src = {0, 0, w + 2 * kSliceMargin, h + 2 * kSliceMargin};
            q.Dst = {p.At.x - p.Pivot.x * p.Width - m, p.At.y - (1 - p.Pivot.y) * p.Height - m, p.Width + 2 * m,
                     p.Height + 2 * m};
            q.Angle = p.Angle;
            q.Center = {p.Pivot.x * p.Width + m, (1 - p.Pivot.y) * p.Height + m};
            q.Tint = tint;
            quads.push_back(q);
            return;
          }
        }
        size_t first = quads.size();
        SpriteQuads(texture, sprite, r.Mode() == DrawMode::Sliced, borderScale, p, tint, quads);
        for (size_t i = first; i < quads.size(); ++i) quads[i].Atlas = true;  // the atlas lasts
        return;
      }
      case ItemKind::Line: {
        auto& line = static_cast<LineRenderer&>(*rItem.What);
        SDL_Texture* texture = line.DotSprite() ? mTextures->Get(line.DotSprite()->ImagePath) : mTextures->Disc();
        if (!texture) return;
        SDL_Color tint = ToSdl(line.GetColor() * rItem.Tint);
        for (size_t i = 0; i < line.PositionCount(); ++i) {
          const Vector3 local = line.GetPosition(i);
          if (i > 0 && local == line.GetPosition(i - 1)) continue;
          if (i == 0 && line.SkipFirst()) continue;
          Vector2 p = local.XY();
          if (!line.UseWorldSpace()) p = rItem.World.Apply(p);
          DiscQuad(texture, line.DotSprite(), rFrame.WorldToOutput(p), line.WidthAt(i) * rFrame.PixelsPerUnit, tint,
                   quads);
        }
        return;
      }
      case ItemKind::Particles: {
        auto& system = static_cast<ParticleSystem&>(*rItem.What);
        const Sprite* sprite = system.Settings.ParticleSprite;
        SDL_Texture* texture = sprite ? mTextures->Get(sprite->ImagePath) : mTextures->Disc();
        if (!texture) return;
        for (size_t i = 0; i < system.ParticleCount(); ++i) {
          const Particle& particle = system.GetParticle(i);
          DiscQuad(texture, sprite, rFrame.WorldToOutput(particle.Position.XY()), particle.Size * rFrame.PixelsPerUnit,
                   ToSdl(particle.Tint * rItem.Tint), quads, particle.Width);
        }
        return;
      }
      case ItemKind::Label: {
        auto& text = static_cast<Text&>(*rItem.What);
        if (LabelTint(text, rItem.Tint).a == 0) return;
        SdlTextCache::Style& style = rFrame.LabelScratch;
        LabelStyle(text, text.FontSize() * rFrame.PixelsPerUnit, style);
        if (style.PixelSize <= 0) return;
        const SdlTextCache::Run& run = mTexts->Get(&text, style);
        if (!run.Texture) return;
        float k = static_cast<float>(text.FontSize() * rFrame.PixelsPerUnit) / static_cast<float>(style.PixelSize);
        Placement p;
        p.At = rFrame.WorldToOutput({rItem.World.tx, rItem.World.ty});
        p.Width = run.Width * k * std::fabs(rItem.World.ScaleX());
        p.Height = run.Height * k * std::fabs(rItem.World.ScaleY());
        p.Pivot = {text.Align() == TextAlign::Left ? 0.0f : text.Align() == TextAlign::Right ? 1.0f : 0.5f, 0.5f};
        p.Angle = -rItem.World.Degrees();
        Sprite whole;
        whole.Frame = {0, 0, static_cast<float>(run.Width), static_cast<float>(run.Height)};
        SpriteQuads(run.Texture, whole, false, 1, p, LabelTint(text, rItem.Tint), quads);
        quads.back().Atlas = true;  // the text cache says when it goes
        return;
      }
    }
  };
  auto flush = [&](float rDx, float rDy) {
    for (const Quad& q : quads) {
      if (rDx == 0 && rDy == 0 && Outside(q, vp)) continue;
      Submit(rFrame, q, rDx, rDy);
      ++mStats.Quads;
      if (mCapture && rDx == 0 && rDy == 0) mCapture->push_back(ToDrawn(q));
    }
    quads.clear();
  };

  std::vector<const WorldItem*>& visible = rFrame.Visible;
  visible.clear();
  for (const WorldItem& item : rFrame.Items) {
    if (item.LayerBit & mask) visible.push_back(&item);
  }
  size_t bottom = 0;
  Color bg = camera.BackgroundColor();
  SDL_Rect vpRect{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.width),
                  static_cast<int>(vp.height)};
  if (nCamera == 0) {
    // The first camera clears the screen; the sprites at the bottom of its
    // drawing that no body moves come from the baked layer while unchanged.
    // Only on the software renderer: a GPU draws that layer as fast as it
    // copies a screen-sized picture of it, which would cost a screen of
    // texture memory (in system memory on phones, as with llvmpipe).
    while (mBakingEnabled && mSoftware && !rFrame.Record && bottom < visible.size() && visible[bottom]->Bakeable)
      emit(*visible[bottom++]);
    uint64_t hash = 14695981039346656037ull;
    for (const Quad& q : quads) hash = HashQuad(hash, q);
    hash = Mix(hash, &bg, sizeof bg);
    hash = Mix(hash, &vpRect, sizeof vpRect);
    bool reuse = bottom > 0 && mBake && hash == mBakedHash;
    // A layer that keeps changing is drawn live; it is baked once it holds still for a frame.
    bool rebake = bottom > 0 && !reuse && hash == mLastBottomHash;
    mLastBottomHash = hash;
    if (rebake) {
      if (!mBake || mBakeWidth != vpRect.w || mBakeHeight != vpRect.h) {
        if (mBake) SDL_DestroyTexture(mBake);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(mRenderer, &info);
        Uint32 format =
            info.num_texture_formats > 0 ? info.texture_formats[0] : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
        mBake = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, vpRect.w, vpRect.h);
        mBakeWidth = vpRect.w;
        mBakeHeight = vpRect.h;
      }
      SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
      if (mBake && SDL_SetRenderTarget(mRenderer, mBake) == 0) {
        SDL_SetRenderDrawColor(mRenderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
        SDL_RenderClear(mRenderer);
        flush(-vp.x, -vp.y);
        SDL_SetRenderTarget(mRenderer, previous);
        SDL_RenderSetClipRect(mRenderer, &vpRect);
        mBakedHash = hash;
        mStats.Rebaked = true;
        reuse = true;
      }
    }
    if (reuse) {
      quads.clear();
      SDL_SetTextureBlendMode(mBake, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(mRenderer, mBake, nullptr, &vpRect);
      mStats.UsedBake = true;
      ++mStats.Quads;
    } else {
      Fill(rFrame,
           {static_cast<float>(vpRect.x), static_cast<float>(vpRect.y), static_cast<float>(vpRect.w),
            static_cast<float>(vpRect.h)},
           {Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
      flush(0, 0);
    }
  }
  for (size_t i = bottom; i < visible.size(); ++i) {
    emit(*visible[i]);
    flush(0, 0);
  }
  FlushBatch(rFrame);
}

void SdlRenderer::DrawCanvas(Frame& rFrame, size_t nCanvas) {
  const Frame::CanvasRange& range = rFrame.Canvases[nCanvas];
  const View& view = rFrame.TheView;
  const UILayout::Element& root = rFrame.Elements[range.Begin];
  std::vector<Color>& tints = rFrame.Tints;
  tints.assign(range.End - range.Begin, Color{});
  std::vector<Quad>& quads = rFrame.Quads;
  for (size_t i = range.Begin; i < range.End; ++i) {
    const UILayout::Element& e = rFrame.Elements[i];
    GameObject& obj = *e.Object;
    Color tint = e.Parent >= 0 ? tints[static_cast<size_t>(e.Parent) - range.Begin] : Color{};
    if (const Animator* animator = obj.GetComponent<Animator>(); animator && animator->IsActiveAndEnabled())
      tint = tint * animator->ColorMultiplier();
    tints[i - range.Begin] = tint;
    const Rect& r = e.ScreenRect;
    Placement p;
    Vector2 topLeft = view.ToOutput({r.x, r.y + r.height});
    p.Width = r.width * view.Scale;
    p.Height = r.height * view.Scale;
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    p.Pivot = rt ? rt->Pivot() : Vector2{0.5f, 0.5f};
    p.At = {topLeft.x + p.Pivot.x * p.Width, topLeft.y + (1 - p.Pivot.y) * p.Height};
    float degrees = obj.GetTransform().Rotation();
    p.Angle = -degrees;
    for (size_t c = 0; c < obj.ComponentCount(); ++c) {
      Component& component = obj.ComponentAt(c);
      if (!component.IsActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<Image*>(&component)) {
        if (image->Invisible()) continue;
        Color color = image->GetColor() * tint;
        if (image->Gray()) color.r = color.g = color.b = Luma(color);
        if (color.a <= 0 || p.Width <= 0 || p.Height <= 0) continue;
        const Sprite* sprite = image->GetSprite();
        if (!sprite) {
          Quad q;
          q.Dst = {topLeft.x, topLeft.y, p.Width, p.Height};
          q.Tint = ToSdl(color);
          quads.push_back(q);
          continue;
        }
        SDL_Texture* texture = mTextures->Get(sprite->ImagePath, image->Gray());
        if (!texture) continue;
        Placement fit = p;
        if (image->PreserveAspect() && sprite->Frame.width > 0 && sprite->Frame.height > 0) {
          float k = std::min(p.Width / sprite->Frame.width, p.Height / sprite->Frame.height);
          fit.Width = sprite->Frame.width * k;
          fit.Height = sprite->Frame.height * k;
          // Centred in the rectangle.
          fit.At = {topLeft.x + p.Width * 0.5f + (fit.Pivot.x - 0.5f) * fit.Width,
                    topLeft.y + p.Height * 0.5f + (0.5f - fit.Pivot.y) * fit.Height};
        }
        // Borders as the interface scales reference pixels (100 per unit).
        float borderScale = 100.0f / std::max(sprite->PixelsPerUnit, 1e-3f) * e.Scale * view.Scale;
        const size_t first = quads.size();
        SpriteQuads(texture, *sprite, image->Mode() == DrawMode::Sliced, borderScale, fit, ToSdl(color), quads);
        for (size_t i = first; i < quads.size(); ++i) quads[i].Atlas = true;  // the atlas lasts
      } else if (auto* text = dynamic_cast<Text*>(&component)) {
        SDL_Color mod = LabelTint(*text, tint);
        if (mod.a == 0) continue;
        // Rendered at the canvas's own scale; a tweened scale stretches the run.
        float rootPx = text->FontSize() * root.Scale * view.Scale;
        float grow = root.Scale > 0 ? e.Scale / root.Scale : 1;
        SdlTextCache::Style& style = rFrame.LabelScratch;
        LabelStyle(*text, rootPx, style);
        if (style.PixelSize <= 0) continue;
        style.WrapWidth = text->SingleLine() ? 0 : static_cast<int>(p.Width / std::max(grow, 1e-3f));
        const SdlTextCache::Run& run = mTexts->Get(text, style);
        if (!run.Texture) continue;
        float k = rootPx / static_cast<float>(style.PixelSize) * grow;
        float w = run.Width * k, h = run.Height * k;
        // Too wide (one long word): shrink to fit.
        if (w > p.Width && w > 0) {
          h *= p.Width / w;
          w = p.Width;
        }
        Placement at;
        at.Width = w;
        at.Height = h;
        at.Pivot = {0.5f, 0.5f};
        at.Angle = p.Angle;
        float cx = text->Align() == TextAlign::Left ? topLeft.x + w * 0.5f
                   : text->Align() == TextAlign::Right
                       ? topLeft.x + p.Width - w * 0.5f
                       : std::clamp(topLeft.x + p.Width * text->CentreAt(), topLeft.x + w * 0.5f,
                                    topLeft.x + p.Width - w * 0.5f);
        at.At = {cx, topLeft.y + p.Height * 0.5f};
        Sprite whole;
        whole.Frame = {0, 0, static_cast<float>(run.Width), static_cast<float>(run.Height)};
        SpriteQuads(run.Texture, whole, false, 1, at, mod, quads);
        quads.back().Atlas = true;  // the text cache says when it goes
      }
    }
    for (const Quad& q : quads) {
      if (Outside(q, rFrame.Viewport)) continue;
      Submit(rFrame, q, 0, 0);
      ++mStats.Quads;
      if (mCapture) mCapture->push_back(ToDrawn(q));
    }
    quads.clear();
  }
  FlushBatch(rFrame);
}

// On a GPU each SDL_RenderCopyEx costs the CPU more than the quad it draws
// (SDL checks it, queues it as a command of its own and works out its
// corners); the game's quads come in long runs of one atlas (500 balls are
// one run), which go to SDL as one piece of geometry each. SDL's software
// renderer draws geometry pixel by pixel, far slower than its copies: there
// every quad is a copy as before.
void SdlRenderer::Submit(Frame& rFrame, const Quad& rQuad, float rDx, float rDy) {
  if (rFrame.Record && !rQuad.Texture) {
    FlushBatch(rFrame);
    Fill(rFrame, {rQuad.Dst.x + rDx, rQuad.Dst.y + rDy, rQuad.Dst.w, rQuad.Dst.h}, rQuad.Tint);
    return;
  }
  if ((mSoftware && !rFrame.Record) || !rQuad.Texture) {
    FlushBatch(rFrame);
    if (!DrawPrepared(rQuad, rDx, rDy)) DrawQuad(mRenderer, rQuad, rDx, rDy);
    return;
  }
  if (rQuad.Texture != rFrame.BatchTexture) FlushBatch(rFrame);
  if (!rFrame.BatchTexture) {
    rFrame.BatchTexture = rQuad.Texture;
    SDL_QueryTexture(rQuad.Texture, nullptr, nullptr, &rFrame.BatchWidth, &rFrame.BatchHeight);
  }
  AppendTriangles(rQuad, rDx, rDy, std::max(rFrame.BatchWidth, 1), std::max(rFrame.BatchHeight, 1), rFrame.Batch);
}

void SdlRenderer::FlushBatch(Frame& rFrame) {
  if (!rFrame.Batch.empty() && rFrame.Record) {
    Frame::Command c;
    c.What = Frame::Command::Kind::Geometry;
    c.Texture = rFrame.BatchTexture;
    c.First = rFrame.Vertices.size();
    c.Count = rFrame.Batch.size();
    rFrame.Commands.push_back(c);
    rFrame.Vertices.insert(rFrame.Vertices.end(), rFrame.Batch.begin(), rFrame.Batch.end());
    rFrame.Batch.clear();
  } else if (!rFrame.Batch.empty()) {
    // The tint is in the vertices; the texture's own must not add to it.
    SDL_SetTextureColorMod(rFrame.BatchTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(rFrame.BatchTexture, 255);
    SDL_RenderGeometry(mRenderer, rFrame.BatchTexture, rFrame.Batch.data(), static_cast<int>(rFrame.Batch.size()),
                       nullptr, 0);
    rFrame.Batch.clear();
  }
  rFrame.BatchTexture = nullptr;
}

void SdlRenderer::SetClip(Frame& rFrame, const SDL_Rect* pClip) {
  if (!rFrame.Record) {
    SDL_RenderSetClipRect(mRenderer, pClip);
    return;
  }
  Frame::Command c;
  c.What = pClip ? Frame::Command::Kind::Clip : Frame::Command::Kind::NoClip;
  if (pClip) c.Rect = *pClip;
  rFrame.Commands.push_back(c);
}

void SdlRenderer::Clear(Frame& rFrame, SDL_Color rPaint) {
  if (!rFrame.Record) {
    SDL_SetRenderDrawColor(mRenderer, rPaint.r, rPaint.g, rPaint.b, rPaint.a);
    SDL_RenderClear(mRenderer);
    return;
  }
  Frame::Command c;
  c.What = Frame::Command::Kind::Clear;
  c.Paint = rPaint;
  rFrame.Commands.push_back(c);
}

void SdlRenderer::Fill(Frame& rFrame, const SDL_FRect& rArea, SDL_Color rPaint) {
  if (!rFrame.Record) {
    SDL_SetRenderDrawBlendMode(mRenderer, rPaint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(mRenderer, rPaint.r, rPaint.g, rPaint.b, rPaint.a);
    SDL_RenderFillRectF(mRenderer, &rArea);
    return;
  }
  Frame::Command c;
  c.What = Frame::Command::Kind::Fill;
  c.Area = rArea;
  c.Paint = rPaint;
  rFrame.Commands.push_back(c);
}

// Field by field (the commands have padding), the vertices eight bytes at a time.
uint64_t SdlRenderer::FrameHash(const Frame& rFrame, int nOutputWidth, int nOutputHeight) const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t n) { h = (h ^ n) * 1099511628211ull; };
  mix(static_cast<uint64_t>(nOutputWidth) << 32 | static_cast<uint32_t>(nOutputHeight));
  auto bits = [](float r) {
    uint32_t n = 0;
    std::memcpy(&n, &r, sizeof n);
    return uint64_t{n};
  };
  for (const Frame::Command& c : rFrame.Commands) {
    mix(static_cast<uint64_t>(c.What));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(c.Rect.x)) << 32 | static_cast<uint32_t>(c.Rect.y));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(c.Rect.w)) << 32 | static_cast<uint32_t>(c.Rect.h));
    mix(bits(c.Area.x) << 32 | bits(c.Area.y));
    mix(bits(c.Area.w) << 32 | bits(c.Area.h));
    mix(uint64_t{c.Paint.r} << 24 | uint64_t{c.Paint.g} << 16 | uint64_t{c.Paint.b} << 8 | c.Paint.a);
    mix(reinterpret_cast<uintptr_t>(c.Texture));
    mix(c.Count);
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(rFrame.Vertices.data());
  const size_t size = rFrame.Vertices.size() * sizeof(SDL_Vertex);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t n = 0;
    std::memcpy(&n, bytes + i, 8);
    mix(n);
  }
  for (; i < size; ++i) mix(bytes[i]);
  return h;
}

void SdlRenderer::Replay(const Frame& rFrame) {
  for (const Frame::Command& c : rFrame.Commands) {
    switch (c.What) {
      case Frame::Command::Kind::NoClip:
        SDL_RenderSetClipRect(mRenderer, nullptr);
        break;
      case Frame::Command::Kind::Clip:
        SDL_RenderSetClipRect(mRenderer, &c.Rect);
        break;
      case Frame::Command::Kind::Clear:
        SDL_SetRenderDrawColor(mRenderer, c.Paint.r, c.Paint.g, c.Paint.b, c.Paint.a);
        SDL_RenderClear(mRenderer);
        break;
      case Frame::Command::Kind::Fill:
        SDL_SetRenderDrawBlendMode(mRenderer, c.Paint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(mRenderer, c.Paint.r, c.Paint.g, c.Paint.b, c.Paint.a);
        SDL_RenderFillRectF(mRenderer, &c.Area);
        break;
      case Frame::Command::Kind::Geometry:
        // The tint is in the vertices; the texture's own must not add to it.
        SDL_SetTextureColorMod(c.Texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.Texture, 255);
        SDL_RenderGeometry(mRenderer, c.Texture, rFrame.Vertices.data() + c.First, static_cast<int>(c.Count), nullptr,
                           0);
        break;
    }
  }
}

}  // namespace engine
