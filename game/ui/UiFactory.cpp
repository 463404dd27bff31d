/*
 * Assembles UI objects in layers: Node and Fill make a child with a rectangle, Picture gives an
 * object a sprite, and the larger helpers combine these into panels, buttons and counters. Sprite
 * names and caption numbers are left on SceneSprite and LanguageText components beside the image
 * or text. Nothing is remembered between calls: Caption, SetVideoReady and SetCount find their
 * parts again through child names and parents, so renaming or re-parenting a part breaks them.
 */
#include "game/ui/UiFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/util/SceneSprite.h"
#include "game/model/LanguageText.h"
#include "game/ui/CommonButton.h"

using engine::GameObject;
using engine::Vector2;

namespace {
// Button names the child with this and Caption looks it up by the same constant, so the two can't
// drift apart.
constexpr const char* kCaptionName = "Caption";
// The coin counter's number: its margins inside the pill (the coin sits on
// the left) and its full size. The bold digits of the face we draw with are
// about 0.6 of the font size wide; a little more at small whole-pixel sizes.
constexpr float kCounterLeft = 92;
constexpr float kCounterRight = 30;
constexpr float kCounterFontSize = 52;
constexpr float kCounterDigitWidth = 0.62f;
}  // namespace

// Without bDim the screen has neither image nor control of its own, so presses beside its content
// go on to whatever lies below, as the toast needs.
GameObject& UiFactory::Screen(GameObject& rCanvas, const std::string& rName, bool bDim) {
  GameObject& screen = Fill(rCanvas, rName);
  if (bDim) {
    auto& veil = screen.AddComponent<engine::Image>();
    veil.SetColor(kDim);
    // A control of its own: a press on the veil belongs to the screen, so
    // the board below never takes it for an aim.
    screen.AddComponent<engine::Selectable>();
  }
  screen.SetActive(false);
  return screen;
}

GameObject& UiFactory::Node(GameObject& rParent, const std::string& rName, Vector2 rAnchor, Vector2 rPosition,
                            Vector2 rSize) {
  GameObject& node = rParent.CreateChild(rName);
  node.AddComponent<engine::RectTransform>().Place(rAnchor, rPosition, rSize);
  return node;
}

// Margins run left, bottom, right, top. They are distances from the parent's edges, so the child
// follows the parent's size.
GameObject& UiFactory::Fill(GameObject& rParent, const std::string& rName, float rLeft, float rBottom, float rRight,
                            float rTop) {
  GameObject& node = rParent.CreateChild(rName);
  node.AddComponent<engine::RectTransform>().Stretch(rLeft, rBottom, rRight, rTop);
  return node;
}

engine::Image& UiFactory::Picture(GameObject& rObject, const std::string& rSprite, bool bSliced,
                                  const std::string& rAtlas) {
  auto& image = rObject.AddComponent<engine::Image>();
  // Plain decoration must not take presses meant for the control under it; Panel and Button switch
  // this back on for their own picture.
  image.SetRaycastTarget(false);
  if (bSliced) image.SetMode(engine::DrawMode::Sliced);
  rObject.AddComponent<SceneSprite>(rAtlas, rSprite);
  return image;
}

engine::Image& UiFactory::Icon(GameObject& rParent, const std::string& rName, const std::string& rSprite,
                               Vector2 rAnchor, Vector2 rPosition, Vector2 rSize) {
  engine::Image& image = Picture(Node(rParent, rName, rAnchor, rPosition, rSize), rSprite);
  // The size is a box the sprite fits inside, so a sprite that isn't square keeps its shape.
  image.SetPreserveAspect(true);
  return image;
}

GameObject& UiFactory::Panel(GameObject& rParent, const std::string& rName, Vector2 rPosition, Vector2 rSize,
                             const std::string& rSprite) {
  GameObject& panel = Node(rParent, rName, {0.5f, 0.5f}, rPosition, rSize);
  Picture(panel, rSprite, true).SetRaycastTarget(true);
  return panel;
}

engine::Text& UiFactory::Banner(GameObject& rPanel, int nTitleId, float rWidth) {
  // The ribbon straddles the panel's top edge.
  GameObject& ribbon = Node(rPanel, "Banner", {0.5f, 1}, {0, -10}, {rWidth, 150});
  Picture(ribbon, "banner", true);
  // In the 150-high ribbon these margins leave the title 92 high, its middle 5 above the ribbon's.
  GameObject& node = Fill(ribbon, "Title", 130, 34, 130, 24);
  auto& title = node.AddComponent<engine::Text>("", 56);
  title.SetColor(kWhite);
  title.SetBold(true);
  title.SetOutlineColor(kCaptionOutline);
  // With no number there is no LanguageText, and the caller fills in the empty text through the
  // returned reference.
  if (nTitleId > 0) node.AddComponent<LanguageText>().nLanguageID = nTitleId;
  return title;
}

