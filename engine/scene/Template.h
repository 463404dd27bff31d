#pragma once
// A template builds a fresh copy of an object tree, any number of times.
//
// C++ has no reflection to clone a component with its field values, so a
// template is the code that builds the tree: every copy gets the same
// components with the same field values, and references between objects of
// the copy point inside the copy because the builder made them there. The
// creation and enable hooks of a copy run when the whole copy is built.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Template {
 public:
  using Builder = std::function<void(GameObject& rRoot)>;

  Template() = default;
  Template(std::string rName, Builder rBuild) : mName(std::move(rName)), mBuild(std::move(rBuild)) {}

  explicit operator bool() const { return static_cast<bool>(mBuild); }
  const std::string& Name() const { return mName; }

  // A new copy as a child of pParent (the scene's top level when null),
  // placed where the builder puts it relative to that parent.
  GameObject& Instantiate(GameObject* pParent) const;
  // The same, with the copy's root moved to a world position.
  GameObject& Instantiate(GameObject* pParent, Vector3 rWorldPosition) const;

  template <class T>
  T& InstantiateAs(GameObject* pParent) const {
    return *Instantiate(pParent).GetComponent<T>();
  }

 private:
  GameObject& Build(GameObject* pParent, const Vector3* pWorldPosition) const;

  std::string mName;
  Builder mBuild;
};

}  // namespace engine
