/*
 * Keeps the in-use flag and the game object's active state in step.
 */
#include "game/util/PoolingObject.h"

#include "engine/scene/GameObject.h"

void PoolingObject::OnCollect() {
  SetIsUsing(true);
  GetGameObject().SetActive(true);
}

void PoolingObject::OnRelease() {
  SetIsUsing(false);
  GetGameObject().SetActive(false);
}
