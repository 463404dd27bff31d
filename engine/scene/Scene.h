#pragma once
// The scene: its objects, the frame loop, the task scheduler and the physics
// world. One scene runs at a time; Scene::Current() is that scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/GameObject.h"

namespace engine {

class PhysicsWorld;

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

  // One frame: input (presses and releases routed to interface controls),
  // one fixed physics step with its contact and trigger hooks, Start and
  // Update hooks, task resumes, drawing (when bDraw), end-of-frame resumes,
  // deferred destroys.
  void Frame(bool bDraw = true);
  // A paused scene's frames run the input and interface passes, the Update
  // hooks that ask to run while paused, drawing and deferred destroys, and
  // nothing else: game time, physics, tasks and the other hooks stand still.
  // A change takes effect from the next frame.
  bool Paused() const { return mPaused; }
  void SetPaused(bool bValue) { mPaused = bValue; }
  uint64_t FrameCount() const { return mScheduler.Frame(); }

  Scheduler& Tasks() { return mScheduler; }
  PhysicsWorld& Physics() { return *mPhysics; }
  void SetDrawCallback(std::function<void()> rDraw) { mDraw = std::move(rDraw); }
  // Called at the start of each frame, before anything else (input sources).
  void SetInputCallback(std::function<void()> rInput) { mInput = std::move(rInput); }

 private:
  friend class GameObject;
  friend class Component;

  bool Constructing() const { return mConstructDepth > 0; }
  void RegisterLive(Component& rComponent);
  void UnregisterLive(Component& rComponent);
  void Forget(Component& rComponent);
  void QueueDestroy(GameObject& rObject);
  void RunPendingStarts();
  void RunUpdates(bool bPaused);
  void FlushDestroys();
  void DestroyNow(GameObject& rObject);

  Scheduler mScheduler;
  std::unique_ptr<PhysicsWorld> mPhysics;
  std::vector<std::unique_ptr<GameObject>> mRoots;
  std::vector<Component*> mUpdateList;  // live components; null slots are holes
  size_t mUpdateHoles = 0;
  int mUpdateDepth = 0;
  std::vector<Component*> mPendingStart;
  std::vector<GameObject*> mDestroyQueue;
  std::vector<GameObject*> mBuilt;  // top objects made during a Build
  int mConstructDepth = 0;
  std::function<void()> mDraw;
  std::function<void()> mInput;
  Scene* mPrevious = nullptr;
  bool mPaused = false;
};

}  // namespace engine
