#pragma once
// The engine's log: lines go to stderr and to any number of sinks.
// Lines are stamped with game time, so a replayed run logs identical text.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel Level;
  double Seconds;
  std::string Text;
};

class Log {
 public:
  static void Info(const std::string& rText);
  static void Error(const std::string& rText);
  static void Write(LogLevel level, const std::string& rText);

  using Sink = std::function<void(const LogLine&)>;
  // Returns an id for RemoveSink. A sink may add or remove sinks while it is
  // called; the change applies from the next line on.
  static int AddSink(Sink sink);
  static void RemoveSink(int nId);

  static void SetStderrEnabled(bool bValue);  // default true
  static bool StderrEnabled();
  // Game time in seconds; an empty function restores the default (always 0).
  static void SetTimeSource(std::function<double()> rSource);

  // "[   12.350] ERROR text": what stderr shows for a line.
  static std::string Format(const LogLine& rLine);
};

// RAII capture for tests: collects every line written while alive and keeps
// stderr quiet meanwhile. Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const;
  bool Contains(LogLevel level, const std::string& rSubstring) const;
  void Clear();

 private:
  std::vector<LogLine> mLines;
  int mSinkId;
  bool mStderrWasEnabled;
};

}  // namespace engine
