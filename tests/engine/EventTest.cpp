#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {

struct Listener {
  Event<>* Source = nullptr;
  int Calls = 0;
  bool RemoveSelf = false;
  Listener* AddOther = nullptr;
  void Handle() {
    ++Calls;
    if (RemoveSelf) Source->Remove(this, &Listener::Handle);
    if (AddOther) Source->Add(AddOther, &Listener::Handle);
  }
};

TEST(EventTest, ChangesDuringARaisingAffectOnlyLaterRaisings) {
  Event<> ev;
  Listener a, b;
  a.Source = b.Source = &ev;
  a.RemoveSelf = true;
  a.AddOther = &b;
  ev.Add(&a, &Listener::Handle);
  ev.Raise();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 0) << "a handler added while raising waits for the next raising";
  ev.Raise();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 1);
}

TEST(EventTest, RemoveByIdentityAndReAdd) {
  Event<> ev;
  Listener a, b;
  ev.Raise();  // nothing listening: nothing happens
  ev.Add(&a, &Listener::Handle);
  ev.Add(&b, &Listener::Handle);
  ev.Remove(&a, &Listener::Handle);
  ev.Remove(&a, &Listener::Handle);  // already gone: no effect on b
  ev.Raise();
  EXPECT_EQ(a.Calls, 0);
  EXPECT_EQ(b.Calls, 1);
  ev.Add(&a, &Listener::Handle);  // disabled and enabled again: once per raising
  ev.Raise();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 2);
}

}  // namespace

namespace {

// A handler that counts the copies made of it.
struct CopyCounter {
  int* Copies;
  explicit CopyCounter(int* pCopies) : Copies(pCopies) {}
  CopyCounter(const CopyCounter& o) : Copies(o.Copies) { ++*Copies; }
  CopyCounter(CopyCounter&&) = default;
  void operator()() const {}
};

// Building a level adds and removes a handler per piece: a change that copied
// the list made that quadratic in the pieces.
TEST(EventTest, ChangesAndRaisingsNeverCopyTheHandlers) {
  Event<> ev;
  int copies = 0;
  int key = 0;
  ev.Add(&key, Event<>::Handler(CopyCounter(&copies)));
  copies = 0;  // wrapping it in a Handler copied it once
  std::vector<Listener> others(1000);
  for (Listener& l : others) ev.Add(&l, &Listener::Handle);
  ev.Raise();
  for (Listener& l : others) ev.Remove(&l, &Listener::Handle);
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(ev.Count(), 1u);
}

struct Remover {
  Event<>* Source = nullptr;
  std::vector<Listener*> Targets;
  int Calls = 0;
  bool RaiseAgain = false;
  void Handle() {
    ++Calls;
    for (Listener* t : Targets) Source->Remove(t, &Listener::Handle);
    Targets.clear();
    if (RaiseAgain) {
      RaiseAgain = false;
      Source->Raise();
    }
  }
};

TEST(EventTest, HandlersRemovedDuringARaisingStillRunInIt) {
  Event<> ev;
  Remover first;
  std::vector<Listener> later(50);
  first.Source = &ev;
  ev.Add(&first, &Remover::Handle);
  for (Listener& l : later) {
    l.Source = &ev;
    ev.Add(&l, &Listener::Handle);
    first.Targets.push_back(&l);
  }
  // The first handler removes the others and raises again inside: the inner
  // raising sees them gone, the outer one still calls each once.
  first.RaiseAgain = true;
  ev.Raise();
  EXPECT_EQ(first.Calls, 2);
  for (const Listener& l : later) EXPECT_EQ(l.Calls, 1);
  ev.Raise();
  for (const Listener& l : later) EXPECT_EQ(l.Calls, 1) << "removed for good once the raising ended";
  EXPECT_EQ(ev.Count(), 1u);

  // Pieces switching themselves off and on again in one raising, as pins do
  // on a reset: each stays in the list once.
  for (Listener& l : later) ev.Add(&l, &Listener::Handle);
  for (Listener& l : later) l.RemoveSelf = true, l.AddOther = &l;
  ev.Raise();
  for (Listener& l : later) l.RemoveSelf = false, l.AddOther = nullptr;
  ev.Raise();
  for (const Listener& l : later) EXPECT_EQ(l.Calls, 3);
  EXPECT_EQ(ev.Count(), 51u);
  ev.Clear();
  ev.Raise();
  EXPECT_TRUE(ev.Empty());
}

}  // namespace