engine::Text& UiFactory::Label(GameObject& rParent, const std::string& rName, int nLanguageID, float rFontSize,
                               Vector2 rAnchor, Vector2 rPosition, Vector2 rSize, engine::Color rColor) {
  GameObject& node = Node(rParent, rName, rAnchor, rPosition, rSize);
  auto& text = node.AddComponent<engine::Text>("", rFontSize);
  text.SetColor(rColor);
  text.SetBold(true);
  // Zero suits text set at run time: the toast passes 0 and writes Tips each time it is shown.
  if (nLanguageID > 0) node.AddComponent<LanguageText>().nLanguageID = nLanguageID;
  return text;
}

CommonButton& UiFactory::PlayButton(GameObject& rParent, const std::string& rName, Vector2 rPosition) {
  CommonButton& play = Button(rParent, rName, kGreen, "", 0, {0.5f, 0.5f}, rPosition, {340, 340});
  // The round play sprite replaces the glossy slab.
  play.GetGameObject().GetComponent<SceneSprite>()->SpriteName = "cover_play";
  // Button left the image sliced, which would stretch the middle of a round sprite and not its
  // rim.
  play.GetGameObject().GetComponent<engine::Image>()->SetMode(engine::DrawMode::Simple);
  play.GetGameObject().GetComponent<engine::Image>()->SetPreserveAspect(true);
  auto& pulse = play.GetGameObject().AddComponent<engine::Animator>();
  engine::AnimationClip breathe = engine::AnimationClip::ScalePulse(1.4f, 0.06f);
  breathe.Loop = true;
  pulse.SetClip("idle", breathe);
  // Triggered while building, so the pulse needs no later call, unlike the pop clip, which waits
  // for Pop.
  pulse.SetTrigger("idle");
  return play;
}

CommonButton& UiFactory::Button(GameObject& rParent, const std::string& rName, const char* pStyle,
                                const std::string& rIcon, int nCaptionId, Vector2 rAnchor, Vector2 rPosition,
                                Vector2 rSize) {
  GameObject& root = Node(rParent, rName, rAnchor, rPosition, rSize);
  Picture(root, pStyle, true).SetRaycastTarget(true);
  auto& button = root.AddComponent<CommonButton>();
  // The glossy sprites carry a shadow lip at the bottom: content sits a
  // little above the middle.
  const float lift = 6;
  const float side = std::min(rSize.x, rSize.y);
  const bool withIcon = !rIcon.empty();
  if (withIcon) {
    // Worked example with both icon and caption, 400 by 120: side is 120, the icon is 74.4 wide
    // and centred 66 from the left edge, so it ends near 103, and the caption's box starts at 114.
    const float iconSize = side * 0.62f;
    if (nCaptionId > 0)
      Icon(root, "Icon", rIcon, {0, 0.5f}, {side * 0.5f + 6, lift}, {iconSize, iconSize});
    else
      Icon(root, "Icon", rIcon, {0.5f, 0.5f}, {0, lift}, {iconSize, iconSize});
  }
  if (nCaptionId > 0) {
    const float left = withIcon ? side * 0.95f : 28;
    // The lift is added below and taken off above, 18 and 6, which raises the box without changing
    // its height.
    GameObject& caption = Fill(root, kCaptionName, left, 12 + lift, 28, 12 - lift);
    auto& text = caption.AddComponent<engine::Text>("", std::min(rSize.y * 0.36f, 46.0f));
    text.SetColor(kWhite);
    text.SetBold(true);
    text.SetOutlineColor(kCaptionOutline);
    caption.AddComponent<LanguageText>().nLanguageID = nCaptionId;
    // Beside an icon, a caption that is short enough sits on the button's
    // middle rather than the middle of what the icon leaves.
    if (withIcon) text.SetCentreAt((rSize.x * 0.5f - left) / std::max(rSize.x - left - 28, 1.0f));
  }
  return button;
}

CommonButton& UiFactory::CloseButton(GameObject& rPanel) {
  // Centred 30 in from the panel's top right corner, the 120 square hangs 30 over both edges.
  return Button(rPanel, "BtnClose", kOrange, "icon_close", 0, {1, 1}, {-30, -30}, {120, 120});
}

// Null for a button built without a caption number, since Button then makes no such child.
engine::Text* UiFactory::Caption(GameObject& rButton) {
  GameObject* caption = rButton.FindChild(kCaptionName);
  return caption ? caption->GetComponent<engine::Text>() : nullptr;
}

