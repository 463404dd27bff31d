// Programmer errors stop a debug build at once, with a message that names
// them, instead of corrupting the scene or the task queue. (Data faults are
// logged and the game goes on; these are not data.)
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Task.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

#ifndef NDEBUG
namespace {

// An awaitable that queues its task twice, as a faulty wait would: the task
// would be resumed twice, the second time after it ended.
struct QueuedTwice {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle rHandle) const {
    Scheduler::Current()->AddTimer(Scheduler::Current()->Frame() + 1, rHandle);
    Scheduler::Current()->AddEndOfFrame(rHandle);
  }
  void await_resume() const noexcept {}
};

Task WaitsTwice() { co_await QueuedTwice{}; }

}  // namespace

TEST(ProgrammerErrorTest, AssertsInADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* Name;
    std::function<void(Scene&)> Fault;
    const char* Message;
  };
  const Case cases[] = {
      {"a collider on layer 16", [](Scene& r) { r.CreateObject("a").AddComponent<CircleCollider>().SetLayer(16); },
       "physics layer out of range"},
      {"a negative layer pair", [](Scene& r) { PhysicsWorld::Of(r).SetLayerCollision(-1, 0, false); },
       "physics layer out of range"},
      {"an object under itself",
       [](Scene& r) {
         GameObject& a = r.CreateObject("a");
         a.SetParent(&a);
       },
       "under itself or its own child"},
      {"an object under its grandchild",
       [](Scene& r) {
         GameObject& a = r.CreateObject("a");
         GameObject& grandchild = a.CreateChild("b").CreateChild("c");
         a.SetParent(&grandchild);
       },
       "under itself or its own child"},
      {"a task queued twice", [](Scene&) { StartTask(WaitsTwice()); }, "resumed twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_DEATH(
        {
          Scene scene;
          c.Fault(scene);
        },
        c.Message);
  }
}
#endif
