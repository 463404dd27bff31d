#pragma once
// Base of everything that attaches to a scene object.
//
// Hooks, in the order the engine calls them (see docs/ARCHITECTURE.md):
//   Awake      once, when the object is first active (for objects built by a
//              template or the scene builder: after the whole tree is built,
//              before any Start in the scene)
//   OnEnable / OnDisable   on every real change of active-and-enabled
//   Start      once, at the next frame, before the first Update
//   Update     every frame while active and enabled
//   OnTriggerEnter / OnCollisionEnter   after each physics step
//   OnDestroy  when the object is destroyed at the end of a frame
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& GetGameObject() const { return *mGameObject; }
  Transform& GetTransform() const;

  bool Enabled() const { return mEnabled; }
  void SetEnabled(bool bValue);
  bool IsActiveAndEnabled() const;

  const std::string& Tag() const;
  bool CompareTag(const std::string& rTag) const;

  template <class T>
  T* GetComponent() const;

  // A timed sequence owned by this component's scene object: it stops when
  // the object is switched off or destroyed. Starting one on an inactive
  // object logs an error and does nothing.
  RoutineHandle StartRoutine(Task rTask);
  void StopRoutine(RoutineHandle& rHandle);

 protected:
  virtual void Awake() {}
  virtual void Start() {}
  // A component that does not override Update is called once and then left
  // out of the frame's loop.
  virtual void Update() { mNoUpdate = true; }
  // Whether Update (and a first Start) runs while the scene is paused: what
  // covers a paused scene and counts its own time.
  virtual bool UpdatesWhilePaused() const { return false; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*rOther*/) {}
  virtual void OnCollisionEnter(const Collision& /*rCollision*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class PhysicsWorld;

  GameObject* mGameObject = nullptr;
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mLive = false;  // OnEnable has run and OnDisable not since
  int mUpdateSlot = -1;
  bool mNoUpdate = false;  // the class has no Update of its own
};

}  // namespace engine

// The component look-ups are templates defined with GameObject; bring them
// in wherever components are, or an optimised build fails to link a file
// that uses GetComponent without including GameObject.h itself.
#include "engine/scene/GameObject.h"
