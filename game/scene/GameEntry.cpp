#include "game/scene/GameEntry.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/core/PlayerPrefManager.h"
#include "game/core/Tuning.h"
#include "game/model/AssemblyManager.h"
#include "game/model/GameConfig.h"
#include "game/model/Model.h"
#include "game/services/AdsManager.h"
#include "game/services/ComplianceManager.h"
#include "game/ui/UIManager.h"
#include "game/util/SpriteManager.h"

namespace {

constexpr int kCannotSaveTextId = 57;  // "Your progress cannot be saved right now..."

// Scene singletons are taken for granted; a scene without one stops start-up
// with a clear line instead of crashing.
template <class T>
T& SceneInstance(const char* pName) {
  if (!T::Instance) throw std::runtime_error(std::string("the scene has no ") + pName);
  return *T::Instance;
}

struct StartStep {
  const char* Name;
  void (*Run)();
};

const StartStep kStartSteps[] = {
    {"AssemblyManager.Initialize", [] { AssemblyManager::Instance().Initialize(); }},
    {"SpriteManager.LoadFromResource", [] { SpriteManager::Instance().LoadFromResource(); }},
    {"GameConfig.Initialize", [] { GameConfig::Instance().Initialize(); }},
    {"Model.Initialize", [] { Model::Instance().Initialize(); }},
    {"AdsManager.Initialize", [] { SceneInstance<AdsManager>("AdsManager").Initialize(); }},
    {"UIManager.Initialize", [] { SceneInstance<UIManager>("UIManager").Initialize(); }},
    {"ComplianceManager.Initialize", [] { ComplianceManager::Instance().Initialize(); }},
};

}  // namespace

void GameEntry::Start() {
  AutoScale();
  // Told in a message box, once the screens are up (the first defaults are
  // written at start-up, before them; the store keeps failing, and trying
  // again, at every later save).
  PlayerPrefManager::Instance().TellCannotSave = [] {
    UIManager* ui = UIManager::Instance;
    if (!ui || !ui->UIMessageBox) return false;
    Model::Instance().MessageBox().ShowMessageBox(Model::Instance().Language().GetLanguage(kCannotSaveTextId), false,
                                                  false, true);
    return ui->UIMessageBox->ActiveSelf();
  };
  Initialize();
  // A store that reads but takes no writes (a read-only file) is told at
  // once: the player may play long before anything is saved.
  PlayerPrefManager::Instance().TellIfUnsaved();
}

void GameEntry::AutoScale() {
  // A window not yet sized (or minimised) reports no pixels; dividing by it
  // would size the cameras to infinity.
  if (engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0) return;
  // Single precision throughout, as the scene's numbers were tuned with it.
  const float aspect = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
  const float ratio = aspect / 1.7777778f;
  const bool tall = ratio > 1;
  const float size = tall ? ratio * Tuning::kCameraHalfHeight : Tuning::kCameraHalfHeight;
  if (engine::Camera* main = engine::Camera::Main()) main->SetOrthographicSize(size);
  if (UIParticleCamera) UIParticleCamera->SetOrthographicSize(size);
  if (RootCanvas) {
    RootCanvas->SetReferenceResolution(tall ? engine::Vector2{1080.0f, aspect * 1080.0f} : Tuning::kCanvasReference);
    RootCanvas->SetMatchWidthOrHeight(WideScreen() ? 1.0f : 0.0f);
  }
  if (Backdrop) Backdrop->SetSize(BackdropSize());
}

bool GameEntry::WideScreen() { return engine::Screen::Height() * 9 < engine::Screen::Width() * 16; }

engine::Vector2 GameEntry::BackdropSize() {
  const float aspect =
      static_cast<float>(engine::Screen::Height()) / static_cast<float>(std::max(engine::Screen::Width(), 1));
  const float ratio = aspect / 1.7777778f;
  const float visibleHeight = 2 * Tuning::kCameraHalfHeight * std::max(ratio, 1.0f);
  const float visibleWidth = visibleHeight / aspect;
  constexpr float kPictureAspect = 960.0f / 540.0f;
  const float width = std::max(visibleWidth, visibleHeight / kPictureAspect);
  return {width, width * kPictureAspect};
}

const GameEntry* GameEntry::Of(const engine::Scene& rScene) {
  const engine::GameObject* obj = rScene.Find("GameEntry");
  return obj ? obj->GetComponent<GameEntry>() : nullptr;
}

void GameEntry::Initialize() {
  mStartFailure.clear();
  const int count = static_cast<int>(std::size(kStartSteps));
  for (int i = 0; i < count; ++i) {
    const StartStep& step = kStartSteps[i];
    const std::string label = "step " + std::to_string(i + 1) + "/" + std::to_string(count) + " " + step.Name;
    engine::Log::Info("Start-up " + label);
    try {
      step.Run();
    } catch (const std::exception& e) {
      mStartFailure = e.what();
      engine::Log::Error("Start-up stopped at " + label + ": " + e.what());
      return;
    }
  }
}
