/*
 * Turns one constant table into screens, manager fields and script calls. Build walks the rows,
 * and each row's builder makes its screen under the canvas and has its address written into the
 * manager field the row names. UIManager::Initialize reads those fields as they stand, so Build
 * has to run before it. A compile-time check ties the rows to the enum.
 */
#include "game/ui/UIScreens.h"

#include "engine/scene/GameObject.h"
#include "game/ui/GameView.h"
#include "game/ui/LevelView.h"
#include "game/ui/MainframeView.h"
#include "game/ui/MaskView.h"
#include "game/ui/MessageBoxView.h"
#include "game/ui/NewBallView.h"
#include "game/ui/RateView.h"
#include "game/ui/ResultView.h"
#include "game/ui/SetView.h"
#include "game/ui/StoreView.h"
#include "game/ui/ToastView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

namespace {

using T = UIBoxType;
using M = UIManager;

// A screen with no look of its own yet.
template <class V>
engine::GameObject& Plain(engine::GameObject& rCanvas, const char* pName, bool bDim) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, pName, bDim);
  screen.AddComponent<V>();
  return screen;
}

// The array's length is fixed at eleven, so a row left out would be zero-filled and read as type
// 0, a second Main; the check below then stops the build.
constexpr std::array<UIScreens::Kind, kUIBoxTypeCount> kKinds{{
    // Over the board: the in-game panel, the home screen in front of it at
    // start-up, then what opens over them.
    {T::Game, "Game", &M::UIGame, &GameView::Build, &GameView::RegisterCalls},
    {T::Main, "Main", &M::UIMainframe, &MainframeView::Build, &MainframeView::RegisterCalls},
    {T::Result, "Result", &M::UIResult, &ResultView::Build, &ResultView::RegisterCalls},
    {T::Level, "Level", &M::UILevel, &LevelView::Build, &LevelView::RegisterCalls},
    {T::Store, "Store", &M::UIStore, &StoreView::Build, &StoreView::RegisterCalls},
    {T::Setting, "Setting", &M::UISet, &SetView::Build, &SetView::RegisterCalls},
    {T::NewBall, "NewBall", &M::UINewBall, &NewBallView::Build, &NewBallView::RegisterCalls},
    {T::Rate, "Rate", &M::UIRate, &RateView::Build, &RateView::RegisterCalls},
    // Pop-ups over every screen.
    {T::MessageBox, "MessageBox", &M::UIMessageBox, &MessageBoxView::Build, &MessageBoxView::RegisterCalls},
    {T::Toast, "Toast", &M::UIToast, &ToastView::Build, nullptr},
    // Nothing opens the mask.
    {T::Mask, "Mask", &M::UIMask,
     [](engine::GameObject& rCanvas) -> engine::GameObject& { return Plain<MaskView>(rCanvas, "MaskView", true); },
     nullptr},
}};

// Every type has exactly one row.
constexpr bool EachTypeOnce() {
  for (int type = 0; type < kUIBoxTypeCount; ++type) {
    int rows = 0;
    for (const UIScreens::Kind& kind : kKinds) rows += static_cast<int>(kind.Type) == type;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EachTypeOnce(), "every UIBoxType needs one row in the table of screens");

}  // namespace

const std::array<UIScreens::Kind, kUIBoxTypeCount>& UIScreens::All() { return kKinds; }

// The reference points into the static table, so it stays valid for the whole run.
const UIScreens::Kind& UIScreens::Of(UIBoxType eType) {
  for (const Kind& kind : kKinds) {
    if (kind.Type == eType) return kind;
  }
  return kKinds[0];  // not reached: every type has a row
}

void UIScreens::RegisterCalls() {
  for (const Kind& kind : kKinds) {
    // Toast and Mask have a null pointer here; calling through it would crash.
    if (kind.RegisterCalls) kind.RegisterCalls();
  }
}

void UIScreens::Build(engine::GameObject& rCanvas, UIManager& rManager) {
  // The member pointer picks the manager's field: the Store row, for one, writes UIStore.
  for (const Kind& kind : kKinds) rManager.*kind.Field = &kind.Build(rCanvas);
}
