#pragma once
// The scene: its objects, their hooks and the task scheduler. The frame loop
// that runs them in order is engine/loop's RunFrame. One scene runs at a
// time; Scene::Current() is that scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/GameObject.h"

namespace engine {

// What the scene tells the world its objects' bodies live in: an object with
// a body moved, an object went. engine/physics implements it (the scene ranks
// below physics); the scene owns it and lets it go after its last object.
class SceneBodies {
 public:
  virtual ~SceneBodies() = default;
  virtual void MarkDirty(GameObject& rObject) = 0;
  virtual void Forget(GameObject& rObject) = 0;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Current();

  GameObject& CreateObject(std::string rName, GameObject* pParent = nullptr);
  // Builds a tree: objects made inside rBuild get their creation hooks only
  // when rBuild returns, so builders can set every field first.
  void Build(const std::function<void()>& rBuild);
  // First object with that name, in hierarchy order, active or not.
  GameObject* Find(const std::string& rName) const;
  size_t RootCount() const { return mRoots.size(); }
  GameObject& Root(size_t nIndex) const { return *mRoots[nIndex]; }

  // A paused scene's frames run the input and interface passes, the Update
  // hooks that ask to run while paused, drawing and deferred destroys, and
  // nothing else: game time, physics, tasks and the other hooks stand still.
  // A change takes effect from the next frame.
  bool Paused() const { return mPaused; }
  void SetPaused(bool bValue) { mPaused = bValue; }
  uint64_t FrameCount() const { return mScheduler.Frame(); }
  // An unwatched scene's frames are never seen (a headless trial): what only
  // shows (particles, trails) may skip its work there, and nothing that plays
  // may depend on it. Scenes are watched unless told.
  bool Watched() const { return mWatched; }
  void SetWatched(bool bValue) { mWatched = bValue; }

  Scheduler& Tasks() { return mScheduler; }
  // The front-end's drawing, which the frame loop calls in its place.
  void SetDrawCallback(std::function<void()> rDraw) { mDraw = std::move(rDraw); }
  // The world of its objects' bodies, or none (engine/physics makes it on
  // first use: PhysicsWorld::Of).
  SceneBodies* Bodies() const { return mBodies.get(); }
  void SetBodies(std::unique_ptr<SceneBodies> pBodies) { mBodies = std::move(pBodies); }

  // The frame loop's passes, called in its order (engine/loop/FrameLoop.h).
  void MakeCurrent();
  void RunPendingStarts();
  void RunUpdates(bool bPaused);
  void Draw() const {
    if (mDraw) mDraw();
  }
  void FlushDestroys();

 private:
  friend class GameObject;
  friend class Component;

  bool Constructing() const { return mConstructDepth > 0; }
  void RegisterLive(Component& rComponent);
  void UnregisterLive(Component& rComponent);
  void Forget(Component& rComponent);
  void QueueDestroy(GameObject& rObject);
  void DestroyNow(GameObject& rObject);

  Scheduler mScheduler;
  std::unique_ptr<SceneBodies> mBodies;
  std::vector<std::unique_ptr<GameObject>> mRoots;
  std::vector<Component*> mUpdateList;  // live components; null slots are holes
  size_t mUpdateHoles = 0;
  int mUpdateDepth = 0;
  std::vector<Component*> mPendingStart;
  std::vector<GameObject*> mDestroyQueue;
  std::vector<GameObject*> mBuilt;  // top objects made during a Build
  int mConstructDepth = 0;
  std::function<void()> mDraw;
  Scene* mPrevious = nullptr;
  bool mPaused = false;
  bool mWatched = true;
};

}  // namespace engine
