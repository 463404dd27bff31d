#pragma once
// A pool of copies of one template, for a component type T that implements
// IPooling. The pool is itself the list of its objects, in the order they
// were added. It never destroys a copy: free ones are handed out again, the
// earliest-added first, and new ones are made only when none is free.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "game/util/IPooling.h"

template <class T>
class Pooling : public std::vector<engine::Ref<T>> {
  static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IPooling, T>,
                "a pooled type is a component that implements IPooling");

 public:
  using ObjectCreationCallback = typename engine::Event<T&>::Handler;

  bool createMoreIfNeeded = true;
  engine::Event<T&> OnObjectCreationCallBack;  // raised with each new copy

  Pooling& Initialize(const engine::Template& rRefObject, engine::Transform* pParent) {
    return Initialize(0, rRefObject, pParent, false);
  }
  Pooling& Initialize(int nAmount, const engine::Template& rRefObject, engine::Transform* pParent,
                      bool bStartState = false) {
    return Initialize(nAmount, rRefObject, pParent, engine::Vector3{}, bStartState);
  }
  // Starts a new list; objects of an earlier one stay in the scene as they are.
  Pooling& Initialize(int nAmount, const engine::Template& rRefObject, engine::Transform* pParent,
                      engine::Vector3 rWorldPos, bool bStartState = false) {
    mParent = pParent;
    mStartPos = rWorldPos;
    referenceObject = rRefObject;
    this->clear();
    for (int i = 0; i < nAmount; ++i) {
      T& obj = CreateObject();
      if (bStartState)
        obj.OnCollect();
      else
        obj.OnRelease();
      this->push_back(&obj);
    }
    return *this;
  }

  // The earliest-added free object (a new one if none is free and
  // createMoreIfNeeded), moved under pParent (else the pool's parent) and
  // placed at rPosition (else the start position), locally or in the world.
  // Null when nothing is free and no new one may be made.
  T* Collect(engine::Transform* pParent = nullptr, std::optional<engine::Vector3> rPosition = std::nullopt,
             bool bLocalPosition = true) {
    T* obj = nullptr;
    for (const engine::Ref<T>& ref : *this) {
      if (IsLive(ref) && !ref->isUsing()) {
        obj = ref.Get();
        break;
      }
    }
    if (!obj && createMoreIfNeeded) {
      obj = &CreateObject(pParent, rPosition);
      this->push_back(obj);
    }
    if (!obj) return nullptr;
    obj->GetGameObject().SetParent(ObjectOf(pParent ? pParent : mParent), true);
    const engine::Vector3 position = rPosition.value_or(mStartPos);
    if (bLocalPosition)
      obj->GetTransform().SetLocalPosition(position);
    else
      obj->GetTransform().SetPosition(position);
    obj->OnCollect();
    return obj;
  }

  // Does nothing for a destroyed object; the object stays in the list.
  void Release(const engine::Ref<T>& rObj) {
    if (IsLive(rObj)) rObj->OnRelease();
  }
  void ReleaseAll() {
    for (const engine::Ref<T>& ref : *this) Release(ref);
  }

  // The live objects whose isUsing() is bActive, in list order.
  std::vector<T*> GetAllWithState(bool bActive) const {
    std::vector<T*> found;
    for (const engine::Ref<T>& ref : *this) {
      if (IsLive(ref) && ref->isUsing() == bActive) found.push_back(ref.Get());
    }
    return found;
  }

  // A new copy named objectName() plus the list's current size ("0", "1",
  // ...), placed at rPosition relative to its parent. It is not added to the
  // list and neither collected nor released.
  T& CreateObject(engine::Transform* pParent = nullptr, std::optional<engine::Vector3> rPosition = std::nullopt) {
    const engine::Vector3 position = rPosition.value_or(mStartPos);
    engine::GameObject& copy = referenceObject.Instantiate(ObjectOf(pParent ? pParent : mParent), position);
    T& obj = copy.AddComponent<T>();
    copy.GetTransform().SetLocalPosition(position);
    copy.SetName(obj.objectName() + std::to_string(this->size()));
    OnObjectCreationCallBack.Raise(obj);
    return obj;
  }

 private:
  static engine::GameObject* ObjectOf(engine::Transform* pTransform) {
    return pTransform ? &pTransform->GetGameObject() : nullptr;
  }
  // Objects destroyed, or about to be at the end of this frame, are skipped.
  static bool IsLive(const engine::Ref<T>& rRef) { return rRef && !rRef->GetGameObject().IsDestroyPending(); }

  engine::Transform* mParent = nullptr;
  engine::Vector3 mStartPos{};
  engine::Template referenceObject;
};