// Add it after the button's icon and caption, as later children draw over earlier ones. Picture
// leaves it deaf to presses, so a greyed button can still be clicked and its handler has to check
// the condition itself.
engine::Image& UiFactory::GreyOverlay(GameObject& rButton) {
  GameObject& veil = Fill(rButton, "Disable");
  engine::Image& image = Picture(veil, "btn_grey", true);
  image.SetColor({1, 1, 1, 0.78f});
  return image;
}

void UiFactory::VideoBadge(GameObject& rButton) { Icon(rButton, "Video", "icon_video", {1, 1}, {-14, -10}, {70, 70}); }

// Expects the image GreyOverlay returned: the button is found as the veil's parent, and the badge
// as that button's "Video" child. A button with no badge just gets its veil switched.
void UiFactory::SetVideoReady(engine::Image* pVeil, bool bReady) {
  if (!pVeil) return;
  pVeil->SetEnabled(!bReady);
  GameObject* button = pVeil->GetGameObject().Parent();
  GameObject* badge = button ? button->FindChild("Video") : nullptr;
  if (auto* image = badge ? badge->GetComponent<engine::Image>() : nullptr) image->SetGray(!bReady);
}

engine::Text& UiFactory::CoinCounter(GameObject& rParent, const std::string& rName, Vector2 rAnchor, Vector2 rPosition,
                                     float rWidth) {
  GameObject& pill = Node(rParent, rName, rAnchor, rPosition, {rWidth, 96});
  Picture(pill, "toast_bg", true);
  Icon(pill, "Coin", "icon_coin", {0, 0.5f}, {44, 0}, {80, 80});
  GameObject& number = Fill(pill, "Count", kCounterLeft, 6, kCounterRight, 6);
  auto& text = number.AddComponent<engine::Text>("0", kCounterFontSize);
  text.SetColor(kWhite);
  text.SetBold(true);
  // Right-aligned, so a growing number extends towards the coin, whose right edge is at 84, 8
  // short of the number's left margin.
  text.SetAlign(engine::TextAlign::Right);
  return text;
}

// Pass the text CoinCounter returned, because the room is measured on its parent, the pill. The
// size starts from full on each call, so it grows back when the count gets shorter.
void UiFactory::SetCount(engine::Text& rCounter, int nCount) {
  const std::string digits = std::to_string(nCount);
  float size = kCounterFontSize;
  const GameObject* pill = rCounter.GetGameObject().Parent();
  const auto* rect = pill ? pill->GetComponent<engine::RectTransform>() : nullptr;
  if (rect) {
    const float room = rect->SizeDelta().x - kCounterLeft - kCounterRight;
    // For a pill 300 wide the room is 178: five digits would allow 57 and stay at 52, while six
    // give 178 / 3.72, rounded down to 47. Rounding up could push the digits past the margin.
    size = std::min(size, std::floor(room / (kCounterDigitWidth * static_cast<float>(digits.size()))));
  }
  rCounter.SetFontSize(size);
  rCounter.SetText(digits);
}

// Offsets from the grid's middle, filled row by row from the top left. With 3 columns, 3 rows and
// a step of 200 by 220, index 0 lands at (-200, 220) and index 5, column 2 of row 1, at (200, 0).
// nColumns must not be zero, since it divides.
engine::Vector2 UiFactory::GridPosition(int nIndex, int nColumns, int nRows, engine::Vector2 rStep) {
  const int column = nIndex % nColumns, row = nIndex / nColumns;
  return {(static_cast<float>(column) - static_cast<float>(nColumns - 1) * 0.5f) * rStep.x,
          (static_cast<float>(nRows - 1) * 0.5f - static_cast<float>(row)) * rStep.y};
}

engine::Animator& UiFactory::AddPop(GameObject& rObject) {
  auto& animator = rObject.AddComponent<engine::Animator>();
  engine::AnimationClip pop;
  // The scale overshoots to 1.08 before settling at 1, and the fade is over at 0.12, before that
  // peak at 0.16.
  pop.Tracks = {{engine::AnimationChannel::Scale, {{0, 0.6f}, {0.16f, 1.08f}, {0.28f, 1}}},
                {engine::AnimationChannel::Alpha, {{0, 0}, {0.12f, 1}}}};
  animator.SetClip(kPop, pop);
  return animator;
}

// Accepts null, so callers can hand over a FindChild result unchecked. An object that never had
// AddPop or another Animator is left alone.
void UiFactory::Pop(GameObject* pObject) {
  if (!pObject) return;
  if (auto* animator = pObject->GetComponent<engine::Animator>()) animator->SetTrigger(kPop);
}
