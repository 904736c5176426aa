#pragma once

// One run of a whole program for the process benchmarks: spawned through
// measured_run with an empty environment but HOME, in a given working
// directory, its standard output sent to a file, and its time and resource
// use as measured_run reports them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fenwold_bench {

// What a finished child cost.
struct ProcessUse {
  double seconds = 0;        // From spawn to reap
  long minor_faults = 0;     // First touches of pages
  long max_resident_kb = 0;  // Peak resident memory
};

// Runs `words` (the program's path first) and waits for it. Its use, or
// none when it could not be run or did not exit with `expected_code`.
inline std::optional<ProcessUse> run_process_once(const std::vector<std::string>& words,
                                                  const std::filesystem::path& home,
                                                  const std::filesystem::path& output,
                                                  int expected_code) {
  std::vector<char*> argv{const_cast<char*>(FENWOLD_MEASURED_RUN)};
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const std::string home_variable = "HOME=" + home.string();
  char* envp[] = {const_cast<char*>(home_variable.c_str()), nullptr};

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp);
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

}  // namespace fenwold_bench
