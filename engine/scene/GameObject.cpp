/*
 * Keeps the object tree and runs the hooks of the components on it. An object is owned by its
 * parent's child list or by the scene's roots, and SetParent moves that ownership. SetActive and
 * SetParent both end in RefreshActive, which works out the effective state, wakes or disables
 * components and passes the result down. Hooks may attach components or switch objects again, so
 * these walks go by index and recheck the state as they go.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

std::weak_ptr<void> AliveTokenOf(const GameObject* pObject) {
  return pObject ? pObject->AliveToken() : std::weak_ptr<void>{};
}

GameObject::GameObject(Scene& rScene, std::string rName)
    : mScene(&rScene), mName(std::move(rName)), mTransform(*this), mAlive(std::make_shared<char>(0)) {
  // An object made while the scene is under construction runs no wake or enable hooks until
  // Awaken; until then only its state is recorded.
  mAwakened = !rScene.Constructing();
}

GameObject::~GameObject() {
  if (mPhysicsDirty) mScene->Bodies()->Forget(*this);
  // Children first, then our own components, so nothing outlives its parent.
  mChildren.clear();
  mComponents.clear();
}

GameObject* GameObject::FindChild(const std::string& rName) const {
  for (const auto& child : mChildren) {
    if (child->mName == rName) return child.get();
  }
  return nullptr;
}

GameObject& GameObject::CreateChild(std::string rName) { return mScene->CreateObject(std::move(rName), this); }

// A null parent makes the object a root. With bWorldPositionStays, position and rotation are
// restored but scale is not.
void GameObject::SetParent(GameObject* pParent, bool bWorldPositionStays) {
  if (pParent == mParent) return;
#ifndef NDEBUG
  for (const GameObject* above = pParent; above; above = above->mParent) {
    assert(above != this && "an object set under itself or its own child");
  }
#endif
  // Read before mParent changes, while the old parent still determines the world pose.
  Vector3 worldPos = mTransform.Position();
  float worldRot = mTransform.Rotation();
  auto& from = mParent ? mParent->mChildren : mScene->mRoots;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // Ownership is taken out before the erase, which would otherwise destroy this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  mParent = pParent;
  (pParent ? pParent->mChildren : mScene->mRoots).push_back(std::move(self));
  if (bWorldPositionStays) {
    mTransform.SetPosition(worldPos);
    mTransform.SetRotation(worldRot);
  } else {
    // The local values stay, so the world pose can shift without a setter being called, and
    // physics must still hear of it.
    TransformChanged();
  }
  RefreshActive(mParent ? mParent->mActiveInHierarchy : true);
}

void GameObject::SetActive(bool bValue) {
  if (mActiveSelf == bValue) return;
  mActiveSelf = bValue;
  RefreshActive(mParent ? mParent->mActiveInHierarchy : true);
}

// Hooks run only when the effective state flips: switching on a child under an inactive parent
// changes mActiveSelf and nothing else until the parent comes on.
void GameObject::RefreshActive(bool bParentActive) {
  bool now = mActiveSelf && bParentActive && !mDestroying;
  if (now != mActiveInHierarchy) {
    mActiveInHierarchy = now;
    if (mAwakened) {
      if (now) {
        WakeComponents();
      } else {
        // Routines end before any OnDisable runs, and switching the object on again does not
        // resume them.
        StopAllRoutines();
        for (size_t i = 0; i < mComponents.size(); ++i) {
          Component& c = *mComponents[i];
          if (c.mLive) DisableComponent(c);
        }
      }
    }
  }
  // A hook above may have switched this object again; children follow what is now true.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->RefreshActive(mActiveInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> rComponent) {
  Component& c = *rComponent;
  c.mGameObject = this;
  mComponents.push_back(std::move(rComponent));
  if (mAwakened && mActiveInHierarchy) {
    // Set before the call, so that if Awake switches the object off and on, WakeComponents does
    // not run it a second time.
    c.mAwoken = true;
    c.Awake();
    if (c.mEnabled && !c.mLive && mActiveInHierarchy) EnableComponent(c);
  }
}

void GameObject::Awaken() {
  if (!mAwakened) {
    mAwakened = true;
    if (mActiveInHierarchy) WakeComponents();
  }
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Awaken();
}

// Creation hooks of components not yet woken, then enable hooks, in order;
// a hook that switches the object off stops the walk.
void GameObject::WakeComponents() {
  for (size_t i = 0; i < mComponents.size() && mActiveInHierarchy; ++i) {
    Component& c = *mComponents[i];
    if (!c.mAwoken) {
      c.mAwoken = true;
      c.Awake();
    }
    if (c.mEnabled && !c.mLive && mActiveInHierarchy) EnableComponent(c);
  }
}

// The flag and the registration come before the hook, so a hook that switches its own object off
// finds the component live and disables it properly.
void GameObject::EnableComponent(Component& rComponent) {
  rComponent.mLive = true;
  mScene->RegisterLive(rComponent);
  rComponent.OnEnable();
}

void GameObject::DisableComponent(Component& rComponent) {
  rComponent.mLive = false;
  mScene->UnregisterLive(rComponent);
  rComponent.OnDisable();
}

// Descendants are told too, because their world poses depend on this one.
void GameObject::TransformChanged() {
  if (mPhysicsCount > 0) mScene->Bodies()->MarkDirty(*this);
  for (const auto& child : mChildren) child->TransformChanged();
}

// OnDestroy goes only to components whose Awake was called, parents before children.
void GameObject::RunDestroyHooks() {
  for (size_t i = 0; i < mComponents.size(); ++i) {
    if (mComponents[i]->mAwoken) mComponents[i]->OnDestroy();
  }
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->RunDestroyHooks();
}

// Only queues the object with the scene; the flag keeps a repeated call from queuing it twice.
void GameObject::Destroy(GameObject& rObject) {
  if (rObject.mDestroyPending) return;
  rObject.mDestroyPending = true;
  rObject.mScene->QueueDestroy(rObject);
}

RoutineHandle GameObject::StartRoutine(Task rTask) {
  if (!mActiveInHierarchy) {
    Log::Error("Cannot start a routine on the inactive object " + mName);
    return {};
  }
  // Finished routines are dropped here, so the list does not grow with each start.
  std::erase_if(mRoutines, [](const std::shared_ptr<TaskRoot>& r) { return !r->mHandle; });
  auto root = mScene->Tasks().Start(std::move(rTask), this);
  if (!root || !root->mHandle) return RoutineHandle(root);
  if (!mActiveInHierarchy) {  // the routine switched its own object off
    // StopAllRoutines could not reach this routine, as it was not yet in mRoutines.
    mScene->Tasks().Stop(root);
  } else {
    mRoutines.push_back(root);
  }
  return RoutineHandle(root);
}

// The handle is cleared even when another object owns the routine, which then keeps running.
void GameObject::StopRoutine(RoutineHandle& rHandle) {
  if (auto root = rHandle.Lock()) {
    if (root->mOwner == this) mScene->Tasks().Stop(root);
  }
  rHandle.Reset();
}

void GameObject::StopAllRoutines() {
  // The list is moved out first, so whatever stopping a routine sets off can change mRoutines
  // without disturbing the loop.
  auto routines = std::move(mRoutines);
  mRoutines.clear();
  for (auto& root : routines) mScene->Tasks().Stop(root);
}

}  // namespace engine
