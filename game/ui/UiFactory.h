#pragma once
// Small builders for the screens, so that every screen has the same bright,
// rounded look: cream panels with a ribbon title, glossy 9-slice buttons
// with an icon and a caption, navy ink, a dark coin pill. Sprites come from
// the "UI" atlas and captions from the language table; both are resolved
// when the objects start, since the scene is built before start-up loads
// the atlases and the table.
//
// Positions and sizes are in the canvas's reference pixels (1080 wide).
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/core/ScriptCalls.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreens.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine
class CommonButton;

class UiFactory {
 public:
  // The palette.
  static constexpr engine::Color kInk = engine::Color::FromBytes(0x26, 0x2b, 0x5e);
  static constexpr engine::Color kWhite{1, 1, 1, 1};
  static constexpr engine::Color kGold = engine::Color::FromBytes(0xff, 0xc8, 0x3d);
  static constexpr engine::Color kDim = engine::Color::FromBytes(0x10, 0x14, 0x30, 0xb4);
  static constexpr engine::Color kCaptionOutline = engine::Color::FromBytes(0x14, 0x18, 0x40, 0x90);

  // Button styles: the sprite names of the glossy backgrounds.
  static constexpr const char* kGreen = "btn_green";
  static constexpr const char* kOrange = "btn_orange";
  static constexpr const char* kBlue = "btn_blue";
  static constexpr const char* kGrey = "btn_grey";

  // A screen: stretched over the canvas, built inactive. With bDim it lays a
  // dark veil over everything below that also catches presses, so nothing
  // under the screen (buttons or the board) can be pressed through it.
  static engine::GameObject& Screen(engine::GameObject& rCanvas, const std::string& rName, bool bDim);

  // An empty element placed by anchor, offset and size.
  static engine::GameObject& Node(engine::GameObject& rParent, const std::string& rName, engine::Vector2 rAnchor,
                                  engine::Vector2 rPosition, engine::Vector2 rSize);
  // An element stretched over its parent with insets (left, bottom, right, top).
  static engine::GameObject& Fill(engine::GameObject& rParent, const std::string& rName, float rLeft = 0,
                                  float rBottom = 0, float rRight = 0, float rTop = 0);

  // A picture from the "UI" atlas (another atlas by name); sliced sprites
  // stretch by their 9-slice borders. Pictures never catch presses.
  static engine::Image& Picture(engine::GameObject& rObject, const std::string& rSprite, bool bSliced = false,
                                const std::string& rAtlas = "UI");
  static engine::Image& Icon(engine::GameObject& rParent, const std::string& rName, const std::string& rSprite,
                             engine::Vector2 rAnchor, engine::Vector2 rPosition, engine::Vector2 rSize);

  // A cream panel, centred on rPosition; it catches presses so that a press
  // on its empty parts goes nowhere.
  static engine::GameObject& Panel(engine::GameObject& rParent, const std::string& rName, engine::Vector2 rPosition,
                                   engine::Vector2 rSize, const std::string& rSprite = "panel");
  // The red ribbon with a title across the top edge of a panel.
  static engine::Text& Banner(engine::GameObject& rPanel, int nTitleId, float rWidth = 760);
  // The orange close button, "BtnClose", in a panel's top right corner.
  static CommonButton& CloseButton(engine::GameObject& rPanel);

  // A label; nLanguageID 0 leaves the text to the screen.
  static engine::Text& Label(engine::GameObject& rParent, const std::string& rName, int nLanguageID, float rFontSize,
                             engine::Vector2 rAnchor, engine::Vector2 rPosition, engine::Vector2 rSize,
                             engine::Color rColor = kInk);

  // A glossy button with an optional icon (empty: none) and caption
  // (0: none). With both, the icon sits left of the caption. Clicks play
  // "Button".
  static CommonButton& Button(engine::GameObject& rParent, const std::string& rName, const char* pStyle,
                              const std::string& rIcon, int nCaptionId, engine::Vector2 rAnchor,
                              engine::Vector2 rPosition, engine::Vector2 rSize);
  // The round play button of the covers (the in-game panel's and the home
  // screen's), breathing while it waits, centred at rPosition.
  static CommonButton& PlayButton(engine::GameObject& rParent, const std::string& rName, engine::Vector2 rPosition);
  // The caption label of a button made above (null when it has none).
  static engine::Text* Caption(engine::GameObject& rButton);
  // A grey veil over a button, switched on and off by the screen; it is only
  // drawn and lets presses through to the button.
  static engine::Image& GreyOverlay(engine::GameObject& rButton);
  // A small film badge in the corner of a rewarded button.
  static void VideoBadge(engine::GameObject& rButton);
  // A rewarded button's veil is on while no video is ready, and its video
  // badge greys with it (a bright badge on a grey button reads as ready).
  static void SetVideoReady(engine::Image* pVeil, bool bReady);

  // A dark pill with a coin and a number; returns the number's label.
  static engine::Text& CoinCounter(engine::GameObject& rParent, const std::string& rName, engine::Vector2 rAnchor,
                                   engine::Vector2 rPosition, float rWidth = 300);
  // Writes a balance into a counter made above, shrinking the digits when
  // there are more than the pill holds at full size: a drawn label wraps at
  // its width, and a long balance would break onto a second line.
  static void SetCount(engine::Text& rCounter, int nCount);

  // Where cell nIndex of a page sits in a grid of nColumns × nRows centred on
  // its parent, filled row by row from the top left; rStep is a cell and the
  // gap after it.
  static engine::Vector2 GridPosition(int nIndex, int nColumns, int nRows, engine::Vector2 rStep);

  // A pop-in for something that appears: it grows past its size and settles
  // while it fades in. Played by Pop(); kPop is its trigger.
  static constexpr const char* kPop = "pop";
  static engine::Animator& AddPop(engine::GameObject& rObject);
  // Plays the pop-in of an object built with AddPop (none: nothing).
  static void Pop(engine::GameObject* pObject);

  // Registers a screen's handler for scripted play as "View.Handler"; the
  // screen is looked up among the manager's screens when the call runs.
  template <class V>
  static void RegisterCall(const std::string& rName, void (V::*pHandler)()) {
    ScriptCalls::Add(rName, {false, [pHandler, rName](int) {
                               V* view = FindView<V>();
                               if (!view) throw std::logic_error("no screen for " + rName);
                               (view->*pHandler)();
                             }});
  }
  template <class V>
  static V* FindView() {
    UIManager* manager = UIManager::Instance;
    if (!manager) return nullptr;
    for (const UIScreens::Kind& kind : UIScreens::All()) {
      engine::GameObject* screen = manager->*kind.Field;
      if (V* view = screen ? screen->GetComponent<V>() : nullptr) return view;
    }
    return nullptr;
  }
};
