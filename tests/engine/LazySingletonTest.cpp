#include <gtest/gtest.h>

#include "engine/core/LazySingleton.h"

namespace {

int gBuilt = 0;
int gDestroyed = 0;

class Counter : public engine::LazySingleton<Counter> {
 public:
  ~Counter() { ++gDestroyed; }
  int Value = 0;

 private:
  friend class engine::LazySingleton<Counter>;
  Counter() { ++gBuilt; }
};

// A second user of the template keeps an instance of its own.
class Other : public engine::LazySingleton<Other> {
 public:
  int Value = 0;
};

TEST(LazySingletonTest, BuildsOnFirstUseKeepsOneAndResetStartsAFreshOne) {
  Counter::ResetForTests();
  gBuilt = gDestroyed = 0;

  EXPECT_EQ(gBuilt, 0);  // nothing until asked
  Counter& first = Counter::Instance();
  first.Value = 7;
  EXPECT_EQ(&Counter::Instance(), &first);
  EXPECT_EQ(gBuilt, 1);

  Other::Instance().Value = 3;
  EXPECT_EQ(Counter::Instance().Value, 7);

  Counter::ResetForTests();
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(Counter::Instance().Value, 0);
  EXPECT_EQ(gBuilt, 2);
  EXPECT_EQ(Other::Instance().Value, 3);  // untouched by the other's reset

  Counter::ResetForTests();
  Counter::ResetForTests();  // a reset with nothing built is harmless
  EXPECT_EQ(gDestroyed, 2);
}

}  // namespace
