#pragma once
// Test helper for crash durability: runs a function in a forked child that
// reports on a pipe (one line per thing done), kills it with SIGKILL after a
// given time, and returns the complete lines it reported before it died.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace killloop {

// How many kills a loop makes: $DROPGAME_KILLS when set (the harness script
// asks for hundreds), else the suite's number.
inline int Kills(int nSuiteDefault) {
  const char* env = std::getenv("DROPGAME_KILLS");
  const int kills = env ? std::atoi(env) : 0;
  return kills > 0 ? kills : nSuiteDefault;
}

// Writes one line to the pipe at once: a line reported is a thing done.
inline void Report(int nFd, const std::string& rLine) {
  std::string line = rLine + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(nFd, line.data() + done, line.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

struct Run {
  std::vector<std::string> Lines;  // complete lines, in order
  bool Killed = false;             // false: the child ended before the kill
  int Status = 0;
};

// rChild gets the pipe's write end and must not return normally (it is
// ended by _exit after it returns). The child is killed rAfter from its start.
inline Run RunAndKill(const std::function<void(int nFd)>& rChild, std::chrono::microseconds rAfter) {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    rChild(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + rAfter;
  std::string text;
  char buffer[65536];
  bool open = true;
  // Drain the pipe while waiting, so that the child never blocks on it.
  while (open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count()) + 1) > 0) {
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0)
        open = false;
      else
        text.append(buffer, static_cast<size_t>(n));
    }
  }
  kill(child, SIGKILL);
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(child, &run.Status, 0);
  run.Killed = WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == SIGKILL;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    run.Lines.push_back(text.substr(start, end - start));
  return run;
}

}  // namespace killloop
