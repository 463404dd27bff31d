/*
 * Shows and hides a screen by switching its game object's active state.
 */
#include "game/ui/UIBoxBase.h"

#include "engine/scene/GameObject.h"

void UIBoxBase::ShowBox() { GetGameObject().SetActive(true); }

void UIBoxBase::HideBox() { GetGameObject().SetActive(false); }
