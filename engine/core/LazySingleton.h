#pragma once
// Base of the plain objects made on first use and kept for the program's life
// (not scene components, which set their own Instance pointer in Awake):
//
//   class Catalogue : public engine::LazySingleton<Catalogue> {
//     friend class engine::LazySingleton<Catalogue>;  // for a private constructor
//     Catalogue() = default;
//   };
//
// Catalogue::Instance() builds the object on the first call. Tests start from
// a fresh one with Catalogue::ResetForTests(); a reference taken before it
// then dangles, so nothing keeps one across a reset.
#include <memory>

namespace engine {

template <class T>
class LazySingleton {
 public:
  static T& Instance() {
    std::unique_ptr<T>& instance = Slot();
    if (!instance) instance.reset(new T());
    return *instance;
  }

  // Test-only: forgets the instance, so the next Instance() builds a fresh one.
  static void ResetForTests() { Slot().reset(); }

 protected:
  LazySingleton() = default;
  ~LazySingleton() = default;

 private:
  static std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace engine
