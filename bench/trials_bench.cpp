// levelsolve's whole search of a level, run as the editor and the shell run
// it: trials in processes forked from the level's start. Reported per run:
// the CPU time of the tool and all its trials, and their page faults (most
// of a forked trial's cost is the kernel's, copying the pages it writes),
// which a wall-clock figure on a loaded machine hides.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Usage {
  double Cpu = 0;  // seconds, user and system, of the reaped children
  double Faults = 0;
};

double Seconds(const timeval& rTime) { return static_cast<double>(rTime.tv_sec) + rTime.tv_usec * 1e-6; }

Usage Children() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return {Seconds(u.ru_utime) + Seconds(u.ru_stime), static_cast<double>(u.ru_minflt + u.ru_majflt)};
}

// Runs levelsolve on rLevels, its output dropped; whether it succeeded.
bool Solve(const std::string& rLevels) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(LEVELSOLVE_PATH, LEVELSOLVE_PATH, rLevels.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LevelsolveSearch(benchmark::State& rState) {
  const std::string levels = std::to_string(rState.range(0));
  const Usage before = Children();
  for (auto _ : rState) {
    if (!Solve(levels)) rState.SkipWithError("levelsolve failed");
  }
  const Usage after = Children();
  const double runs = static_cast<double>(rState.iterations());
  rState.counters["cpu_s"] = (after.Cpu - before.Cpu) / runs;
  rState.counters["faults"] = (after.Faults - before.Faults) / runs;
}
BENCHMARK(BM_LevelsolveSearch)->Arg(10)->Arg(30)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
