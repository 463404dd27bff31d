/*
 * Switches a component on and off and forwards tag, transform and routine calls to its scene
 * object, which must be attached by then. SetEnabled records the flag at once but fires hooks only
 * on an awakened, active object. Otherwise the object reads the flag when it wakes its components.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() {
  // The scene's update and start lists hold raw pointers, so this one leaves them before its
  // memory goes.
  if (mGameObject) mGameObject->GetScene().Forget(*this);
}

Transform& Component::GetTransform() const { return mGameObject->GetTransform(); }

void Component::SetEnabled(bool bValue) {
  if (mEnabled == bValue) return;
  mEnabled = bValue;
  if (!mGameObject || !mGameObject->mAwakened || !mGameObject->ActiveInHierarchy()) return;
  if (bValue && !mLive) {
    // Reached when an earlier component's hook enables this one before the object's wake-up walk
    // gets to it.
    if (!mAwoken) {
      mAwoken = true;
      Awake();
    }
    mGameObject->EnableComponent(*this);
  } else if (!bValue && mLive) {
    mGameObject->DisableComponent(*this);
  }
}

bool Component::IsActiveAndEnabled() const { return mLive; }

const std::string& Component::Tag() const { return mGameObject->Tag(); }

bool Component::CompareTag(const std::string& rTag) const { return mGameObject->CompareTag(rTag); }

RoutineHandle Component::StartRoutine(Task rTask) { return mGameObject->StartRoutine(std::move(rTask)); }

void Component::StopRoutine(RoutineHandle& rHandle) { mGameObject->StopRoutine(rHandle); }

}  // namespace engine
