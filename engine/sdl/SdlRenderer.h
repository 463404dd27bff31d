#pragma once
// Draws a scene with an SDL renderer: the world through its cameras in depth
// order (sprites with tint, size and 9-slice, world text, lines as dots,
// particles), each in draw order by sorting order then hierarchy order;
// then the interface canvases (images, text), each root canvas in sorting
// order, right after its world camera or over every camera.
//
// The emulated phone screen is fitted into the output and letterboxed. The
// bottom run of the first camera's drawing — sprites without a Rigidbody
// or an Animator above them, which is where the background, walls and pins
// sit — is baked into a texture and reused while none of it changes (on the
// software renderer).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace engine {

class Scene;
class SdlTextCache;
class SdlTextureCache;
struct Sprite;

class SdlRenderer {
 public:
  // Where the emulated screen lands in the output: output pixels (origin
  // top left) = Offset + screen pixels (origin bottom left, y flipped) * Scale.
  struct View {
    int ScreenWidth = 1080, ScreenHeight = 1920;
    float Scale = 1;
    float OffsetX = 0, OffsetY = 0;

    // The largest centred fit of the screen into an output of that size.
    static View Fit(int nScreenWidth, int nScreenHeight, int nOutputWidth, int nOutputHeight);
    Vector2 ToOutput(Vector2 rScreen) const;
    Vector2 ToScreen(Vector2 rOutput) const;
    // The output pixels the screen covers: x, y of the top-left corner, then width and height.
    Rect Viewport() const;
  };

  struct Stats {
    size_t Quads = 0;        // textured or filled rectangles sent to SDL this frame
    bool UsedBake = false;   // the bottom layer came from its baked texture
    bool Rebaked = false;    // ... which was redrawn this frame
    bool Unchanged = false;  // the frame shown already: nothing went to SDL (SetSkipUnchanged)
  };

  // A rectangle as it went to SDL, for replaying a frame without the scene
  // (the benchmark's bare loop). No texture: a filled rectangle.
  struct DrawnQuad {
    SDL_Texture* Texture = nullptr;
    int SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
    float X = 0, Y = 0, W = 0, H = 0;  // output pixels
    float Angle = 0;                   // clockwise degrees about (CenterX, CenterY) from the top left
    float CenterX = 0, CenterY = 0;
    int Flip = 0;  // SDL_RendererFlip bits
    uint8_t R = 255, G = 255, B = 255, A = 255;
  };

  // One rectangle on its way to SDL (defined with the drawing code).
  struct Quad;

  explicit SdlRenderer(SDL_Renderer* pRenderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Lays out the scene's interface and draws one frame (no present).
  void Draw(const Scene& rScene, const View& rView);

  const Stats& LastStats() const { return mStats; }
  void SetBakingEnabled(bool bValue) { mBakingEnabled = bValue; }
  // For an output that keeps showing its last frame until drawn again (a
  // browser's canvas): a frame the same as the one shown is not drawn, and
  // LastStats says so; the caller then leaves the old one up. Every quad
  // goes through geometry, also on the software renderer.
  void SetSkipUnchanged(bool bValue) {
    mSkipUnchanged = bValue;
    mShownHash = 0;
  }
  // The output was cleared outside the renderer (resized): the next frame is drawn.
  void ForgetShown() { mShownHash = 0; }
  // Forgets what render targets held (SDL reports their loss, as Direct3D
  // does on a resize): the baked layer is drawn again. With bDevice every
  // texture is gone, and atlases and text runs are made again too.
  void TargetsLost(bool bDevice);
  // While set, every rectangle drawn to the screen is also appended here.
  void SetCapture(std::vector<DrawnQuad>* pQuads) { mCapture = pQuads; }
  SDL_Renderer* Renderer() const { return mRenderer; }
  SdlTextCache& Texts() { return *mTexts; }
  SdlTextureCache& Textures() { return *mTextures; }

 private:
  struct Frame;
  void DrawCamera(Frame& rFrame, size_t nCamera);
  void DrawCanvas(Frame& rFrame, size_t nCanvas);
  // One quad to SDL: on a GPU added to the frame's run of its texture.
  void Submit(Frame& rFrame, const Quad& rQuad, float rDx, float rDy);
  void FlushBatch(Frame& rFrame);
  // To the screen, or kept for Replay while unchanged frames are skipped.
  void SetClip(Frame& rFrame, const SDL_Rect* pClip);
  void Clear(Frame& rFrame, SDL_Color rPaint);
  void Fill(Frame& rFrame, const SDL_FRect& rArea, SDL_Color rPaint);
  uint64_t FrameHash(const Frame& rFrame, int nOutputWidth, int nOutputHeight) const;
  void Replay(const Frame& rFrame);
  bool DrawPrepared(const Quad& rQuad, float rDx, float rDy);
  bool DrawVeil(const Quad& rQuad, float rDx, float rDy);
  void ClearPrepared();
  void ForgetPrepared(SDL_Texture* pTexture);  // its copies go with it
  // A turned 9-slice sprite drawn upright once at its size into a texture
  // of its own, with a clear margin of kSliceMargin pixels: turned as one
  // picture, it shows no seams between its pieces and its edges are
  // filtered smooth. Kept while the size is drawn; none if it cannot be made.
  SDL_Texture* ComposedSlice(SDL_Texture* pAtlas, const Sprite& rSprite, int nWidth, int nHeight, float rBorderScale);
  void ClearComposed();
  static constexpr int kSliceMargin = 2;
  // Past this the composed pictures are all made again as needed.
  static constexpr size_t kMostComposedBytes = size_t{32} << 20;

  SDL_Renderer* mRenderer;
  std::unique_ptr<Frame> mFrame;  // kept from frame to frame, for its memory
  std::unique_ptr<SdlTextureCache> mTextures;
  std::unique_ptr<SdlTextCache> mTexts;
  Stats mStats;
  bool mBakingEnabled = true;
  std::vector<DrawnQuad>* mCapture = nullptr;
  // Sprites, particles and text runs drawn once at a size and turn
  // (software renderer only); turn -1 is upright.
  bool mSoftware = false;
  using PreparedKey = std::tuple<SDL_Texture*, int, int, int, int, int, int, int>;
  struct PreparedHash {
    size_t operator()(const PreparedKey& rKey) const;
  };
  // Looked up for nearly every quad of a frame: hashed, not ordered.
  std::unordered_map<PreparedKey, SDL_Texture*, PreparedHash> mPrepared;
  size_t mPreparedBytes = 0;
  using ComposedKey = std::tuple<SDL_Texture*, int, int, int, int, int, int, int>;
  std::map<ComposedKey, SDL_Texture*> mComposed;
  size_t mComposedBytes = 0;
  SDL_Texture* mBake = nullptr;
  int mBakeWidth = 0, mBakeHeight = 0;
  uint64_t mBakedHash = 0;
  uint64_t mLastBottomHash = 0;
  bool mSkipUnchanged = false;
  uint64_t mShownHash = 0;  // 0: nothing known on the screen
};

}  // namespace engine
