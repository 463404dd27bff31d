#include "game/play/PlayMouse.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

void PlayMouse::Update() {
  engine::Vector2 pointer = engine::Input::PointerPosition();
  // Whole-pixel halves: on an odd-sized screen the half pixel is dropped.
  float halfWidth = static_cast<float>(engine::Screen::Width() / 2);
  float halfHeight = static_cast<float>(engine::Screen::Height() / 2);
  GetTransform().SetLocalPosition({pointer.x - halfWidth, pointer.y - halfHeight, 0});
  if (!Anim) return;
  if (engine::Input::PointerDown()) {
    Anim->Rebind();
    Anim->SetTrigger("play");
  }
  // The mark is the finger's: it goes when the finger lifts.
  if (engine::Input::PointerUp() || engine::Input::PointerCancelled()) Anim->SetTrigger("release");
}
