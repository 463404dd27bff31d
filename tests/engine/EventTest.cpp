#include <gtest/gtest.h>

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
