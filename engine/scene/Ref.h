#pragma once
// A handle to a scene object or component that notices when its object has
// been destroyed. Test it like a pointer: a handle to a destroyed object is
// false. Using a dead handle throws MissingReferenceError, which a task's
// wrapper logs (a timed sequence that outlives its level simply ends).
#include <memory>
#include <stdexcept>

namespace engine {

class MissingReferenceError : public std::runtime_error {
 public:
  MissingReferenceError() : std::runtime_error("the object has been destroyed") {}
};

std::weak_ptr<void> AliveTokenOf(const class GameObject* pObject);
template <class T>
std::weak_ptr<void> AliveTokenOf(const T* pComponent) {
  return pComponent ? AliveTokenOf(&pComponent->GetGameObject()) : std::weak_ptr<void>{};
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* pTarget) : mPtr(pTarget), mAlive(AliveTokenOf(pTarget)) {}
  Ref(T& rTarget) : Ref(&rTarget) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& rOther) : mPtr(rOther.Raw()), mAlive(rOther.Token()) {}

  explicit operator bool() const { return mPtr && !mAlive.expired(); }
  // True for a handle that pointed at something that has since been destroyed.
  bool IsDestroyed() const { return mPtr && mAlive.expired(); }
  T* Get() const { return *this ? mPtr : nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!*this) throw MissingReferenceError();
    return *mPtr;
  }
  bool operator==(const Ref& rOther) const { return Get() == rOther.Get(); }
  bool operator==(const T* pOther) const { return Get() == pOther; }

  T* Raw() const { return mPtr; }
  const std::weak_ptr<void>& Token() const { return mAlive; }

 private:
  T* mPtr = nullptr;
  std::weak_ptr<void> mAlive;
};

}  // namespace engine
