/*
 * Two hooks share one fill, and mFilled lets only the first of them write the label.
 */
#include "game/model/LanguageText.h"

#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"

void LanguageText::OnEnable() {
  if (!mFilled && !GameConfig::Instance().LanguageDict.empty()) Fill();
}

void LanguageText::Start() {
  if (!mFilled) Fill();
}

void LanguageText::Fill() {
  // Set even when there is no label, so nothing retries.
  mFilled = true;
  if (auto* label = GetComponent<engine::Text>()) label->SetText(Model::Instance().Language().GetLanguage(nLanguageID));
}
