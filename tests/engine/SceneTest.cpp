/*
 * Checks the life of scene objects: which hooks run and when, deferred destruction, template
 * copies and transform arithmetic. Recorder components append their hook calls to the global
 * gCalls, and Take hands that list over and empties it, so each expectation covers just what
 * happened since the previous Take. Tests build a tree inside Build, then switch objects on or off
 * or run a frame, and compare the exact order of calls. UpdatesOf narrows one frame down to its
 * Update calls, for the tests about update order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Records every hook as "<object>.<hook>".
class Recorder : public Component {
 protected:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // Entries carry the object's name, so objects whose calls a test tells apart need different
  // names.
  void Note(const char* rHook) { gCalls.push_back(GetGameObject().Name() + "." + rHook); }
};

std::vector<std::string> Take() {
  auto calls = gCalls;
  gCalls.clear();
  return calls;
}

class SceneTest : public ::testing::Test {
 protected:
  // gCalls is global and outlives the scene of each test, so leftovers from an earlier test would
  // otherwise show up in the first Take.
  void SetUp() override { gCalls.clear(); }
  Scene mScene;
};

TEST_F(SceneTest, HooksRunInHierarchyOrderAndOnlyOnRealChanges) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  mScene.Build([&] {
    a = &mScene.CreateObject("A");
    a->AddComponent<Recorder>();
    b = &a->CreateChild("B");
    b->AddComponent<Recorder>();
    c = &b->CreateChild("C");
    c->AddComponent<Recorder>();
    EXPECT_TRUE(gCalls.empty()) << "no hook may run while the tree is being built";
  });
  // Each object gets Awake and OnEnable together before its child gets either, so the walk goes
  // parent first and does not run all Awakes ahead of the OnEnables.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}));
  // Start waits for the first frame and runs on all three objects before the first Update, so an
  // Update can rely on the others having started.
  engine::RunFrame(mScene);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update"}));

  c->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C.OnDisable"}));
  a->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable", "B.OnDisable"})) << "C was already off";
  // B's own flag flips twice while A is off. B stays inactive in the hierarchy throughout, and
  // hooks follow that state, not the flag.
  b->SetActive(false);  // no change in the hierarchy: nothing fires
  b->SetActive(true);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(b->ActiveInHierarchy());
  // Switching A on brings back B, whose own flag is on, but not C, which was switched off by
  // itself and keeps that setting.
  a->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnEnable", "B.OnEnable"}));
  EXPECT_FALSE(c->ActiveInHierarchy());
  c->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C.OnEnable"}));
}

// Updates only: which hooks run, in which order, frame by frame.
std::vector<std::string> UpdatesOf(Scene& rScene) {
  // Drops calls recorded before the frame, such as OnEnable from a SetActive just made.
  Take();
  engine::RunFrame(rScene);
  std::vector<std::string> updates;
  for (const std::string& call : Take()) {
    // ".Update" is 7 characters long, so "A.Update" with 8 is compared from position 1. The size
    // check comes first because size() - 7 would wrap around for a shorter string.
    if (call.size() > 7 && call.compare(call.size() - 7, 7, ".Update") == 0) updates.push_back(call);
  }
  return updates;
}

TEST_F(SceneTest, TheUpdateListClosesItsHolesAndKeepsTrackOfWhereEachComponentIs) {
  std::vector<GameObject*> objects;
  mScene.Build([&] {
    for (const char* name : {"A", "B", "C", "D"}) {
      objects.push_back(&mScene.CreateObject(name));
      objects.back()->AddComponent<Recorder>();
    }
  });
  GameObject &a = *objects[0], &b = *objects[1], &c = *objects[2], &d = *objects[3];
  using Calls = std::vector<std::string>;
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"A.Update", "B.Update", "C.Update", "D.Update"}));
  // Holes close behind a frame; a component back on runs last; each one
  // taken off afterwards must leave exactly its own place.
  b.SetActive(false);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"A.Update", "C.Update", "D.Update"}));
  b.SetActive(true);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"A.Update", "C.Update", "D.Update", "B.Update"}));
  a.SetActive(false);
  d.SetActive(false);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"C.Update", "B.Update"}));
  b.SetActive(false);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"C.Update"}));
  // D comes back before C leaves, with no frame in between, so the list takes on an entry and
  // loses another before it has had a chance to close its holes.
  d.SetActive(true);
  c.SetActive(false);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"D.Update"}));
  a.SetActive(true);
  EXPECT_EQ(UpdatesOf(mScene), (Calls{"D.Update", "A.Update"}));
}

TEST_F(SceneTest, ObjectBuiltInactiveAwakensOnFirstActivation) {
  GameObject* hidden = nullptr;
  mScene.Build([&] {
    hidden = &mScene.CreateObject("H");
    hidden->AddComponent<Recorder>();
    // Switched off before Build ends, so no hook has run yet: neither Awake nor an OnEnable and
    // OnDisable pair is recorded.
    hidden->SetActive(false);
  });
  EXPECT_TRUE(Take().empty());
  hidden->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"H.Awake", "H.OnEnable"}));
}

// Destroys other objects and itself from inside an update.
class Destroyer : public Component {
 public:
  std::vector<GameObject*> Victims;

 protected:
  void Update() override {
    // Destroy may be called twice for one object in the same frame, and on the object whose Update
    // is running.
    for (GameObject* v : Victims) GameObject::Destroy(*v);
    GameObject::Destroy(GetGameObject());
  }
};

TEST_F(SceneTest, DestroyDuringUpdatesIsDeferredAndDetectable) {
  GameObject *killer = nullptr, *victim = nullptr, *child = nullptr;
  mScene.Build([&] {
    killer = &mScene.CreateObject("K");
    victim = &mScene.CreateObject("V");
    victim->AddComponent<Recorder>();
    child = &victim->CreateChild("VC");
    child->AddComponent<Recorder>();
    killer->AddComponent<Destroyer>().Victims = {victim, victim};  // twice on purpose
  });
  // The refs are taken while the objects still live; after the frame they are the means of telling
  // that the objects are gone, as the plain pointers cannot.
  Ref<GameObject> victimRef(victim), childRef(child);
  Take();
  engine::RunFrame(mScene);
  // The victims still ran their update in the frame they were destroyed.
  auto calls = Take();
  // K was created first and updates ahead of V, so V's Update in the same frame shows that Destroy
  // did not act at once.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "V.Update"), calls.end());
  // The child goes with its parent, and nothing is called after its OnDestroy, even though V was
  // named twice.
  EXPECT_EQ(calls.back(), "VC.OnDestroy");
  EXPECT_TRUE(victimRef.IsDestroyed());
  EXPECT_TRUE(childRef.IsDestroyed());
  EXPECT_FALSE(childRef);
  EXPECT_THROW((void)childRef->Name(), MissingReferenceError);
  EXPECT_EQ(mScene.Find("V"), nullptr);
  EXPECT_EQ(mScene.Find("K"), nullptr);
  engine::RunFrame(mScene);
  EXPECT_TRUE(Take().empty());
}

// A component holding a reference to another object of its tree.
class Holder : public Component {
 public:
  GameObject* Target = nullptr;
  int Value = 0;
};

TEST_F(SceneTest, TemplateCopiesAreIndependentAndReferToThemselves) {
  Template tmpl("Piece", [](GameObject& root) {
    GameObject& part = root.CreateChild("Part");
    part.GetTransform().SetLocalPosition({1, 0, 0});
    auto& h = root.AddComponent<Holder>();
    // Points inside the template's own tree, so a copy that kept this pointer as it is would refer
    // to another tree's Part.
    h.Target = &part;
    h.Value = 7;
  });
  GameObject* parent = nullptr;
  mScene.Build([&] {
    parent = &mScene.CreateObject("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
  });
  GameObject& first = tmpl.Instantiate(parent);
  GameObject& second = tmpl.Instantiate(parent, {0, 5, 0});
  auto* h1 = first.GetComponent<Holder>();
  auto* h2 = second.GetComponent<Holder>();
  EXPECT_EQ(h1->Target, first.FindChild("Part"));
  EXPECT_EQ(h2->Target, second.FindChild("Part"));
  h1->Value = 99;
  h1->Target->SetActive(false);
  EXPECT_EQ(h2->Value, 7);
  EXPECT_TRUE(h2->Target->ActiveSelf());
  EXPECT_FLOAT_EQ(first.GetTransform().Position().x, 10);
  EXPECT_FLOAT_EQ(second.GetTransform().Position().y, 5);
  // The parent's x of 10 plus Part's local x of 1; the position holds although Part was switched
  // off above.
  EXPECT_FLOAT_EQ(h1->Target->GetTransform().Position().x, 11);
}

TEST_F(SceneTest, WorldAndLocalTransformsAgree) {
  GameObject *parent = nullptr, *child = nullptr;
  mScene.Build([&] {
    parent = &mScene.CreateObject("P");
    child = &parent->CreateChild("C");
  });
  parent->GetTransform().SetPosition({2, 3, 0});
  parent->GetTransform().SetRotation(90);
  parent->GetTransform().SetLocalScale({2, 2, 1});
  child->GetTransform().SetLocalPosition({1, 0, 0});
  Vector3 w = child->GetTransform().Position();
  // Scale, then rotation, then offset: (1, 0) becomes (2, 0), a turn of 90 degrees makes it (0,
  // 2), and the parent's (2, 3) brings it to (2, 5).
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.y, 5, 1e-5);
  child->GetTransform().SetPosition({0, 0, 0});
  // The way back: world (0, 0) is stored as local (-1.5, 1), and the parent must map that to the
  // origin again.
  Vector3 back = parent->GetTransform().TransformPoint(child->GetTransform().LocalPosition());
  EXPECT_NEAR(back.x, 0, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
}

}  // namespace
