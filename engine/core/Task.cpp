/*
 * Drives chains of coroutines by frame number. Start gives a task a root and resumes it; each wait
 * puts the suspended frame on the current scheduler's timer heap or end-of-frame list, and
 * ResumeDue or ResumeEndOfFrame picks it up again through Resume. When the outermost Resume of a
 * root returns, Finish destroys the frame if the task has ended or was told to stop. Dying frames
 * leave the lists through gCurrent, so their own scheduler must be current then.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Scheduler* gCurrent = nullptr;

void LogFailure(const std::exception_ptr& rError) {
  try {
    std::rethrow_exception(rError);
  } catch (const std::exception& e) {
    Log::Error(std::string("Task failed: ") + e.what());
  } catch (...) {
    Log::Error("Task failed: unknown exception");
  }
}
}  // namespace

Task::promise_type::~promise_type() {
  // The lists hold bare handles, so a frame destroyed in mid-wait must be taken off them or it
  // would be resumed after its memory is gone.
  if (gCurrent) gCurrent->Cancel(Handle::from_promise(*this).address());
}

uint64_t Time::Frame() { return gCurrent ? gCurrent->Frame() : 0; }
double Time::Seconds() { return static_cast<double>(Frame()) / kFrameRate; }

Scheduler::Scheduler() { MakeCurrent(); }

Scheduler::~Scheduler() {
  Clear();
  if (gCurrent == this) gCurrent = mPrevious;
}

Scheduler* Scheduler::Current() { return gCurrent; }

void Scheduler::MakeCurrent() {
  if (gCurrent != this) {
    mPrevious = gCurrent;
    gCurrent = this;
  }
}

std::shared_ptr<TaskRoot> Scheduler::Start(Task rTask, const void* pOwner) {
  Task::Handle handle = rTask.Release();
  if (!handle) return nullptr;
  auto root = std::make_shared<TaskRoot>();
  root->mHandle = handle;
  root->mOwner = pOwner;
  handle.promise().mRoot = root.get();
  // The frame owns its root and the root only points back, so the record lives until Finish or
  // Clear moves this pointer out, even if the caller drops the result.
  handle.promise().mOwnedRoot = root;
  // Forget roots that have ended, so the list stays as long as what runs.
  std::erase_if(mRoots, [](const std::weak_ptr<TaskRoot>& r) { return r.expired(); });
  mRoots.push_back(root);
  Resume(handle);
  return root;
}

void Scheduler::Resume(Task::Handle rHandle) {
  assert(!rHandle.done() && "a task resumed after it ended");
  TaskRoot* raw = rHandle.promise().mRoot;
  if (!raw) {
    rHandle.resume();
    return;
  }
  std::shared_ptr<TaskRoot> root = raw->shared_from_this();  // survives the frame ending
  // Only the outermost resume may finish the root: destroying a frame that is still executing
  // further up the call stack is undefined behaviour.
  bool wasRunning = root->mRunning;
  root->mRunning = true;
  rHandle.resume();
  root->mRunning = wasRunning;
  if (!wasRunning) Finish(*root);
}

void Scheduler::Finish(TaskRoot& rRoot) {
  if (!rRoot.mHandle) return;
  bool done = rRoot.mHandle.done();
  if (!done && !rRoot.mStopRequested) return;
  Task::Handle handle = std::exchange(rRoot.mHandle, {});
  // A child's exception is rethrown into its awaiter, so what gets logged here is what escaped the
  // root frame.
  if (done && handle.promise().mException) LogFailure(handle.promise().mException);
  // Taken out of the promise first, or destroying the frame could free rRoot while it is in use.
  std::shared_ptr<TaskRoot> keep = std::move(handle.promise().mOwnedRoot);
  handle.destroy();  // a stopped chain cancels its own waits as its frames go
}

void Scheduler::Stop(const std::shared_ptr<TaskRoot>& rRoot) {
  if (!rRoot || !rRoot->mHandle) return;
  rRoot->mStopRequested = true;
  if (!rRoot->mRunning) Finish(*rRoot);
}

// A frame waits for one thing at a time: queued twice, it would be resumed twice.
void Scheduler::Queue(Task::Handle rHandle) {
  assert(!rHandle.promise().mWaiting && "a task waiting twice at once would be resumed twice");
  rHandle.promise().mWaiting = true;
}

void Scheduler::AddTimer(uint64_t nWakeFrame, Task::Handle rHandle) {
  Queue(rHandle);
  // Equal wake frames fall back to Seq, so two timers for frame 11 fire in the order they were
  // added.
  mTimers.push_back(Entry{nWakeFrame, mSeq++, rHandle});
  std::push_heap(mTimers.begin(), mTimers.end(), Later);
}

void Scheduler::AddEndOfFrame(Task::Handle rHandle) {
  Queue(rHandle);
  mEndOfFrame.push_back(Entry{mFrame, mSeq++, rHandle});
}

void Scheduler::Cancel(void* pFrameAddress) {
  auto match = [pFrameAddress](const Entry& e) { return e.H && e.H.address() == pFrameAddress; };
  auto it = std::find_if(mTimers.begin(), mTimers.end(), match);
  if (it != mTimers.end()) {
    mTimers.erase(it);
    // Erasing from the middle breaks the heap order, so it is rebuilt.
    std::make_heap(mTimers.begin(), mTimers.end(), Later);
    return;
  }
  // An end-of-frame entry is only blanked, since the list may be walked right now.
  for (auto* list : {&mEndOfFrame, &mEndOfFrameRunning}) {
    for (Entry& e : *list) {
      if (match(e)) e.H = {};
    }
  }
}

void Scheduler::ResumeDue() {
  while (!mTimers.empty() && mTimers.front().Wake <= mFrame) {
    std::pop_heap(mTimers.begin(), mTimers.end(), Later);
    // Copied out and removed before the resume, because the task may add timers and reallocate the
    // vector. WaitFrames waits at least one frame, so a task that waits again at frame 10 wakes at
    // 11 or later, not in this loop.
    Entry e = mTimers.back();
    mTimers.pop_back();
    e.H.promise().mWaiting = false;
    Resume(e.H);
  }
}

void Scheduler::ResumeEndOfFrame() {
  // Waits added during the walk go to the emptied mEndOfFrame, so they run next frame and not in
  // this pass.
  mEndOfFrameRunning.swap(mEndOfFrame);
  for (size_t i = 0; i < mEndOfFrameRunning.size(); ++i) {
    Task::Handle h = mEndOfFrameRunning[i].H;
    if (h) {
      mEndOfFrameRunning[i].H = {};
      h.promise().mWaiting = false;
      Resume(h);
    }
  }
  mEndOfFrameRunning.clear();
}

void Scheduler::Clear() {
  Scheduler* previous = gCurrent;
  gCurrent = this;  // so the frames cancel their entries here
  for (auto& weak : mRoots) {
    if (auto root = weak.lock()) {
      if (root->mHandle) {
        Task::Handle handle = std::exchange(root->mHandle, {});
        std::shared_ptr<TaskRoot> keep = std::move(handle.promise().mOwnedRoot);
        handle.destroy();
      }
    }
  }
  mRoots.clear();
  mTimers.clear();
  mEndOfFrame.clear();
  mEndOfFrameRunning.clear();
  gCurrent = previous;
}

void StartTask(Task rTask) {
  Scheduler* s = Scheduler::Current();
  if (!s) {
    Log::Error("StartTask: no scheduler is running");
    return;
  }
  s->Start(std::move(rTask));
}

void WaitFrames::await_suspend(Task::Handle rHandle) const {
  Scheduler* s = Scheduler::Current();
  if (!s) throw std::logic_error("wait outside a running scene");
  s->AddTimer(s->Frame() + mFrames, rHandle);
}

// 0.25 s becomes 15 frames; 0.001 s rounds to 0 and is raised to 1.
WaitSeconds::WaitSeconds(double rSeconds) : WaitFrames(Time::FramesFor(rSeconds)) {}

void EndOfFrame::await_suspend(Task::Handle rHandle) const {
  Scheduler* s = Scheduler::Current();
  if (!s) throw std::logic_error("wait outside a running scene");
  s->AddEndOfFrame(rHandle);
}

}  // namespace engine
