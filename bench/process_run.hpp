#pragma once

// Runs of a whole program for the process benchmarks: each spawned through
// measured_run with HOME and only the variables the benchmark names, in a
// given working directory, its standard output sent to a file, and its
// time and resource use as measured_run reports them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace fenwold_bench {

// Where measured_run writes its one line about the run (measured_run.c
// names it the same).
constexpr int report_descriptor = 3;

// What a finished child cost.
struct ProcessUse {
  double seconds = 0;        // From spawn to reap
  long minor_faults = 0;     // First touches of pages
  long max_resident_kb = 0;  // Peak resident memory
};

// Runs `words` (the program's path first) with HOME and `environment`
// ("NAME=value" each) and waits for it. Its use, or none when it could not
// be run or did not exit with `expected_code`.
inline std::optional<ProcessUse> run_process_once(const std::vector<std::string>& words,
                                                  const std::filesystem::path& home,
                                                  const std::filesystem::path& output,
                                                  int expected_code,
                                                  const std::vector<std::string>& environment = {}) {
  std::vector<char*> argv{const_cast<char*>(FENWOLD_MEASURED_RUN)};
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  variables.push_back("HOME=" + home.string());
  std::vector<char*> envp;
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, report[1], report_descriptor);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (spawned != 0) {
    close(report[0]);
    return std::nullopt;
  }
  char line[128] = {};
  const ssize_t length = read(report[0], line, sizeof line - 1);
  close(report[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      length <= 0) {
    return std::nullopt;
  }
  long long nanoseconds = 0;
  ProcessUse use;
  int code = 0;
  if (std::sscanf(line, "%lld %ld %ld %d", &nanoseconds, &use.minor_faults, &use.max_resident_kb,
                  &code) != 4 ||
      code != expected_code) {
    return std::nullopt;
  }
  use.seconds = static_cast<double>(nanoseconds) * 1e-9;
  return use;
}

// Runs `words` once per iteration of `state`, standard output to
// /dev/null, and takes each run's own time as the iteration's (register
// with UseManualTime). Reports "page_faults", the minor faults per run,
// and "max_rss_kb", the highest peak resident memory of any run. The first
// run that fails skips the benchmark with an error.
inline void measure_runs(benchmark::State& state, const std::vector<std::string>& words,
                         const std::filesystem::path& home, int expected_code,
                         const std::vector<std::string>& environment = {}) {
  long faults = 0;
  long peak = 0;
  for (auto _ : state) {
    const std::optional<ProcessUse> use =
        run_process_once(words, home, "/dev/null", expected_code, environment);
    if (!use) {
      state.SkipWithError("the program did not run as expected");
      return;
    }
    state.SetIterationTime(use->seconds);
    faults += use->minor_faults;
    peak = std::max(peak, use->max_resident_kb);
  }
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["max_rss_kb"] = static_cast<double>(peak);
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// measure_runs for a program whose output the set-up compared with its
// peer's (`checked` when they matched); skipped with an error otherwise,
// since a floor that writes other bytes measures nothing.
inline void measure_checked_runs(benchmark::State& state, const std::vector<std::string>& words,
                                 const std::filesystem::path& home, bool checked) {
  if (!checked) {
    state.SkipWithError("fenwold and the peer wrote different output");
    return;
  }
  measure_runs(state, words, home, 0);
}

}  // namespace fenwold_bench
