/*
 * Shifts a line of text up or down so that it does not cover the current level's pieces. Start
 * records the home height, Update notices a new level number, and Place tests shifted rectangles
 * against the points that Pieces collects. Rectangles and points are compared in screen pixels,
 * while shifts are in reference pixels and are scaled by k.
 */
#include "game/ui/TutorialFit.h"

#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/play/DropGame.h"

namespace {

// Screen circles of the pieces a line of text must not hide.
std::vector<engine::Vector3> Pieces(const engine::GameObject& rLevel) {
  std::vector<engine::Vector3> pieces;
  std::vector<const engine::GameObject*> stack{&rLevel};
  engine::Camera* camera = engine::Camera::Main();
  // Without a main camera the list stays empty, so the home place counts as clear.
  if (!camera) return pieces;
  while (!stack.empty()) {
    const engine::GameObject* object = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
    const std::string& name = object->Name();
    // Pieces are matched by exact object name, so a renamed or new kind of piece is not avoided
    // until it is listed here.
    if (name == "Pin" || name == "DestroyPin" || name == "ResetPin" || name == "Star") {
      pieces.push_back(camera->WorldToScreenPoint(object->GetTransform().Position()));
    }
  }
  return pieces;
}

}  // namespace

void TutorialFit::Start() {
  if (auto* rect = GetComponent<engine::RectTransform>()) mHomeY = rect->AnchoredPosition().y;
}

void TutorialFit::Update() {
  const DropGame* game = DropGame::Instance;
  if (!game || !game->CurLevel || game->LevelID() == mPlacedLevel) return;
  // Recorded before placing, so each new level gets one attempt, even when no clear place is
  // found.
  mPlacedLevel = game->LevelID();
  Place();
}

void TutorialFit::Place() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::GameObject* canvas = GetGameObject().Parent();
  auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  if (!rect || !DropGame::Instance->CurLevel) return;
  const float k = scaler ? scaler->ScaleFactor() : 1;
  const std::vector<engine::Vector3> pieces = Pieces(DropGame::Instance->CurLevel.Get()->GetGameObject());
  // Go back home before measuring, or the last level's shift would be added to this one's. The
  // line also stays here when no tried place is clear.
  rect->SetAnchoredPosition({rect->AnchoredPosition().x, mHomeY});
  std::vector<engine::UILayout::Element> laidOut;
  engine::UILayout::Run(GetGameObject().GetScene(), laidOut);
  const engine::Rect home = rect->ScreenRect();
  const float r = 22 * k;  // a pin's or star's reach, in screen pixels
  // The nearest clear place: a little up towards the spawn point, or down.
  for (float d = 0; d <= kMaxDrop; d += kStep) {
    for (float shift : {-d, d}) {
      if (shift > kMaxRise || (d == 0 && shift > 0)) continue;
      const float bottom = home.y - shift * k, top = bottom + home.height;
      bool clear = true;
      for (const engine::Vector3& at : pieces) {
        // Each piece counts as a square reaching r to each side; squares that only touch the
        // line's edge do not block it.
        if (at.x + r > home.x && at.x - r < home.x + home.width && at.y + r > bottom && at.y - r < top) {
          clear = false;
          break;
        }
      }
      if (clear) {
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, mHomeY - shift});
        return;
      }
    }
  }
}
