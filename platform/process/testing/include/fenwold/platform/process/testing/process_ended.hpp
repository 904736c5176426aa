#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace fenwold::platform::process::testing {

// Whether process `pid` is gone, or a zombie waiting for its new parent to
// reap it, within five seconds: a killed process takes a moment to die
// once the signal is sent.
inline bool process_ended(pid_t pid) {
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::ifstream stat(stat_path);
    std::string line;
    if (!stat || !std::getline(stat, line)) {
      return true;
    }
    // The state follows the command name, which may itself hold ") ".
    const std::size_t after_name = line.rfind(')');
    if (after_name != std::string::npos && after_name + 2 < line.size() &&
        line[after_name + 2] == 'Z') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace fenwold::platform::process::testing
