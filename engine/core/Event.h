#pragma once
// An event: a list of handlers added and removed by identity.
//
// The list is copy-on-write: raising takes the list as it is at that moment,
// so handlers added or removed while it is being raised (a pin switching
// itself off, a screen closing) only affect later raisings. Raising copies a
// shared pointer, never the handlers, so it does not allocate.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // A member function of an object; the pair (object, function) is its identity.
  template <class T>
  void Add(T* pInstance, void (T::*pMethod)(Args...)) {
    Key key = MakeKey(pInstance, pMethod);
    AddEntry(key, [pInstance, pMethod](Args... args) { (pInstance->*pMethod)(args...); });
  }
  template <class T>
  void Remove(T* pInstance, void (T::*pMethod)(Args...)) {
    RemoveEntry(MakeKey(pInstance, pMethod));
  }

  // A free handler under an explicit identity (any stable address).
  void Add(const void* pKey, Handler rHandler) { AddEntry(Key{pKey, {}}, std::move(rHandler)); }
  void Remove(const void* pKey) { RemoveEntry(Key{pKey, {}}); }

  void Raise(Args... args) const {
    std::shared_ptr<const List> list = mList;  // read the list once
    if (!list) return;
    for (const Entry& e : *list) e.Fn(args...);
  }

  bool Empty() const { return !mList || mList->empty(); }
  size_t Count() const { return mList ? mList->size() : 0; }
  void Clear() { mList.reset(); }

 private:
  struct Key {
    const void* Instance;
    std::array<unsigned char, 2 * sizeof(void*)> Method;
    bool operator==(const Key& o) const { return Instance == o.Instance && Method == o.Method; }
  };
  struct Entry {
    Key Id;
    Handler Fn;
  };
  using List = std::vector<Entry>;

  template <class T, class M>
  static Key MakeKey(T* pInstance, M pMethod) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
    Key key{pInstance, {}};
    std::memcpy(key.Method.data(), &pMethod, sizeof(M));
    return key;
  }

  // Adding the same identity twice keeps two entries, as a delegate list would;
  // removing takes out the last one added.
  void AddEntry(const Key& rKey, Handler rHandler) {
    auto next = mList ? std::make_shared<List>(*mList) : std::make_shared<List>();
    next->push_back(Entry{rKey, std::move(rHandler)});
    mList = std::move(next);
  }
  void RemoveEntry(const Key& rKey) {
    if (!mList) return;
    for (size_t i = mList->size(); i-- > 0;) {
      if ((*mList)[i].Id == rKey) {
        auto next = std::make_shared<List>(*mList);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        mList = next->empty() ? nullptr : std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const List> mList;
};

}  // namespace engine
