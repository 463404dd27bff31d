#pragma once
// An event: a list of handlers added and removed by identity.
//
// A raising sees the list as it was when the raising began: handlers added or
// removed while it runs (a pin switching itself off, a screen closing) only
// affect later raisings. Adding and removing cost O(1) on average whatever the
// length of the list — a level of thousands of pins adds and removes a
// handler per pin — and raising neither copies the handlers nor allocates.
//
// How: entries live at stable addresses and are stamped with the change count
// at which they were added and removed. A raising walks the entries that
// existed when it began and calls those not removed before it began; a removed
// entry is only freed once no raising is running, so a handler may remove
// itself or any other. An event must outlive its raisings.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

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
    const uint64_t began = mChanges;
    const size_t count = mEntries.size();  // entries added from here on wait for the next raising
    ++mRaising;
    struct EndRaising {
      const Event* Self;
      ~EndRaising() {
        if (--Self->mRaising == 0) Self->Compact();
      }
    } end{this};
    for (size_t i = 0; i < count; ++i) {
      const Entry& e = *mEntries[i];  // re-read: a handler may have grown the vector
      if (e.Removed > began) e.Fn(args...);
    }
  }

  bool Empty() const { return Count() == 0; }
  size_t Count() const { return mEntries.size() - mRemoved; }
  void Clear() {
    for (auto& e : mEntries) {
      if (e->Removed == kLive) MarkRemoved(*e);
    }
    mIndex.clear();
    Compact();
  }

 private:
  static constexpr uint64_t kLive = std::numeric_limits<uint64_t>::max();

  struct Key {
    const void* Instance;
    std::array<unsigned char, 2 * sizeof(void*)> Method;
    bool operator==(const Key& o) const { return Instance == o.Instance && Method == o.Method; }
  };
  struct KeyHash {
    size_t operator()(const Key& rKey) const {
      size_t h = std::hash<const void*>{}(rKey.Instance);
      for (unsigned char c : rKey.Method) h = h * 131 + c;
      return h;
    }
  };
  struct Entry {
    Handler Fn;
    uint64_t Removed = kLive;  // the change count at its removal
  };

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
    ++mChanges;
    mEntries.push_back(std::make_unique<Entry>(Entry{std::move(rHandler)}));
    mIndex[rKey].push_back(mEntries.back().get());
  }
  void RemoveEntry(const Key& rKey) {
    auto it = mIndex.find(rKey);
    if (it == mIndex.end()) return;
    MarkRemoved(*it->second.back());
    it->second.pop_back();
    if (it->second.empty()) mIndex.erase(it);
    Compact();
  }
  void MarkRemoved(Entry& rEntry) {
    rEntry.Removed = ++mChanges;
    ++mRemoved;
    if (mRaising == 0) {
      rEntry.Fn = nullptr;  // let go of what it holds now
    } else {
      mReleasePending = true;  // it may be running: let go when the raisings end
    }
  }
  // Frees removed entries once they outnumber the live ones (so each is
  // moved O(1) times on average), and never while a raising may call them.
  void Compact() const {
    if (mRaising > 0) return;
    if (mReleasePending) {
      for (auto& e : mEntries) {
        if (e->Removed != kLive) e->Fn = nullptr;
      }
      mReleasePending = false;
    }
    if (mRemoved == 0 || mRemoved * 2 < mEntries.size()) return;
    std::erase_if(mEntries, [](const std::unique_ptr<Entry>& e) { return e->Removed != kLive; });
    mRemoved = 0;
  }

  // Raising is const to its callers; freeing what earlier changes removed is
  // its only write.
  mutable std::vector<std::unique_ptr<Entry>> mEntries;          // in the order added
  std::unordered_map<Key, std::vector<Entry*>, KeyHash> mIndex;  // live entries by identity
  uint64_t mChanges = 0;
  mutable size_t mRemoved = 0;  // removed entries still in mEntries
  mutable int mRaising = 0;
  mutable bool mReleasePending = false;
};

}  // namespace engine
