#pragma once

// One run of a whole program for the process benchmarks: spawned with an
// empty environment but HOME, in a given working directory, its standard
// output sent to a file, and its resource use read when it is reaped.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fenwold_bench {

// What a finished child cost.
struct ProcessUse {
  long minor_faults = 0;   // First touches of pages
  long max_resident_kb = 0;  // Peak resident memory
};

// Runs `words` (the program's path first) and waits for it. Its use, or
// none when it could not be run or did not exit with `expected_code`.
inline std::optional<ProcessUse> run_process_once(const std::vector<std::string>& words,
                                                  const std::filesystem::path& home,
                                                  const std::filesystem::path& output,
                                                  int expected_code) {
  std::vector<char*> argv;
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const std::string home_variable = "HOME=" + home.string();
  char* envp[] = {const_cast<char*>(home_variable.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return std::nullopt;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != expected_code) {
    return std::nullopt;
  }
  return ProcessUse{usage.ru_minflt, usage.ru_maxrss};
}

}  // namespace fenwold_bench
