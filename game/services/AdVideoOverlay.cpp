/*
 * Builds a full-screen video panel, counts its frames down and reports the outcome through two
 * callbacks. Show assembles the objects, fills in the text and pauses the scene; from then on
 * Update drives the count, since the overlay keeps updating during the pause. The first callback
 * runs when the count reaches zero, and the panel then stays up until it is closed. Close and
 * OnDestroy both lead to the second callback, and the flag mClosed they share lets just one of
 * them deliver it.
 */
#include "game/services/AdVideoOverlay.h"

#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "engine/render/Text.h"
#include "engine/services/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/model/Model.h"
#include "game/services/AdVideoCloseButton.h"

namespace {

// The RectTransform is added here because callers dereference GetComponent's result for it without
// a null check.
engine::GameObject& Panel(engine::GameObject& rParent, const char* pName) {
  engine::GameObject& object = rParent.CreateChild(pName);
  object.AddComponent<engine::RectTransform>();
  return object;
}

engine::Text& Label(engine::GameObject& rParent, const char* pName, std::string rText, float rSize) {
  engine::GameObject& object = Panel(rParent, pName);
  auto& text = object.AddComponent<engine::Text>(std::move(rText), rSize);
  text.SetColor({1, 1, 1, 1});
  return text;
}

// Language table ids of the video's texts: the player reads them in their
// own language, like every other screen.
constexpr int kTitleTextId = 42;      // "Rewarded video"
constexpr int kCountdownTextId = 43;  // "Reward in {0} s"
constexpr int kNoRewardTextId = 44;   // "Closing now gives no reward."
constexpr int kEarnedTextId = 45;     // "Reward earned. Close the video to collect it."

std::string Say(int nId) { return Model::Instance().Language().GetLanguage(nId); }

}  // namespace

AdVideoOverlay& AdVideoOverlay::Show(engine::GameObject& rCanvas, double rSeconds, std::function<void()> rOnWatched,
                                     std::function<void(bool bWatched)> rOnClosed) {
  AdVideoOverlay* overlay = nullptr;
  engine::Scene& scene = rCanvas.GetScene();
  scene.Build([&] {
    engine::GameObject& root = scene.CreateObject("AdVideo");
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    // Without a scaler on rCanvas the new one keeps its own defaults.
    if (const auto* gameScaler = rCanvas.GetComponent<engine::CanvasScaler>()) {
      scaler.SetReferenceResolution(gameScaler->ReferenceResolution());
      scaler.SetMatchWidthOrHeight(gameScaler->MatchWidthOrHeight());
    }
    // The veil is a control of its own: a press anywhere on it is the
    // video's, never a control's or the board's beneath.
    root.AddComponent<engine::Selectable>();
    auto& backdrop = root.AddComponent<engine::Image>();
    backdrop.SetColor({0.05f, 0.05f, 0.08f, 0.96f});
    overlay = &root.AddComponent<AdVideoOverlay>();
    overlay->mOnWatched = std::move(rOnWatched);
    overlay->mOnClosed = std::move(rOnClosed);
    overlay->mFramesLeft = static_cast<long long>(engine::Time::FramesFor(rSeconds));

    engine::Text& title = Label(root, "Title", Say(kTitleTextId), 72);
    title.GetComponent<engine::RectTransform>()->Place({0.5f, 0.62f}, {0, 0}, {1000, 120});
    title.SetBold(true);
    overlay->TxCountdown = &Label(root, "Countdown", "", 56);
    overlay->TxCountdown->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 200});

    engine::GameObject& close = Panel(root, "BtnClose");
    close.GetComponent<engine::RectTransform>()->Place({1, 1}, {-110, -150}, {150, 150});
    close.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.2f});
    auto& button = close.AddComponent<AdVideoCloseButton>();
    // Captures the pointer by value, as the local variable is gone once Show returns. The button
    // is a child of the overlay's own object.
    button.OnClick = [overlay] { overlay->Close(); };
    Label(close, "Label", "X", 72).GetComponent<engine::RectTransform>()->Stretch();
  });
  // The countdown label was created empty, so this gives it text before the first Update.
  overlay->Refresh();
  overlay->SetGamePaused(true);
  return *overlay;
}

int AdVideoOverlay::SecondsLeft() const {
  // Rounds up, so the display reaches 0 only when no frames are left: at 60 frames a second, 61
  // frames show 2 and 60 show 1.
  return static_cast<int>((mFramesLeft + engine::Time::kFrameRate - 1) / engine::Time::kFrameRate);
}

void AdVideoOverlay::Update() {
  if (mClosed || mWatched) return;
  // A count that starts at zero ends on the first Update. Setting mWatched stops further counting,
  // so mOnWatched runs at most once.
  if (--mFramesLeft <= 0) {
    mFramesLeft = 0;
    mWatched = true;
    if (mOnWatched) mOnWatched();
  }
  Refresh();
}

void AdVideoOverlay::Refresh() {
  if (!TxCountdown) return;
  TxCountdown->SetText(mWatched ? Say(kEarnedTextId)
                                : Model::Instance().Language().GetLanguage(kCountdownTextId, SecondsLeft()) + "\n" +
                                      Say(kNoRewardTextId));
}

void AdVideoOverlay::SetGamePaused(bool bValue) {
  GetGameObject().GetScene().SetPaused(bValue);
  engine::Services::Audio().SetMusicHeld(bValue);
}

void AdVideoOverlay::Close() {
  if (mClosed) return;
  // Set before Destroy, so that OnDestroy returns at its own check and doesn't report the closing
  // again.
  mClosed = true;
  // The pause ends before the callback, which therefore finds the scene running and the music
  // released.
  SetGamePaused(false);
  auto onClosed = std::move(mOnClosed);
  engine::GameObject::Destroy(GetGameObject());
  if (onClosed) onClosed(mWatched);
}

// Does what Close does except for Destroy, as the object is already going. mWatched still tells
// the callback whether the count had finished.
void AdVideoOverlay::OnDestroy() {
  if (mClosed) return;
  mClosed = true;
  SetGamePaused(false);
  auto onClosed = std::move(mOnClosed);
  if (onClosed) onClosed(mWatched);
}
