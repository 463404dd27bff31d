/*
 * Puts up a prompt with two ways out: the rate button opens the store page, hides the prompt and
 * records completion, while the close button just hides it. The row of stars is a picture with no
 * handlers attached.
 */
#include "game/ui/RateView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/model/Model.h"
#include "game/ui/CommonButton.h"
#include "game/ui/PanelFit.h"
#include "game/ui/UiFactory.h"

void RateView::OnBtnRate_Clicked() {
  engine::Services::Device().OpenURL(kStorePageUrl);
  HideBox();
  // Records the press, not a rating given. ResultView checks this flag before offering the prompt;
  // closing leaves it unset.
  Model::Instance().Player().SetRateComplete(true);
}

void RateView::OnBtnClose_Clicked() { HideBox(); }

namespace {
// Language table ids of the prompt's texts.
constexpr int kTitleTextId = 18;  // "Rate us"
constexpr int kAskTextId = 24;    // "Enjoying the game? Give us 5 stars!"
}  // namespace

engine::GameObject& RateView::Build(engine::GameObject& rCanvas) {
  engine::GameObject& screen = UiFactory::Screen(rCanvas, "UIRate", true);
  auto& view = screen.AddComponent<RateView>();
  engine::GameObject& panel = UiFactory::Panel(screen, "Panel", {0, 0}, {860, 860});
  panel.AddComponent<PanelFit>();
  UiFactory::Banner(panel, kTitleTextId);
  UiFactory::CloseButton(panel).OnClick().Add(&view, &RateView::OnBtnClose_Clicked);
  UiFactory::Label(panel, "TxAsk", kAskTextId, 48, {0.5f, 0.5f}, {0, 130}, {700, 220});
  // Counting from the middle star puts the centres at -260, -130, 0, 130 and 260; at 120 wide,
  // neighbours are 10 apart.
  for (int i = 0; i < 5; ++i) {
    UiFactory::Icon(panel, "Star" + std::to_string(i), "icon_star_on", {0.5f, 0.5f},
                    {static_cast<float>(i - 2) * 130, -60}, {120, 120});
  }
  // The button shares the banner's text id, so changing that line in the language table changes
  // both.
  UiFactory::Button(panel, "BtnRate", UiFactory::kGreen, "icon_star_on", kTitleTextId, {0.5f, 0}, {0, 140}, {520, 140})
      .OnClick()
      .Add(&view, &RateView::OnBtnRate_Clicked);
  return screen;
}

void RateView::RegisterCalls() {
  UiFactory::RegisterCall("RateView.OnBtnRate_Clicked", &RateView::OnBtnRate_Clicked);
  UiFactory::RegisterCall("RateView.OnBtnClose_Clicked", &RateView::OnBtnClose_Clicked);
}
