/*
 * Coroutine tasks are checked by running a scene frame by frame and comparing what they record
 * with where the frame counter stood. Free coroutines go through StartTask and component routines
 * through StartRoutine; once at a wait, both move on only as RunFrame is called. A test therefore
 * starts its work, runs a fixed number of frames and then looks at marks, tick counts or
 * WaitingCount. The expected frame numbers rest on 60 frames to a second of waiting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::vector<std::pair<std::string, uint64_t>> gMarks;
void Mark(const std::string& rWhat) { gMarks.emplace_back(rWhat, Time::Frame()); }

// Takes its label by value because the coroutine outlives the call: a reference would dangle once
// the caller's temporary string was gone.
Task WaitThenMark(double rSeconds, std::string rWhat) {
  co_await WaitSeconds(rSeconds);
  Mark(rWhat);
}

Task Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom in a task");
}

Task Outer() {
  Mark("outer start");
  co_await WaitThenMark(0.5, "inner done");
  Mark("outer after inner");
  co_await EndOfFrame();
  Mark("outer end of frame");
}

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { gMarks.clear(); }
  void Run(int nFrames) {
    for (int i = 0; i < nFrames; ++i) engine::RunFrame(mScene);
  }
  Scene mScene;
};

TEST_F(TaskTest, WaitsLandOnExactFrames) {
  engine::RunFrame(mScene);  // frame 1
  StartTask(WaitThenMark(1.0, "one second"));
  // Started second but due first: 0.2 s is 12 frames, so it marks on frame 1 + 12 = 13, while the
  // 1.0 s wait ends on frame 61.
  StartTask(WaitThenMark(0.2, "fifth"));
  Run(70);
  ASSERT_EQ(gMarks.size(), 2u);
  EXPECT_EQ(gMarks[0], std::make_pair(std::string("fifth"), uint64_t{1 + 12}));
  EXPECT_EQ(gMarks[1], std::make_pair(std::string("one second"), uint64_t{1 + 60}));
}

TEST_F(TaskTest, AwaitedTaskRunsInlineUntilItsFirstWait) {
  engine::RunFrame(mScene);
  bool drawn = false;
  mScene.SetDrawCallback([&] {
    drawn = true;
    Mark("draw");
  });
  StartTask(Outer());
  ASSERT_EQ(gMarks.size(), 1u) << "the steps before the first wait run inside the start";
  Run(40);
  std::vector<std::string> order;
  for (auto& m : gMarks) {
    if (m.first != "draw") order.push_back(m.first);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner done", "outer after inner", "outer end of frame"}));
  // The end-of-frame resume comes after that frame's drawing.
  auto at = [&](const std::string& w) {
    for (size_t i = 0; i < gMarks.size(); ++i)
      if (gMarks[i].first == w) return i;
    return gMarks.size();
  };
  // A finished inner task resumes its awaiter in the same frame, so both marks carry one frame
  // number.
  EXPECT_EQ(gMarks[at("outer end of frame")].second, gMarks[at("inner done")].second);
  EXPECT_EQ(gMarks[at("outer end of frame") - 1].first, "draw");
  EXPECT_TRUE(drawn);
}

TEST_F(TaskTest, FailureIsLoggedWithItsMessageAndEndsTheTask) {
  LogCapture capture;
  engine::RunFrame(mScene);
  StartTask(Thrower());
  Run(3);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom in a task"));
  EXPECT_EQ(mScene.Tasks().WaitingCount(), 0u);
}

// A component that runs a routine which stops itself halfway, as a toast's
// hide timer does when it hides its own box.
class Timed : public Component {
 public:
  // Set from StartRoutine's result. Count can use it because it waits a frame before its first
  // tick, by which time the assignment is done.
  RoutineHandle Handle;
  int Ticks = 0;
  Task Count(int nStopAt) {
    for (;;) {
      co_await NextFrame();
      ++Ticks;
      if (Ticks == nStopAt) StopRoutine(Handle);
    }
  }
};

TEST_F(TaskTest, RoutinesEndWithTheirObjectOrByHandle) {
  GameObject* obj = nullptr;
  mScene.Build([&] { obj = &mScene.CreateObject("Owner"); });
  auto& timed = obj->AddComponent<Timed>();
  timed.Handle = timed.StartRoutine(timed.Count(1000));
  Run(3);
  EXPECT_EQ(timed.Ticks, 3);
  obj->SetActive(false);
  EXPECT_FALSE(timed.Handle.Running());
  Run(3);
  EXPECT_EQ(timed.Ticks, 3);

  obj->SetActive(true);
  timed.Ticks = 0;
  timed.Handle = timed.StartRoutine(timed.Count(2));  // stops itself while running
  Run(5);
  // Ticks would pass 2 if the routine ended by SetActive(false) had come back to life along with
  // its object.
  EXPECT_EQ(timed.Ticks, 2);
  EXPECT_EQ(mScene.Tasks().WaitingCount(), 0u);

  timed.Ticks = 0;
  timed.Handle = timed.StartRoutine(timed.Count(1000));
  Run(1);
  GameObject::Destroy(*obj);
  Run(3);
  EXPECT_EQ(mScene.Tasks().WaitingCount(), 0u);
}

// A component that lives as long as its scene may start its own coroutines
// fire-and-forget (docs/CONVENTIONS.md): the scene ends every task before
// its objects go, so a wait under way never resumes into a destroyed one.
struct SceneLong : Component {
  int Woken = 0;
  // Checks two things at destruction: the wait never completed, and the scheduler, still reachable
  // here, holds no tasks.
  void OnDestroy() override { Mark(Woken == 0 && Scheduler::Current()->WaitingCount() == 0 ? "tasks gone" : "late"); }
  Task Later() {
    co_await WaitSeconds(1.0);
    ++Woken;
  }
};

TEST_F(TaskTest, ASceneEndsItsTasksBeforeItsObjects) {
  {
    Scene scene;
    GameObject* obj = nullptr;
    scene.Build([&] { obj = &scene.CreateObject("Owner"); });
    auto& owner = obj->AddComponent<SceneLong>();
    engine::RunFrame(scene);
    StartTask(owner.Later());
    // One frame is far short of the 60 that the wait needs, so the task is still pending when the
    // block ends and destroys the scene.
    engine::RunFrame(scene);
    EXPECT_EQ(scene.Tasks().WaitingCount(), 1u);
  }
  ASSERT_EQ(gMarks.size(), 1u);
  EXPECT_EQ(gMarks[0].first, "tasks gone");
}

TEST_F(TaskTest, RoutineOnInactiveObjectIsRefused) {
  LogCapture capture;
  GameObject* obj = nullptr;
  mScene.Build([&] {
    obj = &mScene.CreateObject("Off");
    obj->SetActive(false);
  });
  auto& timed = obj->AddComponent<Timed>();
  // Refusal shows as a handle that is not running plus a logged error, not as an exception.
  EXPECT_FALSE(timed.StartRoutine(timed.Count(5)).Running());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));
}

}  // namespace
