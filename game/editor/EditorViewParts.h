#pragma once
// What the editor view's files share: its measures and colours, the few
// helpers more than one of them uses, and the builder of its bars. The view
// is one component in several files, one per concern: EditorView.cpp (the
// frame, the board shown), EditorCamera.cpp (zoom, pan, the mapping),
// EditorInput.cpp (keys, pointer, gestures), EditorPlayTest.cpp (the round
// trip to play and back), EditorOverlay.cpp (outlines, grips, findings) and
// EditorPanels.cpp (the bars and what they say).
#include <string>

#include "engine/core/Math.h"
#include "game/core/Tuning.h"

namespace engine {
class GameObject;
}
class EditorView;
class CommonButton;

namespace editorview {

// The camera steps back this much while editing: the board keeps its
// middle, the bars above and below it take what it gives up.
inline constexpr float kZoomOut = 1.36f;
inline constexpr float kTopBar = 230;  // canvas pixels
inline constexpr float kBottomBar = 220;
inline constexpr int kOrderOverlay = Tuning::kOrderShotLine + 10;
inline constexpr float kNudge = 0.1f;  // an arrow key's step with the grid off
inline constexpr int kSolveDelayFrames = 30;
// Grips, as shares of the screen's width: drawn this wide, and taken by a
// press within the reach of their middle, about 9 mm across on a phone.
inline constexpr float kHandleDrawn = 0.05f;
inline constexpr float kHandleReach = 0.07f;
inline constexpr float kRotateStandOff = 0.11f;
inline constexpr float kMinZoom = 0.8f;
inline constexpr float kMaxZoom = 8;
inline constexpr float kWheelStep = 1.2f;  // a wheel notch zooms by this much

inline const engine::Color kSelected{0.2f, 0.9f, 1, 1};
inline const engine::Color kFaultColor{1, 0.25f, 0.2f, 1};
inline const engine::Color kWarningColor{1, 0.75f, 0.1f, 1};
inline const engine::Color kAimColor{0.4f, 1, 0.45f, 0.9f};
inline const engine::Color kBoxColor{1, 1, 1, 0.8f};
// The bars are opaque: a zoomed board runs on under them.
inline const engine::Color kBarColor = engine::Color::FromBytes(0x10, 0x14, 0x30, 0xff);
inline const engine::Color kGripRim{0.02f, 0.06f, 0.12f, 0.95f};
inline const engine::Color kGripPoint{1, 1, 1, 1};
inline const engine::Color kGripRotate{1, 0.8f, 0.2f, 1};

// A refusal without the file and the place in it that lead the loader's words.
inline std::string Reason(const std::string& rWhy) {
  const size_t colon = rWhy.rfind(": ");
  return colon == std::string::npos ? rWhy : rWhy.substr(colon + 2);
}

void SetButtonStyle(CommonButton& rButton, const char* pStyle);

}  // namespace editorview

// The bars are built here rather than in the header's class, to keep the
// layout in one place.
struct EditorViewBuilder {
  static void Build(EditorView& rView, engine::GameObject& rCanvas, engine::GameObject& rPlayTestCanvas);
};
