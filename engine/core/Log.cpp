/*
 * Stamps each message with a time, prints it to stderr if that is enabled, then hands it to the
 * sinks in the order they were added. Everything works on one state object built on first use, so
 * logging also works while other statics are being constructed. LogCapture is itself a sink, which
 * switches stderr off for its lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

struct LogState {
  std::vector<std::pair<int, Log::Sink>> Sinks;
  int NextId = 1;
  bool StderrEnabled = true;
  std::function<double()> TimeSource;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(const std::string& rText) { Write(LogLevel::Info, rText); }

void Log::Error(const std::string& rText) { Write(LogLevel::Error, rText); }

void Log::Write(LogLevel level, const std::string& rText) {
  LogState& state = State();
  LogLine line{level, state.TimeSource ? state.TimeSource() : 0.0, rText};
  if (state.StderrEnabled) std::fprintf(stderr, "%s\n", Format(line).c_str());
  // A copy, so sinks may add or remove sinks while being called.
  std::vector<std::pair<int, Sink>> sinks = state.Sinks;
  for (const auto& entry : sinks) entry.second(line);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  int id = state.NextId++;
  state.Sinks.emplace_back(id, std::move(sink));
  return id;
}

// Ids count up and are not reused, so the search can stop at the first match; an unknown id
// changes nothing.
void Log::RemoveSink(int nId) {
  auto& sinks = State().Sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == nId) {
      sinks.erase(it);
      return;
    }
  }
}

void Log::SetStderrEnabled(bool bValue) { State().StderrEnabled = bValue; }

bool Log::StderrEnabled() { return State().StderrEnabled; }

void Log::SetTimeSource(std::function<double()> rSource) { State().TimeSource = std::move(rSource); }

std::string Log::Format(const LogLine& rLine) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%9.3f] ", rLine.Seconds);
  return stamp + std::string(rLine.Level == LogLevel::Error ? "ERROR " : "INFO  ") + rLine.Text;
}

// The old stderr setting is read before the body turns it off, so an inner capture saves false and
// leaves stderr quiet for the outer one when it ends.
LogCapture::LogCapture()
    : mSinkId(Log::AddSink([this](const LogLine& rLine) { mLines.push_back(rLine); })),
      mStderrWasEnabled(Log::StderrEnabled()) {
  Log::SetStderrEnabled(false);
}

// The sink holds a pointer to this object, so it must be removed before mLines is destroyed.
LogCapture::~LogCapture() {
  Log::RemoveSink(mSinkId);
  Log::SetStderrEnabled(mStderrWasEnabled);
}

const std::vector<LogLine>& LogCapture::Lines() const { return mLines; }

bool LogCapture::Contains(LogLevel level, const std::string& rSubstring) const {
  for (const LogLine& line : mLines) {
    if (line.Level == level && line.Text.find(rSubstring) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() { mLines.clear(); }

}  // namespace engine
