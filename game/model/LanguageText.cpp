/*
 * Looks up the text once at start; an object without a label does no lookup.
 */
#include "game/model/LanguageText.h"

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/model/Model.h"

void LanguageText::Start() {
  if (auto* label = GetComponent<engine::Text>()) label->SetText(Model::Instance().Language().GetLanguage(nLanguageID));
}
