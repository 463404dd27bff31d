/*
 * Plays a brief squash and glow in a pin's place: Play copies the pin's look, rewinds the frame
 * count and switches the object on; Update then advances the pose until kFrames and switches it
 * off.
 */
#include "game/play/PinFlash.h"

#include <cmath>

#include "engine/scene/GameObject.h"

void PinFlash::Play(const engine::SpriteRenderer& rPin) {
  const engine::Transform& at = rPin.GetGameObject().GetTransform();
  GetTransform().SetPosition({at.Position().x, at.Position().y, 0});
  if (Body) {
    Body->SetSprite(rPin.GetSprite());
    Body->SetSize(rPin.Size());
    Body->SetColor(rPin.GetColor());
    Body->SetSortingOrder(rPin.SortingOrder() + 1);
  }
  if (Glow) {
    Glow->SetSize(rPin.Size() * 2.4f);
    Glow->SetSortingOrder(rPin.SortingOrder() + 2);
  }
  mFrame = 0;
  GetGameObject().SetActive(true);
  Pose();
}

void PinFlash::Update() {
  if (Done()) return;
  if (++mFrame >= kFrames) {
    GetGameObject().SetActive(false);
    return;
  }
  Pose();
}

// Wide and low at the touch, back round as the light fades.
void PinFlash::Pose() {
  const float t = static_cast<float>(mFrame) / kFrames;
  // At t = 0 this is sin 45 degrees, about 0.71: 1.25 wide and 0.79 high. At t = 1 it is 0.
  const float squash = std::sin(3.14159265f * (0.25f + 0.75f * t)) * (1 - t);
  GetTransform().SetLocalScale({1 + 0.35f * squash, 1 - 0.3f * squash, 1});
  if (Glow) Glow->SetColor({1, 1, 1, 0.85f * (1 - t)});
}
