/*
 * Both Instantiate overloads go through Build, which creates a root object in a scene and runs the
 * stored builder on it inside that scene's own Build call.
 */
#include "engine/scene/Template.h"

#include <stdexcept>

#include "engine/scene/Scene.h"

namespace engine {

GameObject& Template::Instantiate(GameObject* pParent) const { return Build(pParent, nullptr); }

GameObject& Template::Instantiate(GameObject* pParent, Vector3 rWorldPosition) const {
  return Build(pParent, &rWorldPosition);
}

GameObject& Template::Build(GameObject* pParent, const Vector3* pWorldPosition) const {
  if (!mBuild) throw std::logic_error("empty template");
  Scene* scene = pParent ? &pParent->GetScene() : Scene::Current();
  if (!scene) throw std::logic_error("no scene to instantiate into");
  GameObject* root = nullptr;
  scene->Build([&] {
    root = &scene->CreateObject(mName, pParent);
    mBuild(*root);
    // Done after the builder, so the world position wins over whatever position the builder gave
    // the root.
    if (pWorldPosition) root->GetTransform().SetPosition(*pWorldPosition);
  });
  return *root;
}

}  // namespace engine
