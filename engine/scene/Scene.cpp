/*
 * Owns the object tree and drives component hooks through a frame. Enabled components enter the
 * update list and, if not yet started, the pending-start list, which the start and update passes
 * then work through. Hooks may change these lists while a pass runs, so passes work on swapped-out
 * batches or leave null holes that are closed later. Destruction is queued and carried out by
 * FlushDestroys, or directly when the scene itself goes.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {
Scene* gCurrentScene = nullptr;
}

Scene::Scene() {
  mPrevious = gCurrentScene;
  gCurrentScene = this;
}

Scene::~Scene() {
  mScheduler.MakeCurrent();
  // Tasks first: they may hold handles into the objects.
  mScheduler.Clear();
  // Objects next, with their disable and destroy hooks, so that listeners of
  // static events take their handlers away before they go.
  while (!mRoots.empty()) DestroyNow(*mRoots.back());
  mBodies.reset();
  // A scene that is no longer current leaves the pointer alone, so a newer scene stays current.
  if (gCurrentScene == this) gCurrentScene = mPrevious;
}

Scene* Scene::Current() { return gCurrentScene; }

GameObject& Scene::CreateObject(std::string rName, GameObject* pParent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(rName));
  GameObject& obj = *owned;
  obj.mParent = pParent;
  obj.mActiveInHierarchy = pParent ? pParent->mActiveInHierarchy : true;
  (pParent ? pParent->mChildren : mRoots).push_back(std::move(owned));
  // Only the top of each new tree is recorded: a child of a parent not yet awakened is left to
  // that parent's Awaken.
  if (Constructing() && (!pParent || pParent->mAwakened)) mBuilt.push_back(&obj);
  return obj;
}

// Nested calls only change the depth; the outermost one awakens everything built, after the depth
// is back to 0.
void Scene::Build(const std::function<void()>& rBuild) {
  MakeCurrent();
  ++mConstructDepth;
  try {
    rBuild();
  } catch (...) {
    --mConstructDepth;
    throw;
  }
  if (--mConstructDepth > 0) return;
  // Taken out first, because a creation hook may call Build and fill mBuilt again during the loop.
  auto built = std::move(mBuilt);
  mBuilt.clear();
  for (GameObject* obj : built) obj->Awaken();
}

// Depth-first with an explicit stack. Pushing in reverse makes the first sibling pop first: roots
// A (child A1) and B are visited A, A1, B.
GameObject* Scene::Find(const std::string& rName) const {
  std::vector<GameObject*> stack;
  for (size_t i = mRoots.size(); i-- > 0;) stack.push_back(mRoots[i].get());
  while (!stack.empty()) {
    GameObject* obj = stack.back();
    stack.pop_back();
    if (obj->Name() == rName) return obj;
    for (size_t i = obj->ChildCount(); i-- > 0;) stack.push_back(&obj->Child(i));
  }
  return nullptr;
}

void Scene::MakeCurrent() {
  gCurrentScene = this;
  mScheduler.MakeCurrent();
}

void Scene::RegisterLive(Component& rComponent) {
  if (rComponent.mUpdateSlot < 0) {
    rComponent.mUpdateSlot = static_cast<int>(mUpdateList.size());
    mUpdateList.push_back(&rComponent);
  }
  if (!rComponent.mStarted) mPendingStart.push_back(&rComponent);
}

void Scene::UnregisterLive(Component& rComponent) {
  if (rComponent.mUpdateSlot >= 0) {
    // The slot is nulled, not erased, so the other components' slot numbers and a running update
    // loop's index stay valid.
    mUpdateList[static_cast<size_t>(rComponent.mUpdateSlot)] = nullptr;
    rComponent.mUpdateSlot = -1;
    ++mUpdateHoles;
  }
}

void Scene::Forget(Component& rComponent) {
  UnregisterLive(rComponent);
  std::erase(mPendingStart, &rComponent);
}

void Scene::RunPendingStarts() {
  while (!mPendingStart.empty()) {
    std::vector<Component*> batch;
    batch.swap(mPendingStart);
    for (Component* c : batch) {
      // A component disabled and enabled again before its start can be listed twice; mStarted, set
      // before the call, keeps Start to one run.
      if (c->mLive && !c->mStarted) {
        c->mStarted = true;
        c->Start();
      }
    }
  }
}

void Scene::RunUpdates(bool bPaused) {
  ++mUpdateDepth;
  size_t count = mUpdateList.size();  // components enabled during the loop start next frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = mUpdateList[i];
    if (!c || !c->mLive) continue;
    if (bPaused && !c->UpdatesWhilePaused()) continue;
    if (!c->mStarted) {
      c->mStarted = true;
      c->Start();
      // Start may have disabled its own component.
      if (!c->mLive) continue;
    }
    c->Update();
    if (c->mNoUpdate && c->mUpdateSlot >= 0) UnregisterLive(*c);
  }
  --mUpdateDepth;
  // Compaction waits for the outermost pass, since moving slots would upset an outer loop's index.
  // For example, [A, null, C] becomes [A, C]: A is not written, C's slot goes from 2 to 1.
  if (mUpdateDepth == 0 && mUpdateHoles > 0) {
    // Only those behind a hole move: a slot written unchanged would still
    // dirty its component's page, which a forked run then copies.
    size_t out = 0;
    for (Component* c : mUpdateList) {
      if (!c) continue;
      if (c->mUpdateSlot != static_cast<int>(out)) {
        c->mUpdateSlot = static_cast<int>(out);
        mUpdateList[out] = c;
      }
      ++out;
    }
    mUpdateList.resize(out);
    mUpdateHoles = 0;
  }
}

void Scene::QueueDestroy(GameObject& rObject) { mDestroyQueue.push_back(&rObject); }

void Scene::FlushDestroys() {
  // Destroy hooks may queue further objects, so batches are taken until none is left.
  while (!mDestroyQueue.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(mDestroyQueue);
    // An object whose ancestor is also going is destroyed with that ancestor.
    std::vector<GameObject*> tops;
    for (GameObject* obj : batch) {
      bool underPending = false;
      for (GameObject* p = obj->Parent(); p; p = p->Parent()) underPending |= p->mDestroyPending;
      if (!underPending) tops.push_back(obj);
    }
    for (GameObject* obj : tops) DestroyNow(*obj);
  }
}

// Disabling comes first, then the destroy hooks, both while the object is still in the tree with
// its parent reachable.
void Scene::DestroyNow(GameObject& rObject) {
  rObject.mDestroying = true;
  rObject.RefreshActive(false);
  rObject.RunDestroyHooks();
  auto& list = rObject.mParent ? rObject.mParent->mChildren : mRoots;
  // Looked up only after the hooks, which may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &rObject; });
  if (it == list.end()) return;
  std::unique_ptr<GameObject> doomed = std::move(*it);
  list.erase(it);
  // A destroy hook may have queued objects of this tree again; they go now.
  std::vector<GameObject*> subtree{doomed.get()};
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (size_t c = 0; c < subtree[i]->ChildCount(); ++c) subtree.push_back(&subtree[i]->Child(c));
  }
  // Must precede the reset below, or the queue would keep pointers to freed objects for the next
  // batch.
  std::erase_if(mDestroyQueue,
                [&](GameObject* g) { return std::find(subtree.begin(), subtree.end(), g) != subtree.end(); });
  doomed.reset();
}

}  // namespace engine
