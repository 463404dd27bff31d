#pragma once
// A scene object: name, tag, transform, components and children.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject {
 public:
  GameObject(Scene& rScene, std::string rName);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& GetScene() const { return *mScene; }
  const std::string& Name() const { return mName; }
  void SetName(std::string rName) { mName = std::move(rName); }
  const std::string& Tag() const { return mTag; }
  void SetTag(std::string rTag) { mTag = std::move(rTag); }
  bool CompareTag(const std::string& rTag) const { return mTag == rTag; }
  // Drawing layer, 0 to 31: a camera shows the object's renderers when the
  // layer's bit is in its culling mask. Not inherited by children.
  int DrawLayer() const { return mDrawLayer; }
  void SetDrawLayer(int nLayer) { mDrawLayer = nLayer; }

  Transform& GetTransform() { return mTransform; }
  const Transform& GetTransform() const { return mTransform; }

  bool ActiveSelf() const { return mActiveSelf; }
  bool ActiveInHierarchy() const { return mActiveInHierarchy; }
  // Switching on or off enables or disables the components of this object
  // and of its active children, in hierarchy order, firing hooks only on a
  // real change.
  void SetActive(bool bValue);

  GameObject* Parent() const { return mParent; }
  size_t ChildCount() const { return mChildren.size(); }
  GameObject& Child(size_t nIndex) const { return *mChildren[nIndex]; }
  GameObject* FindChild(const std::string& rName) const;  // direct children only
  GameObject& CreateChild(std::string rName);
  // Moves this object under another parent (nullptr: the scene's top level).
  void SetParent(GameObject* pParent, bool bWorldPositionStays = true);

  template <class T, class... A>
  T& AddComponent(A&&... rArgs) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<A>(rArgs)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : mComponents) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool bIncludeInactive = false) const {
    if (!bIncludeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren) {
      if (T* t = child->GetComponentInChildren<T>(bIncludeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->mParent) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& rOut, bool bIncludeInactive = false) const {
    if (!bIncludeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents) {
      if (auto* t = dynamic_cast<T*>(c.get())) rOut.push_back(t);
    }
    for (const auto& child : mChildren) child->GetComponentsInChildren(rOut, bIncludeInactive);
  }
  size_t ComponentCount() const { return mComponents.size(); }
  Component& ComponentAt(size_t nIndex) const { return *mComponents[nIndex]; }

  // Destroyed at the end of the frame, with its children.
  static void Destroy(GameObject& rObject);
  bool IsDestroyPending() const { return mDestroyPending; }
  std::weak_ptr<void> AliveToken() const { return mAlive; }

  RoutineHandle StartRoutine(Task rTask);
  void StopRoutine(RoutineHandle& rHandle);
  void StopAllRoutines();

  // Physics keeps a count so that moves of objects without bodies stay cheap.
  int PhysicsCount() const { return mPhysicsCount; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class PhysicsWorld;  // its bookkeeping: the body count and the dirty mark

  void Attach(std::unique_ptr<Component> rComponent);
  void RefreshActive(bool bParentActive);
  void Awaken();  // the tree was built: run the creation hooks of its active part
  void WakeComponents();
  void EnableComponent(Component& rComponent);
  void DisableComponent(Component& rComponent);
  void TransformChanged();
  void RunDestroyHooks();

  Scene* mScene;
  std::string mName;
  std::string mTag = "Untagged";
  int mDrawLayer = 0;
  Transform mTransform;
  bool mActiveSelf = true;
  bool mActiveInHierarchy = true;
  bool mAwakened = false;
  bool mDestroyPending = false;
  bool mDestroying = false;
  int mPhysicsCount = 0;
  bool mPhysicsDirty = false;
  GameObject* mParent = nullptr;
  std::vector<std::unique_ptr<GameObject>> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
  std::vector<std::shared_ptr<TaskRoot>> mRoutines;
  std::shared_ptr<char> mAlive;
};

template <class T>
T* Component::GetComponent() const {
  return mGameObject->GetComponent<T>();
}

}  // namespace engine
