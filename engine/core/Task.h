#pragma once
// Timed asynchronous tasks on C++20 coroutines. This is the one header of the
// project that includes <coroutine> (or the TS header, below).
//
// A Task is lazy: calling a coroutine function only creates it. It runs when
// it is awaited by another task (co_await), or when it is started as a root
// with StartTask (fire-and-forget) or Component::StartRoutine (owned by a
// scene object). A root runs synchronously up to its first wait, so the steps
// before the first wait happen inside the call that starts it.
//
// Waits count whole frames of game time (Time::kFrameRate a second), so a
// wait of one second always lands on the same frame.
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"

// The web build's libc++ 13 has the coroutine library only as the Coroutines
// TS, <experimental/coroutine>; everything else has <coroutine>. Defining
// DROPGAME_COROUTINE_TS takes the TS where both exist, so the web's path can
// be compiled here (scripts/check-libcxx.sh).
#if __has_include(<coroutine>) && !defined(DROPGAME_COROUTINE_TS)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
// Clang 14 finds the TS's traits but says it will stop looking; on that
// path it is meant to.
#if defined(__clang__)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

struct TaskRoot;

class Task {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    coro::coroutine_handle<> mContinuation;
    std::exception_ptr mException;
    TaskRoot* mRoot = nullptr;             // the root this frame runs under
    std::shared_ptr<TaskRoot> mOwnedRoot;  // set on a root frame only
    bool mWaiting = false;                 // queued on a scheduler's timer or end-of-frame list

    Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto next = h.promise().mContinuation;
        return next ? next : coro::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { mException = std::current_exception(); }
    ~promise_type();
    // Coroutine frames are recycled: effects start them every few frames.
    static void* operator new(size_t nSize) { return BlockPool::Allocate(nSize); }
    static void operator delete(void* pFrame, size_t nSize) noexcept { BlockPool::Free(pFrame, nSize); }
  };

  Task() = default;
  Task(Task&& rOther) noexcept : mHandle(std::exchange(rOther.mHandle, {})) {}
  Task& operator=(Task&& rOther) noexcept {
    if (this != &rOther) {
      if (mHandle) mHandle.destroy();
      mHandle = std::exchange(rOther.mHandle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (mHandle) mHandle.destroy();
  }

  bool Valid() const { return static_cast<bool>(mHandle); }
  bool Done() const { return !mHandle || mHandle.done(); }

  // Awaiting a task runs it to completion; its exception travels on to the awaiter.
  struct Awaiter {
    Handle mChild;
    bool await_ready() const noexcept { return !mChild || mChild.done(); }
    coro::coroutine_handle<> await_suspend(Handle rParent) noexcept {
      mChild.promise().mContinuation = rParent;
      mChild.promise().mRoot = rParent.promise().mRoot;
      return mChild;
    }
    void await_resume() const {
      if (mChild && mChild.promise().mException) std::rethrow_exception(mChild.promise().mException);
    }
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{mHandle}; }

  Handle Release() noexcept { return std::exchange(mHandle, {}); }

 private:
  explicit Task(Handle rHandle) : mHandle(rHandle) {}
  Handle mHandle;
};

// The record of one root task: the frame at the bottom of a chain of awaits.
struct TaskRoot : std::enable_shared_from_this<TaskRoot> {
  Task::Handle mHandle;          // null once the task has ended or been stopped
  const void* mOwner = nullptr;  // the scene object that owns a routine
  bool mRunning = false;
  bool mStopRequested = false;
};

// A weak handle to a running routine, for stopping it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<TaskRoot> rRoot) : mRoot(std::move(rRoot)) {}
  bool Running() const {
    auto root = mRoot.lock();
    return root && root->mHandle && !root->mStopRequested;
  }
  explicit operator bool() const { return Running(); }
  std::shared_ptr<TaskRoot> Lock() const { return mRoot.lock(); }
  void Reset() { mRoot.reset(); }

 private:
  std::weak_ptr<TaskRoot> mRoot;
};

// Resumes waiting tasks at their frames. One per scene; Current() is the
// scheduler of the scene being run.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler* Current();
  void MakeCurrent();

  uint64_t Frame() const { return mFrame; }
  void AdvanceFrame() { ++mFrame; }

  // Starts a root task and runs it to its first wait. Exceptions of the task
  // are caught and logged with their message; the task then simply ends.
  std::shared_ptr<TaskRoot> Start(Task rTask, const void* pOwner = nullptr);
  // Stops a root task; a task that stops itself ends at its next wait.
  void Stop(const std::shared_ptr<TaskRoot>& rRoot);

  void ResumeDue();         // timers due at this frame, in the order they were set
  void ResumeEndOfFrame();  // tasks waiting for the end of this frame
  size_t WaitingCount() const { return mTimers.size() + mEndOfFrame.size(); }
  void Clear();  // destroys every root task (scene teardown)

  // Used by the awaitables.
  void AddTimer(uint64_t nWakeFrame, Task::Handle rHandle);
  void AddEndOfFrame(Task::Handle rHandle);
  void Cancel(void* pFrameAddress);

 private:
  struct Entry {
    uint64_t Wake;
    uint64_t Seq;
    Task::Handle H;
  };
  static bool Later(const Entry& a, const Entry& b) { return a.Wake != b.Wake ? a.Wake > b.Wake : a.Seq > b.Seq; }
  void Resume(Task::Handle rHandle);
  void Queue(Task::Handle rHandle);  // marks a frame as waiting here
  void Finish(TaskRoot& rRoot);

  uint64_t mFrame = 0;
  uint64_t mSeq = 0;
  std::vector<Entry> mTimers;  // a min-heap on (Wake, Seq)
  std::vector<Entry> mEndOfFrame;
  std::vector<Entry> mEndOfFrameRunning;
  std::vector<std::weak_ptr<TaskRoot>> mRoots;  // every live root, for Clear
  Scheduler* mPrevious = nullptr;
};

// Fire-and-forget start on the current scene's scheduler, failures logged.
void StartTask(Task rTask);

// Awaitables. All of them resume on the main thread during the frame loop.
struct WaitFrames {
  uint64_t mFrames;
  explicit WaitFrames(uint64_t nFrames) : mFrames(nFrames < 1 ? 1 : nFrames) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle rHandle) const;
  void await_resume() const noexcept {}
};

// Seconds of game time, rounded to whole frames (at least one).
struct WaitSeconds : WaitFrames {
  explicit WaitSeconds(double rSeconds);
};

struct NextFrame : WaitFrames {
  NextFrame() : WaitFrames(1) {}
};

// The end of the current frame, after drawing; from inside the end-of-frame
// phase itself, the end of the next frame.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle rHandle) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
