/*
 * Checks the logger through its two outputs: gtest's stderr capture reads the formatted text, and
 * LogCapture or a hand-made sink reads the lines. Time source, stderr switch and sinks are set
 * through static calls, so they outlast a test unless it puts them back.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class LogTest : public ::testing::Test {
 protected:
  // A time source may refer to a test's local data, as the one capturing a case by reference does,
  // so it must not outlive the test.
  void TearDown() override {
    Log::SetTimeSource({});
    Log::SetStderrEnabled(true);
  }
};

TEST_F(LogTest, StderrShowsGameTimeAndLevel) {
  struct Case {
    LogLevel Level;
    double Seconds;
    const char* Expected;
  };
  // Seconds get three decimals and are padded to nine characters; 123456.789 needs ten and widens
  // the field instead of being cut.
  const Case cases[] = {
      {LogLevel::Error, 12.35, "[   12.350] ERROR disk full\n"},
      {LogLevel::Info, 0.0, "[    0.000] INFO  disk full\n"},
      {LogLevel::Info, 123456.7891, "[123456.789] INFO  disk full\n"},
  };
  for (const Case& c : cases) {
    Log::SetTimeSource([&c] { return c.Seconds; });
    testing::internal::CaptureStderr();
    Log::Write(c.Level, "disk full");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Expected);
  }
}

TEST_F(LogTest, TimeDefaultsToZeroAndEmptySourceRestoresIt) {
  LogCapture capture;
  Log::SetTimeSource([] { return 3.5; });
  Log::Info("a");
  Log::SetTimeSource({});
  Log::Info("b");
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].Seconds, 3.5);
  EXPECT_EQ(capture.Lines()[1].Seconds, 0.0);
}

TEST_F(LogTest, DisabledStderrStillFeedsSinks) {
  LogCapture capture;
  Log::SetStderrEnabled(false);
  testing::internal::CaptureStderr();
  Log::Error("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "quiet"));
}

TEST_F(LogTest, SinksMayAddAndRemoveSinksWhileCalled) {
  std::vector<std::string> seen;
  // Both ids live outside the sink because it reads selfId only when called, after AddSink has
  // returned it.
  int selfId = 0;
  int addedId = 0;
  selfId = Log::AddSink([&](const engine::LogLine& rLine) {
    seen.push_back("self:" + rLine.Text);
    Log::RemoveSink(selfId);
    addedId = Log::AddSink([&](const engine::LogLine& rInner) { seen.push_back("added:" + rInner.Text); });
  });
  LogCapture quiet;
  Log::Info("one");  // the added sink starts with the next line
  Log::Info("two");
  Log::RemoveSink(addedId);
  Log::Info("three");
  EXPECT_EQ(seen, (std::vector<std::string>{"self:one", "added:two"}));
}

TEST_F(LogTest, CaptureCollectsQuietlyAndRestoresStderrWhenNested) {
  testing::internal::CaptureStderr();
  {
    LogCapture outer;
    {
      LogCapture inner;
      Log::Error("Store failed: disk full");
      EXPECT_TRUE(inner.Contains(LogLevel::Error, "disk full"));
      EXPECT_FALSE(inner.Contains(LogLevel::Info, "disk full"));
      // The search is case-sensitive.
      EXPECT_FALSE(inner.Contains(LogLevel::Error, "Disk"));
    }
    Log::Info("after inner");
    EXPECT_EQ(outer.Lines().size(), 2u);
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
    // The inner capture puts back the state it found, which was off because of the outer one,
    // rather than switching stderr on.
    EXPECT_FALSE(Log::StderrEnabled());
  }
  EXPECT_TRUE(Log::StderrEnabled());
  Log::Info("loud");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[    0.000] INFO  loud\n");
}

}  // namespace
