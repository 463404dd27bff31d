/*
 * Introduces at most one new kind of piece per call. ShowFor gathers the kinds on the level
 * through KindsOn, takes the first entry of Rows that is present and not yet marked seen in the
 * player model, marks it and fills the card. Other unseen kinds wait for later calls. With no
 * level, or nothing new on it, the card is hidden.
 */
#include "game/ui/PieceHint.h"

#include <algorithm>
#include <string>

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/model/Model.h"
#include "game/play/SpeedUpPinCollider.h"
#include "game/ui/UiFactory.h"
#include "game/util/SpriteManager.h"

const std::vector<PieceHint::Row>& PieceHint::Rows() {
  // Row order decides which kind is introduced first and is separate from the enum's numbers:
  // Stopper is fourth here but last in Kind.
  static const std::vector<Row> rows = {
      {Kind::Star, "star", 49},
      {Kind::DestroyPin, "pin_destroy", 50},
      {Kind::ResetPin, "pin_reset", 51},
      {Kind::Stopper, "stopper", 83},
      {Kind::Multiplier, "mult_box", 46, "x2"},
      {Kind::Subtract, "sub_box", 48, "-1"},
      {Kind::SpeedUpPin, "pin_speed", 52},
      {Kind::Portal, "portal_in", 47},
      {Kind::DestroySpeedUpPin, "pin_destroy_speed", 55},
      {Kind::ResetSpeedUpPin, "pin_reset_speed", 56},
  };
  return rows;
}

std::vector<PieceHint::Kind> PieceHint::KindsOn(const engine::GameObject& rLevel) {
  std::vector<Kind> kinds;
  auto add = [&](Kind eKind) {
    if (std::find(kinds.begin(), kinds.end(), eKind) == kinds.end()) kinds.push_back(eKind);
  };
  // The level builder names each piece's root by its kind.
  std::vector<const engine::GameObject*> stack{&rLevel};
  while (!stack.empty()) {
    const engine::GameObject* object = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
    const std::string& name = object->Name();
    // A pin of two kinds is a kind of its own too.
    auto speedsUp = [&] {
      std::vector<SpeedUpPinCollider*> contacts;
      object->GetComponentsInChildren(contacts, true);
      return !contacts.empty();
    };
    if (name == "Star") add(Kind::Star);
    if (name == "DestroyPin") add(speedsUp() ? Kind::DestroySpeedUpPin : Kind::DestroyPin);
    if (name == "ResetPin") add(speedsUp() ? Kind::ResetSpeedUpPin : Kind::ResetPin);
    if (name == "MultipleBox") add(Kind::Multiplier);
    if (name == "SubBox") add(Kind::Subtract);
    if (name == "Portal") add(Kind::Portal);
    if (name == "Stopper") add(Kind::Stopper);
  }
  // A speed-up contact may wait on a reset pin's switched-off plain form.
  std::vector<SpeedUpPinCollider*> speedUp;
  rLevel.GetComponentsInChildren(speedUp, true);
  // Contacts under a two-kind pin count here too, so a speeding DestroyPin alone yields both
  // SpeedUpPin and DestroySpeedUpPin. Rows lists SpeedUpPin earlier, so that card comes first and
  // the combined one on a later call.
  if (!speedUp.empty()) add(Kind::SpeedUpPin);
  return kinds;
}

bool PieceHint::ShowFor(const engine::GameObject* pLevel) {
  PlayerModel& player = Model::Instance().Player();
  if (pLevel) {
    const std::vector<Kind> kinds = KindsOn(*pLevel);
    for (const Row& row : Rows()) {
      const int id = static_cast<int>(row.Piece);
      if (player.PieceHintSeen(id) || std::find(kinds.begin(), kinds.end(), row.Piece) == kinds.end()) continue;
      // Marked before the card is filled, so a null image or label still uses up the kind's one
      // introduction.
      player.SetPieceHintSeen(id);
      if (ImgPiece) ImgPiece->SetSprite(SpriteManager::Instance().GetSprite("Board", row.Sprite));
      if (TxHint) TxHint->SetText(Model::Instance().Language().GetLanguage(row.TextId));
      // Set even when empty, to clear an "x2" or "-1" left by an earlier card.
      if (TxMark) TxMark->SetText(row.Mark);
      GetGameObject().SetActive(true);
      UiFactory::Pop(&GetGameObject());
      return true;
    }
  }
  Hide();
  return false;
}

void PieceHint::Hide() { GetGameObject().SetActive(false); }
