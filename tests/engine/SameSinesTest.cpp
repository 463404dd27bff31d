#include "engine/physics/SameSines.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Box2D's own code (b2Body::SetTransform, compiled into the library) must
// turn bodies with the engine's sines: the rounded double ones. glibc's sinf
// and cosf differ from those for about one angle in a hundred, so a library
// that kept its C library's functions fails here.
TEST(SameSines, Box2DTurnsBodiesWithTheRoundedDoubleSines) {
  engine::UseSameSines();
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  b2Body* body = world.CreateBody(&def);
  int differing = 0;
  for (int i = -20000; i <= 20000; ++i) {
    float angle = static_cast<float>(i) * 0.000731f;  // about ±14.6 rad
    body->SetTransform(b2Vec2(0, 0), angle);
    const b2Rot& q = body->GetTransform().q;
    if (q.s != static_cast<float>(std::sin(static_cast<double>(angle))) ||
        q.c != static_cast<float>(std::cos(static_cast<double>(angle))))
      ++differing;
  }
  EXPECT_EQ(differing, 0);
}

// The functions themselves, with sincosf, which compilers call for a sine
// and a cosine of one angle; and the values at the edges.
TEST(SameSines, AgreeWithTheRoundedDoubleSines) {
  for (float x : {0.0f, -0.0f, 1e-30f, 0.5f, 1.5707964f, 3.1415927f, -2.3561945f, 100.0f, 1e6f, 3.4e38f}) {
    float s = 0, c = 0;
    sincosf(x, &s, &c);
    float want_s = static_cast<float>(std::sin(static_cast<double>(x)));
    float want_c = static_cast<float>(std::cos(static_cast<double>(x)));
    EXPECT_EQ(sinf(x), want_s) << x;
    EXPECT_EQ(cosf(x), want_c) << x;
    EXPECT_EQ(s, want_s) << x;
    EXPECT_EQ(c, want_c) << x;
  }
  EXPECT_TRUE(std::signbit(sinf(-0.0f)));
  EXPECT_TRUE(std::isnan(sinf(INFINITY)));
  EXPECT_TRUE(std::isnan(cosf(NAN)));
}

}  // namespace
