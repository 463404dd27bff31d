#include "game/util/SceneSprite.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/util/SpriteManager.h"

void SceneSprite::OnEnable() {
  if (!mResolved && !SpriteManager::Instance().AtlasDict.empty()) Resolve();
}

void SceneSprite::Start() {
  if (!mResolved) Resolve();
}

// Once only: the objects' code may set another sprite later (a skin, a
// switched look), which a second resolve would undo.
void SceneSprite::Resolve() {
  mResolved = true;
  const engine::Sprite* sprite = SpriteManager::Instance().GetSprite(AtlasName, SpriteName);
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(sprite);
  if (auto* image = GetComponent<engine::Image>()) image->SetSprite(sprite);
  if (auto* line = GetComponent<engine::LineRenderer>()) line->SetDotSprite(sprite);
  if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Settings.ParticleSprite = sprite;
}
