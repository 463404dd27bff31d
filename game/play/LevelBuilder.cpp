#include "game/play/LevelBuilder.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "game/core/Tuning.h"
#include "game/play/BoardParts.h"
#include "game/play/Level.h"
#include "game/play/PieceKind.h"
#include "game/play/TargetBox.h"

using engine::GameObject;
using engine::Vector2;

namespace {

TargetBox& BuildTarget(GameObject& rRoot, const LevelData& rData) {
  GameObject& target = BoardParts::Child(rRoot, "TargetBox", rData.TargetPosition);
  BoardParts::Box(target, rData.TargetSize, true);
  // The reaction animation scales the graphics, not the trigger.
  GameObject& visual = BoardParts::Child(target, "Visual");
  auto& anim = visual.AddComponent<engine::Animator>();
  anim.SetClip("trigger", engine::AnimationClip::ScalePulse(0.25f, 0.12f));
  engine::AnimationClip wanted = engine::AnimationClip::ScalePulse(0.5f, 0.1f);
  wanted.Loop = true;
  anim.SetClip(TargetBox::kWantedTrigger, wanted);
  // The bucket keeps its shape: as wide as the trigger, standing on the
  // trigger's floor, its count on the label plate a little below its middle.
  const Vector2 size = rData.TargetSize;
  // In the colours of the level's group, the first group's when it has none.
  std::string bucket = BoardParts::Theme().Bucket;
  if (!BoardParts::BoardSprite(bucket)) bucket = "target_box";
  const float height = BoardParts::HeightFor(bucket, size.x, size.y);
  const Vector2 middle{0, (height - size.y) * 0.5f};
  GameObject& box = BoardParts::Child(visual, "Box", middle);
  BoardParts::Draw(box, bucket, {size.x, height}, Tuning::kOrderPiece);
  // The coin look, shown once the target is full, stands in the same place.
  GameObject& coin = BoardParts::Child(visual, "Coin", middle);
  BoardParts::Draw(coin, "target_coin", {height * 1.2f, BoardParts::HeightFor("target_coin", height * 1.2f, height)},
                   Tuning::kOrderPiece);
  coin.SetActive(false);
  // The count belongs to the bucket: a full target shows only its coin look.
  const float onPlate = std::min(height * 0.36f, 0.9f);
  engine::Text& number =
      BoardParts::Label(box, std::to_string(rData.TargetNumber), std::max(onPlate, Tuning::kMinTargetCountSize));
  if (onPlate >= Tuning::kMinTargetCountSize) {
    number.GetGameObject().GetTransform().SetLocalPosition(Vector2{0, -height * 0.1f});
  } else {
    // A narrow bucket's plate would hold a digit too small to read on a
    // phone: the count stands over the bucket instead, at a readable size.
    number.GetGameObject().GetTransform().SetLocalPosition(
        Vector2{0, height * 0.5f + Tuning::kMinTargetCountSize * 0.6f});
  }

  auto& component = target.AddComponent<TargetBox>();
  component.TargetNumber = rData.TargetNumber;
  component.TxTarget = &number;
  component.Anim = &anim;
  component.BoxObj = &box;
  component.CoinObj = &coin;
  // What a lost attempt still wanted, over the bucket.
  engine::Text& toGo = BoardParts::Label(visual, "", 0.62f);
  toGo.GetGameObject().GetTransform().SetLocalPosition(Vector2{0, height + 0.55f});
  toGo.SetColor({1, 0.87f, 0.35f, 1});
  toGo.GetGameObject().SetName("ToGo");
  toGo.GetGameObject().SetActive(false);
  component.TxToGo = &toGo;
  return component;
}

}  // namespace

void LevelBuilder::Build(const LevelData& rData, GameObject& rRoot) {
  std::map<const PieceKind*, int> count, built;
  for (const LevelData::Piece& piece : rData.Pieces) ++count[piece.Kind];
  for (const LevelData::Piece& piece : rData.Pieces) {
    piece.Kind->Build(rRoot, piece, ++built[piece.Kind], count[piece.Kind]);
  }
  auto& level = rRoot.AddComponent<Level>();
  level.BallCount = rData.BallCount;
  level.Target = &BuildTarget(rRoot, rData);
}
